#include "engine/components/particle_emitter.h"

bool ParticleEmitter::show_m_emitter()
{
    // "Reset", "Burst" and "#BurstAmount" join above the data once the particle system runs emitters.
    m_emitter.show();
    return false;
}
