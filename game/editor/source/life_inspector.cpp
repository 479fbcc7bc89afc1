// The inspector rows of Life and Potion (their show_in_editor).
#include "game/gameplay/life.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Life and Potion each draw their settings under a tree node of their own, editing the members in
// place. Both return false even after an edit, so the result tells a caller nothing about changes.
bool Life::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_invincible_time, "Inv. Time");
    show_value(m_death_time, "Death Time");
    show_value(m_invencible, "Invencible");
    show_value(m_invincible_2_time, "Inv. Time In Transition");
    ImGui::TreePop();
    return false;
}

bool Potion::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_resource_picker(m_sound_drink, "Sound Drink");
    ImGui::TreePop();
    return false;
}
