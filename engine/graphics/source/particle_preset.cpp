/*
 * Overwrites an emitter's settings with those of a preset, keeping its position and its mesh.
 */
#include "engine/graphics/particle_preset.h"

#include "engine/graphics/particles.h"
#include "engine/resources/resource_manager.h"

void apply_particle_preset(const ParticlePreset& preset, ParticleEmitterData& data,
                           ResourceManager* resources)
{
    data.m_max_particle_amount = preset.m_max_particle_amount;
    // Starting from a fresh block means that fields not copied below, such as size_variance and
    // the rotation values, do not keep what the emitter had before.
    EmitterParams params;
    params.position = data.m_emitter.position;
    params.emit_rate = preset.m_emit_rate;
    params.life_time = preset.m_life_time;
    params.life_time_variance = preset.m_life_time_variance;
    params.speed = preset.m_speed;
    params.speed_variance = preset.m_speed_variance;
    params.dir = preset.m_dir;
    params.dir_variance = preset.m_dir_variance;
    params.color_start = preset.m_color_start;
    params.color_end = preset.m_color_end;
    params.color_variance = preset.m_color_variance;
    params.size_start = preset.m_size_start;
    params.size_end = preset.m_size_end;
    params.m_shape_size = preset.m_shape_size;
    params.m_gravity = preset.m_gravity;
    data.m_emitter = params;
    // Without a manager or a texture name the emitter keeps its earlier texture.
    if (resources != nullptr && preset.m_texture != nullptr)
        data.m_texture = resources->get<Texture>(preset.m_texture);
}
