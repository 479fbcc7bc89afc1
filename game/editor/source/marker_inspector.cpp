// The inspector rows of a Marker.
#include "game/gameplay/marker.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Edits the marker's cooldown and travel values in place under one tree node, returning false
// whether the node is closed or a value changed.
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
