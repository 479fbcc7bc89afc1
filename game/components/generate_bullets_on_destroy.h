// GenerateBulletsOnDestroy: throws a ring of bullets when its object leaves the scene, unless
// the player has touched it first.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/sound.h"

class GenerateBulletsOnDestroy : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<Archetype> m_bullet_archetype;
    /* [property] */ unsigned int m_number_of_bullets = 0; // bullets in the ring
    /* [property] */ float m_force_bullets = 100.0f;       // bullet speed, units per second
    /* [property] */ ResourceHandler<Sound> m_sound;       // sound of the burst

    COMPONENT
};
SPELL_CLASS(GenerateBulletsOnDestroy)
