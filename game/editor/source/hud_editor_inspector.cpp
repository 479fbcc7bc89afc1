// The HUD editor's inspector rows (HUD_editor::show_m_hearts, show_m_hud_items).
#include "game/components/hud_editor.h"

#include "engine/editor/widgets.h"
#include "engine/resources/resource_manager.h"

#include <imgui.h>

#include <array>
#include <string>

namespace
{
// A row of two floats shown with every digit ("%f"), as the HUD's layout is tuned finely.
void show_precise(glm::vec2& value, const char* label)
{
    draw_label_column(label);
    ImGui::InputFloat2((std::string("##") + label).c_str(), &value.x, "%f");
}

// The node of one item, labelled with its text followed by its index.
bool begin_item_node(const HUD_UI& item, std::size_t index)
{
    return ImGui::TreeNode((item.m_text + std::to_string(index)).c_str());
}

// A combo over every texture of the current resources; choosing one sets the item's texture.
void select_texture(HUD_UI& item)
{
    ResourceManager* manager = current_resource_manager();
    const char* shown = item.m_texture ? item.m_texture->m_name.c_str() : "<empty>";
    draw_label_column("Select texture");
    if (!ImGui::BeginCombo("##Select texture", shown))
        return;
    if (manager != nullptr)
        for (const auto& entry : manager->table<Texture>())
            if (ImGui::Selectable(entry.first.c_str(),
                                  item.m_texture && item.m_texture->m_name == entry.first))
            {
                item.m_texture = manager->get<Texture>(entry.first);
                break;
            }
    ImGui::EndCombo();
}

// The item's text in a 64-character field; a longer text is kept until it is edited.
void edit_text(HUD_UI& item)
{
    std::array<char, 64> buffer{};
    item.m_text.copy(buffer.data(), std::min(item.m_text.size(), buffer.size() - 1));
    draw_label_column("Text");
    if (ImGui::InputText("##Text", buffer.data(), buffer.size()))
        item.m_text = buffer.data();
}
} // namespace

bool HUD_editor::show_m_hearts()
{
    if (ImGui::TreeNode("Heart options"))
    {
        for (std::size_t i = 0; i < m_hearts.size(); ++i)
        {
            HUD_UI& heart = m_hearts[i];
            if (!begin_item_node(heart, i))
                continue;
            show_precise(heart.m_position, "Pos");
            show_precise(heart.m_scale, "Sc");
            show_value(heart.m_draw, "Draw");
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
    // Reported as a change whenever it is shown, so the inspector counts the HUD as edited.
    return true;
}

bool HUD_editor::show_m_hud_items()
{
    if (ImGui::TreeNode("Hud"))
    {
        for (std::size_t i = 0; i < m_hud_items.size(); ++i)
        {
            HUD_UI& item = m_hud_items[i];
            if (!begin_item_node(item, i))
                continue;
            show_precise(item.m_position, "Pos");
            show_precise(item.m_scale, "Sc");
            show_precise(item.m_font_size, "text scale");
            show_precise(item.m_font_size, "FontSize");
            show_value(item.m_color_font, "Font color");
            select_texture(item);
            edit_text(item);
            ImGui::TreePop();
        }
        ImGui::TreePop();
    }
    return true;
}
