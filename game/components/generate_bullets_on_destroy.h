// GenerateBulletsOnDestroy: throws a ring of bullets when its object leaves the scene, unless
// the player has touched it first.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/sound.h"

#include <glm/vec3.hpp>

class GenerateBulletsOnDestroy : public Component
{
public:
    // The ring's angle step; leave_scene throws the ring during play unless the player touched
    // the object.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    // One bullet from the owner's position along direction (unit, horizontal).
    void fire_bullet(const glm::vec3& direction);

    /* [property] */ ResourceHandler<Archetype> m_bullet_archetype;
    /* [property] */ unsigned int m_number_of_bullets = 0; // bullets in the ring
    /* [property] */ float m_force_bullets = 100.0f;       // bullet speed, units per second
    /* [property] */ ResourceHandler<Sound> m_sound;       // sound of the burst

    float m_angle_step = 0.0f; // degrees between two bullets
    bool m_armed = true;       // cleared by the player's touch

    COMPONENT
};
SPELL_CLASS(GenerateBulletsOnDestroy)
