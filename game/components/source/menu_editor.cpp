#include "game/components/menu_editor.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/editor/widgets.h"
#include "engine/pools/pool_registry.h"
#include "engine/resources/resource_manager.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"

#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include <algorithm>
#include <cstring>

void MenuEditor::enter_scene()
{
    std::strncpy(m_name_buffer, m_menu.m_text.c_str(), sizeof(m_name_buffer) - 1);
    m_name_buffer[sizeof(m_name_buffer) - 1] = '\0';
    // Buttons read from a document point at the stand-in menu the read made for their owner.
    for (Button* button : m_menu.m_buttons)
        button->m_owner = &m_menu;
    m_menu.release_read_copies();
    // Top of the screen first; buttons at the same height keep their stored order.
    std::stable_sort(m_menu.m_buttons.begin(), m_menu.m_buttons.end(),
                     [](const Button* a, const Button* b) { return a->m_position.y > b->m_position.y; });
    m_menu.load_sounds();
}

void MenuEditor::leave_scene()
{
    restore_time_scale();
    m_menu.clear_buttons();
}

bool MenuEditor::note_drawn()
{
    const bool previous = m_was_drawn;
    m_was_drawn = m_menu.m_draw;
    // A menu opened during a frame is first updated and drawn in the next one.
    return !(!previous && m_was_drawn);
}

void MenuEditor::on_logic_update(const LogicUpdate&)
{
    if (!note_drawn())
        return;
    if (!m_menu.m_draw)
    {
        Player* player = ui_current_player();
        if (player != nullptr && player_frozen(*player) && m_menu.m_release_player)
        {
            release_player(*player);
            m_menu.m_release_player = false;
        }
        return;
    }
    if (m_menu.update())
        draw_menu();
}

void MenuEditor::on_logic_update_editor(const LogicUpdateEditor&)
{
    if (note_drawn() && m_menu.m_draw)
        draw_menu();
}

void MenuEditor::draw_menu()
{
    if (m_menu.m_color_texture.a != 0.0f)
    {
        RenderRequest request;
        request.m_pos = m_menu.m_position;
        request.m_sc = m_menu.m_scale;
        request.m_rot = m_menu.m_rotation;
        request.m_color = m_menu.m_color_texture;
        request.m_texture = m_menu.m_texture;
        request.m_font = m_menu.m_font;
        request.m_font_c = m_menu.m_color_font;
        request.m_layer = m_menu.m_layer;
        render_queue.push_back(request);
    }
    for (Button* button : m_menu.m_buttons)
    {
        if (!button->m_draw)
            continue;
        if (button->m_owner == nullptr)
            button->m_owner = &m_menu;
        RenderRequest request;
        request.m_pos = button->m_position + m_menu.m_position;
        request.m_rot = button->m_rotation;
        request.m_texture = button->m_texture;
        request.m_font = button->m_font;
        request.m_text = button->m_text;
        request.m_font_c = button->m_color_font;
        request.m_layer = button->m_layer;
        request.m_color = button->m_color_texture;
        request.m_sc = button->m_scale;
        request.m_font_size = button->m_font_size;
        if (button->m_interactuable)
        {
            if (!button->m_alpha_kept)
                request.m_color.a = button->m_hovered   ? Button::m_hovered_alpha
                                    : button->m_clicked ? 1.0f
                                                        : 0.6f;
            if (button->m_hovered)
            {
                request.m_sc = button->m_scale * 1.2f;
                request.m_font_size = button->m_font_size * 1.2f;
            }
        }
        render_queue.push_back(request);
    }
}

