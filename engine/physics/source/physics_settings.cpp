/*
 * Saves and loads the physics settings as JSON members, both ways under the same keys.
 */
#include "engine/physics/physics_settings.h"

#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

void Physics::to_json(Json::Value& value) const
{
    write_resource_name(m_collision_table_res, json_member_to_write(value, "CollisionTableRes"));
    write_member(m_it_count, json_member_to_write(value, "ItCount"));
    write_member(m_gravity, json_member_to_write(value, "Gravity"));
    write_member(m_show_colliders, json_member_to_write(value, "ShowColliders"));
}

void Physics::from_json(const Json::Value& value)
{
    read_resource_name(m_collision_table_res, json_member(value, "CollisionTableRes"));
    const Json::Value& it_count = json_member(value, "ItCount");
    // A value that is not a scalar is passed over without a note and m_it_count keeps its value;
    // only a scalar that read_member refuses is noted.
    if (is_json_scalar(it_count) && !read_member(m_it_count, it_count))
        note_ignored_value("ItCount");
    // Gravity gets no scalar test first, so whatever read_member refuses here is noted.
    if (!read_member(m_gravity, json_member(value, "Gravity")))
        note_ignored_value("Gravity");
    const Json::Value& show = json_member(value, "ShowColliders");
    if (is_json_scalar(show) && !read_member(m_show_colliders, show))
        note_ignored_value("ShowColliders");
}
