// The particle looks of the shipped content, one row each in the table of particle_presets.cpp.
#pragma once

#include "engine/graphics/particles.h"

#include <cstddef>

class ResourceManager;
struct ParticlePreset;

enum class ContentParticles : std::size_t
{
    run_dust,          // kicked up when the player starts to run (bursts only)
    dash_trail,        // behind the player's dash
    sword_swing,       // the sword's swing (bursts only)
    vine_pull,         // the vine's pull (bursts only)
    water_splash,      // where the player falls into water (bursts only)
    wall_dust,         // a wall of the arena that comes up or goes down
    popping_wall_dust, // a wall that pops
    forest_walk_puffs, // a forest level's walk dust, for a player who holds none of its own
    forest_dash_puffs, // a forest level's dash trail, for a player who holds none of its own
    count
};

// The row of that look.
const ParticlePreset& content_particles(ContentParticles look);
// A new emitter's data of that look, with its texture from resources.
ParticleEmitterData make_content_particles(ResourceManager& resources, ContentParticles look);
