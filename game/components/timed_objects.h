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
    // Restarts the timer.
    void enter_scene() override;
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_time = 2.0f; // seconds before the object is destroyed

    float m_timer = 0.0f; // seconds since the object entered the scene

    COMPONENT
};
SPELL_CLASS(TimedDestoyer)

class CollisionDestroyer : public Component
{
public:
    // A touch of a solid shape destroys the object: any group when m_groups is empty, else only
    // the groups listed. Ghost shapes never do.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ std::vector<CollisionGroup> m_groups; // groups that destroy the object

    COMPONENT
};
SPELL_CLASS(CollisionDestroyer)

class TimedEnlarging : public Component
{
public:
    // Restarts the timer.
    void enter_scene() override;
    // Each frame the scale moves by the elapsed fraction of m_time of what remains to
    // m_final_size, so it closes in faster than linearly; past m_time it holds m_final_size.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ glm::vec3 m_final_size{1.0f, 1.0f, 1.0f};
    /* [property] */ float m_time = 2.0f; // seconds to reach m_final_size

    float m_timer = 0.0f; // seconds since the object entered the scene

    COMPONENT
};
SPELL_CLASS(TimedEnlarging)
