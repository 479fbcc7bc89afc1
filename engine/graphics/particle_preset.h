// A particle look as one row of a table: the values a preset gives a ParticleEmitterData,
// expanded by apply_particle_preset. The game's and the content writers' looks are tables of
// these rows.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

class ResourceManager;
struct ParticleEmitterData;

struct ParticlePreset
{
    const char* m_texture; // the sprite, by name (null: none)
    std::uint32_t m_max_particle_amount;
    std::uint32_t m_emit_rate; // 0: bursts only
    float m_life_time;         // seconds
    float m_life_time_variance;
    float m_speed;
    float m_speed_variance;
    glm::vec2 m_dir; // two angles in degrees
    glm::vec2 m_dir_variance;
    glm::vec3 m_color_start;
    glm::vec3 m_color_end;
    glm::vec3 m_color_variance;
    float m_size_start;
    float m_size_end;
    float m_shape_size;
    float m_gravity;
};

// Gives data the preset's capacity and emitter parameters: the emitter's fields the row has no
// column for (the size variance and the rotations) take their defaults, its position is kept. With
// resources and a texture name, the texture is the preset's, looked up there; otherwise data keeps
// its texture.
void apply_particle_preset(const ParticlePreset& preset, ParticleEmitterData& data,
                           ResourceManager* resources);
