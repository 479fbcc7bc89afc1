// The menu buttons' settings rows in the editor (the show_settings members of ButtonLogic's classes).
#include "game/systems/buttons.h"

#include "engine/editor/widgets.h"
#include "game/gameplay/render_request.h"

#include <imgui.h>

#include <cstring>
#include <string>

namespace
{
// A text field over a 64-character buffer (at most 63 characters) for a string member.
void show_name_field(const char* label, std::string& value)
{
    char buffer[64] = {};
    std::strncpy(buffer, value.c_str(), sizeof(buffer) - 1);
    ImGui::InputText(label, buffer, sizeof(buffer));
    value = buffer;
}

// The sub-menu that sets an upgrade name.
void show_upgrade_picker(std::string& name)
{
    if (!ImGui::BeginMenu("Select upgrade m_type"))
        return;
    for (const char* upgrade : {"Dash", "Vine", "Sword", "Thorn"})
    {
        if (ImGui::MenuItem(upgrade))
            name = upgrade;
    }
    ImGui::EndMenu();
}

// The sub-menu that sets a sibling button, listing the owner menu's buttons by caption.
void show_button_picker(const char* label, const Menu* owner, Button*& target)
{
    if (!ImGui::BeginMenu(label))
        return;
    if (owner != nullptr)
    {
        for (std::size_t i = 0; i < owner->m_buttons.size(); ++i)
        {
            Button* button = owner->m_buttons[i];
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::MenuItem(button->m_text.c_str()))
                target = button;
            ImGui::PopID();
        }
    }
    ImGui::EndMenu();
}
} // namespace

void ButtonLogic::LoadLevel::show_settings()
{
    show_name_field("Level Name to return", m_level_name);
}

void ButtonLogic::Return::show_settings()
{
    show_name_field("Menu Name to return", m_menu_to_return);
}

void ButtonLogic::Exit::show_settings()
{
    show_name_field("Exit to", m_exit_to);
}

void ButtonLogic::Upgrade::show_settings()
{
    show_upgrade_picker(m_upgrade_name);
    show_button_picker("Select PopUp", m_owner, m_pop_up);
    show_button_picker("Select Sure", m_owner, m_sure);
    show_button_picker("Select Yes", m_owner, m_yes);
    show_button_picker("Select No", m_owner, m_no);
    show_value(m_cost, "cost of upgrade");
}

void ButtonLogic::UpgradeConfirmed::show_settings()
{
    show_upgrade_picker(m_upgrade_name);
}

void ButtonLogic::VolumeSlider::show_settings()
{
    // The three channels are 0 to 2; a wider range could not pick the master channel.
    ImGui::SliderInt("Channel", &m_volume_channel, 0, 2, "%d");
}
