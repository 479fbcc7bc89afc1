// The inspector row of Vendor (its two dialogues).
#include "game/components/vendor.h"

#include <imgui.h>

// Draws two render requests under separate tree nodes and reports a change when either one does; a
// closed node contributes nothing.
bool Vendor::show_m_selling_box()
{
    bool changed = false;
    if (ImGui::TreeNode("Selling Dialogue"))
    {
        changed |= m_selling_box.show_in_editor();
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("No Selling Dialogue"))
    {
        changed |= m_no_more_potions.show_in_editor();
        ImGui::TreePop();
    }
    return changed;
}
