// BushParticles: bursts leaf particles, tinted by the season, where it touches a bush.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"

class BushParticles : public Component
{
public:
    // Configures the leaf emitter and creates it at the origin; leave_scene destroys it.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ unsigned int m_burst_amount = 100;       // particles per burst
    /* [property] */ ResourceHandler<Texture> m_particle_tex; // leaf texture ("leaf_1.png" when none)
    /* [property] */ ResourceHandler<Sound> m_sound;          // played with each burst

    ParticleID m_particle_id;           // the leaf emitter, -1 when none
    ParticleEmitterData m_emitter_data; // its configuration, written on entering the scene

    COMPONENT
};
SPELL_CLASS(BushParticles)
