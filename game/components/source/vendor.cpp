#include "game/components/vendor.h"

#include <imgui.h>

void Vendor::on_collision_started(const OnCollisionStarted&)
{
    offer();
}

void Vendor::on_collision_persisted(const OnCollisionPersisted&)
{
    offer();
}

void Vendor::offer()
{
    // With collision data and the HUD pass: while the player touches the vendor, queues its offer
    // and sells a potion ("potion.arch") for 75 money on the buy input.
}

void Vendor::on_logic_update(const LogicUpdate&)
{
    // With gameplay: animates the vendor's hop.
}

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
