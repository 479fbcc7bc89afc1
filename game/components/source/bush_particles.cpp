#include "game/components/bush_particles.h"

void BushParticles::on_collision_started(const OnCollisionStarted&)
{
    // With collision data and particles: bursts m_burst_amount leaves on a bush and plays m_sound.
}
