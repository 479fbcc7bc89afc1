/*
 * Saves particle emitter settings to JSON and reads them back. Both directions pass a small
 * function to the same field walk, which calls it with a key and the matching field, so a field
 * added to the walk is both written and read.
 */
#include "engine/graphics/particles.h"

#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

#include <string>

namespace
{
// One mirror walk over the saved fields, so that writing and reading visit the same keys.
template <class Visit>
void visit_saved_fields(Visit&& visit, auto& data)
{
    // The keys are plain strings, so renaming a C++ field leaves saved data readable as long as
    // its key stays. The emitter's position is not in the list and is therefore not saved.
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
    // Here *this is const, so the walk hands out const fields; from_json gets writable ones from
    // the same template.
    visit_saved_fields([&](const char* key, const auto& field)
                       { write_member(field, json_member_to_write(value, key)); },
                       *this);
}

void ParticleEmitterData::from_json(const Json::Value& value)
{
    visit_saved_fields(
        [&](const char* key, auto& field)
        {
            // A value that cannot be read is noted under its key and the walk goes on with the
            // next field.
            if (!read_member(field, json_member(value, key)))
                note_ignored_value(key);
        },
        *this);
}
