/*
 * Writes and reads a marker's cooldown and travel speeds as JSON properties; both lists must name
 * the same members, or a value is lost between saving and loading.
 */
#include "game/gameplay/marker.h"

#include "engine/serialization/json_properties.h"

void Marker::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_cooldown, m_travel_speed_max, m_travel_acceleration,
                     m_travel_speed_start);
}

void Marker::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_cooldown, m_travel_speed_max, m_travel_acceleration,
                    m_travel_speed_start);
}

std::string Marker::type_name() const
{
    return get_type_name<Marker>();
}
