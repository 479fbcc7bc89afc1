// Short-lived objects: destroyed after a time (TimedDestoyer) or on touching a collider of a
// chosen group (CollisionDestroyer), or grown to a final size over a time (TimedEnlarging).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>

#include <vector>

class TimedDestoyer : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_time = 2.0f; // seconds before the object is destroyed

    COMPONENT
};
SPELL_CLASS(TimedDestoyer)

class CollisionDestroyer : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ std::vector<CollisionGroup> m_groups; // groups that destroy the object

    COMPONENT
};
SPELL_CLASS(CollisionDestroyer)

class TimedEnlarging : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ glm::vec3 m_final_size{1.0f, 1.0f, 1.0f};
    /* [property] */ float m_time = 2.0f; // seconds to reach m_final_size

    COMPONENT
};
SPELL_CLASS(TimedEnlarging)
