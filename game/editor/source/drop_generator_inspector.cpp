// The inspector rows of the drop generator (DropGenerator::show_in_editor).
#include "game/gameplay/drop_generator.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

namespace
{
// One of the "Hearts", "Potions" and "Ammo" nodes: what is thrown, at most how many, and the
// chance of each throw.
void show_chance_drop(const char* title, ResourceHandler<Archetype>& archetype, unsigned int& max,
                      float& chance)
{
    // TreeNode pushes only when it returns true, so a closed node leaves without a TreePop.
    if (!ImGui::TreeNode(title))
        return;
    show_resource_picker(archetype, "Archetype");
    show_value(max, "Max amount");
    // A percentage that the player's stock scales down: by refill_chance's formula with factor 1,
    // 50 at half stock gives (1 - 0.5) x 50 / 100 = 0.25.
    show_value(chance, "Max chance");
    ImGui::TreePop();
}
} // namespace

bool DropGenerator::show_in_editor()
{
    if (!ImGui::TreeNode("Drops"))
        return false;
    // Edited before it is tested below, so a change swaps the rows within the same frame; the
    // hidden rows' members keep their values.
    show_value(m_drop_once, "Drop Once");
    if (m_drop_once)
        show_resource_picker(m_single_drop, "Item Drop");
    else
    {
        if (ImGui::TreeNode("Coins"))
        {
            show_value(m_spawn_value, "Total value");
            // The index is the CoinColour value (red 0, blue 1, yellow 2), so label and index must
            // stay paired.
            show_resource_picker(m_coin_archs[0], "Red coin");
            show_resource_picker(m_coin_archs[1], "Blue coin");
            show_resource_picker(m_coin_archs[2], "Yellow coin");
            ImGui::TreePop();
        }
        show_chance_drop("Hearts", m_heart_drop, m_heart_max, m_heart_chance);
        show_chance_drop("Potions", m_potion_drop, m_potion_max, m_potion_chance);
        show_chance_drop("Ammo", m_ammo_drop, m_ammo_max, m_ammo_chance);
        if (ImGui::TreeNode("Enemies"))
        {
            show_resource_picker(m_enemy_seed, "Archetype");
            show_value(m_enemy_count, "Amount");
            ImGui::TreePop();
        }
    }
    ImGui::TreePop();
    return false;
}