namespace
{
// The sub-menu that sets a handle to one of T's resources, listed by name.
template <class T>
void show_resource_menu(const char* label, ResourceHandler<T>& handle)
{
    if (!ImGui::BeginMenu(label))
        return;
    if (ResourceManager* manager = current_resource_manager())
    {
        for (const auto& entry : manager->table<T>())
        {
            if (ImGui::MenuItem(entry.first.c_str()))
                handle = manager->get<T>(entry.first);
        }
    }
    ImGui::EndMenu();
}

void show_button_node(MenuEditor& editor, Button& button, int index)
{
    const std::string label = std::to_string(index) + " " + button.type_name();
    if (!ImGui::TreeNode(label.c_str()))
        return;
    ImGui::Checkbox("Interactuable", &button.m_interactuable);
    ImGui::Checkbox("Change inter", &button.m_change_inter);
    ImGui::SameLine();
    ImGui::Checkbox("Draw", &button.m_draw);
    ImGui::SliderInt("Layer", &button.m_layer, 1, 100, "%d");
    // The button of this node, even when another one has the same caption.
    if (ImGui::Button("Delete Button"))
        editor.m_pending_delete = index;
    char text[64] = {};
    std::strncpy(text, button.m_text.c_str(), sizeof(text) - 1);
    if (ImGui::InputText("Text", text, sizeof(text)))
        button.m_text = text;
    ImGui::InputFloat2("Pos", &button.m_position.x);
    ImGui::InputFloat2("Sc", &button.m_scale.x);
    glm::vec3 degrees = glm::eulerAngles(button.m_rotation) * 57.29578f;
    ImGui::InputFloat3("Rot", &degrees.x);
    button.m_rotation = glm::quat(degrees * 0.017453292f);
    ImGui::InputFloat2("FontSize", &button.m_font_size.x);
    ImGui::ColorEdit4("Tex color", &button.m_color_texture.r);
    ImGui::ColorEdit4("Font color", &button.m_color_font.r);
    show_resource_menu("Select texture", button.m_texture);
    show_resource_menu("Select font", button.m_font);
    button.show_settings();
    ImGui::TreePop();
}
} // namespace

bool MenuEditor::show_m_menu()
{
    ImGui::InputText("Menu name", m_name_buffer, sizeof(m_name_buffer));
    ImGui::SameLine();
    if (ImGui::Button("Set"))
        m_menu.m_text = m_name_buffer;
    ImGui::Indent(30.0f);
    if (ImGui::TreeNode("Menu options"))
    {
        ImGui::InputFloat2("Pos", &m_menu.m_position.x);
        ImGui::InputFloat2("Sc", &m_menu.m_scale.x);
        ImGui::InputFloat3("Rot", &m_menu.m_rotation.x);
        ImGui::ColorEdit4("Tex color", &m_menu.m_color_texture.r);
        ImGui::Checkbox("Draw", &m_menu.m_draw);
        ImGui::SameLine();
        ImGui::Checkbox("Pauses game", &m_menu.m_pauses_game);
        show_resource_menu("Select texture", m_menu.m_texture);
        ImGui::TreePop();
    }
    ImGui::Unindent(30.0f);
    if (ImGui::BeginMenu("Create Button"))
    {
        for (const MenuButtonCreator& creator : menu_button_creators)
        {
            if (ImGui::MenuItem(creator.m_name))
                (this->*creator.m_create)();
        }
        ImGui::EndMenu();
    }
    for (std::size_t i = 0; i < m_menu.m_buttons.size(); ++i)
    {
        ImGui::PushID(static_cast<int>(i));
        show_button_node(*this, *m_menu.m_buttons[i], static_cast<int>(i));
        ImGui::PopID();
    }
    if (m_pending_delete >= 0 && static_cast<std::size_t>(m_pending_delete) < m_menu.m_buttons.size())
    {
        Button* button = m_menu.m_buttons[static_cast<std::size_t>(m_pending_delete)];
        if (m_menu.m_selected_button == button)
            m_menu.m_selected_button = nullptr;
        m_menu.m_buttons.erase(m_menu.m_buttons.begin() + m_pending_delete);
        engine_delete(button);
    }
    m_pending_delete = -1;
    return false;
}
