// IncreaseVelExp: raises its rigid body's velocity exponentially for a while.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec3.hpp>

class Rigidbody;

class IncreaseVelExp : public Component
{
public:
    // Takes the owner's Rigidbody.
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_life_time = 1.5f;    // seconds during which it acts
    /* [property] */ float m_percentage = 100.0f; // strength, percent

    Rigidbody* m_rigidbody = nullptr;
    float m_timer = 0.0f;                    // seconds since entering the scene
    glm::vec3 m_direction{0.0f, 0.0f, 0.0f}; // direction of the velocity in the last update

    COMPONENT
};
SPELL_CLASS(IncreaseVelExp)
