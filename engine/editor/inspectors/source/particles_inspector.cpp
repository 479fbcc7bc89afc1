// The editor's rows of an emitter's settings (ParticleEmitterData::show).
#include "engine/graphics/particles.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

bool ParticleEmitterData::show()
{
    constexpr float degrees_per_radian = 57.29578f;
    constexpr float radians_per_degree = 0.017453292f;
    show_value(m_max_particle_amount, "Max Particles");
    show_value(m_emitter.emit_rate, "Emit Rate");
    show_value(m_emitter.life_time, "Life Time");
    show_value(m_emitter.life_time_variance, "Life Time Variance");
    show_value(m_emitter.speed, "Speed");
    show_value(m_emitter.speed_variance, "Speed Variance");
    show_value(m_emitter.dir, "Direction");
    show_value(m_emitter.dir_variance, "Direction Variance");
    show_value(m_emitter.size_start, "Size Start");
    show_value(m_emitter.size_end, "Size End");
    show_value(m_emitter.size_variance, "Size Variance");
    // A rotation is stored back only when its field was edited: converting there and back on
    // every frame would wear the stored radians down by rounding while the inspector is open.
    const auto show_degrees = [&](float& radians, const char* label)
    {
        float degrees = radians * degrees_per_radian;
        if (show_value(degrees, label))
            radians = degrees * radians_per_degree;
    };
    show_degrees(m_emitter.rot_start, "Rot Start");
    show_degrees(m_emitter.rot_end, "Rot End");
    show_degrees(m_emitter.rot_variance, "Rot Variance");
    show_value(m_emitter.color_start, "Color Start");
    show_value(m_emitter.color_end, "Color End");
    show_value(m_emitter.color_variance, "Color Variance");
    show_value(m_emitter.m_gravity, "Gravity");
    show_resource_picker(m_texture, "Texture");
    show_resource_picker(m_mesh, "Emit Shape");
    show_value(m_emitter.m_shape_size, "Emit Shape Size");
    return false;
}
