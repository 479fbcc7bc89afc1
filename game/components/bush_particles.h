// BushParticles: bursts leaf particles, tinted by the season, where it touches a bush.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"

class BushParticles : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ unsigned int m_burst_amount = 100;       // particles per burst
    /* [property] */ ResourceHandler<Texture> m_particle_tex; // leaf texture ("leaf_1.png" when none)
    /* [property] */ ResourceHandler<Sound> m_sound;          // played with each burst

    COMPONENT
};
SPELL_CLASS(BushParticles)
