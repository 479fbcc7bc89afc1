#include "game/gameplay/marker.h"

#include "engine/editor/member_editors.h"
#include "engine/serialization/json_properties.h"

#include <imgui.h>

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

bool Marker::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_cooldown, "Cooldown");
    show_value(m_travel_speed_max, "Travel Speed Max");
    show_value(m_travel_speed_start, "Travel Speed Start");
    show_value(m_travel_acceleration, "Travel Acceleration");
    ImGui::TreePop();
    return false;
}
