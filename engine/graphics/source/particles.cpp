#include "engine/graphics/particles.h"

#include "engine/editor/member_editors.h"

#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <imgui.h>
#include <json/value.h>

#include <string>

namespace
{
// One mirror walk over the saved fields, so that writing and reading visit the same keys.
template <class Visit>
void visit_saved_fields(Visit&& visit, auto& data)
{
    visit("m_max_particle_amount", data.m_max_particle_amount);
    visit("m_emitter.emit_rate", data.m_emitter.emit_rate);
    visit("m_emitter.life_time", data.m_emitter.life_time);
    visit("m_emitter.life_time_variance", data.m_emitter.life_time_variance);
    visit("m_emitter.speed", data.m_emitter.speed);
    visit("m_emitter.speed_variance", data.m_emitter.speed_variance);
    visit("m_emitter.dir", data.m_emitter.dir);
    visit("m_emitter.dir_variance", data.m_emitter.dir_variance);
    visit("m_emitter.size_start", data.m_emitter.size_start);
    visit("m_emitter.size_end", data.m_emitter.size_end);
    visit("m_emitter.size_variance", data.m_emitter.size_variance);
    visit("m_emitter.rot_start", data.m_emitter.rot_start);
    visit("m_emitter.rot_end", data.m_emitter.rot_end);
    visit("m_emitter.rot_variance", data.m_emitter.rot_variance);
    visit("m_emitter.color_start", data.m_emitter.color_start);
    visit("m_emitter.color_end", data.m_emitter.color_end);
    visit("m_emitter.color_variance", data.m_emitter.color_variance);
    visit("m_emitter.m_gravity", data.m_emitter.m_gravity);
    visit("m_texture", data.m_texture);
    visit("m_mesh", data.m_mesh);
    visit("m_emitter.m_shape_size", data.m_emitter.m_shape_size);
}
} // namespace

void ParticleEmitterData::to_json(Json::Value& value) const
{
    visit_saved_fields([&](const char* key, const auto& field)
                       { write_member(field, json_member_to_write(value, key)); },
                       *this);
}

void ParticleEmitterData::from_json(const Json::Value& value)
{
    visit_saved_fields(
        [&](const char* key, auto& field)
        {
            if (!read_member(field, json_member(value, key)))
                note_ignored_value(key);
        },
        *this);
}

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
