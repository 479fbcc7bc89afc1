#include "game/nodes/menu_nodes.h"

#include "engine/base/internal_error.h"
#include "engine/base/report.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/gameplay/ui_element.h"

namespace
{
// Where the menu invariants are reported from.
constexpr const char* menu_source = "game\\nodes\\source\\draw_menu";

MenuEditor* menu_editor_of(const Object* object)
{
    return object != nullptr ? object->get_component<MenuEditor>() : nullptr;
}
} // namespace

void DrawMenuNode::on_enter()
{
    m_upgrade_menu = find_in_current_scene("upgrademenu");
    MenuEditor* upgrade = menu_editor_of(m_upgrade_menu);
    if (upgrade == nullptr)
        return;
    // A scene with an upgrade shop also has the options and pause menus.
    m_options_menu = find_in_current_scene("optionsmenu");
    m_pause_menu = find_in_current_scene("pausemenu");
    if (m_options_menu == nullptr)
        report_internal_error("optionsobject", menu_source, __LINE__);
    if (m_pause_menu == nullptr)
        report_internal_error("pauseobject", menu_source, __LINE__);
    m_options_editor = menu_editor_of(m_options_menu);
    m_pause_editor = menu_editor_of(m_pause_menu);
    if (m_options_menu != nullptr && m_options_editor == nullptr)
        report_internal_error("optionscomp", menu_source, __LINE__);
    if (m_pause_menu != nullptr && m_pause_editor == nullptr)
        report_internal_error("pausecomp", menu_source, __LINE__);
    if (m_options_editor == nullptr || m_pause_editor == nullptr)
        return;
    if (m_options_editor->m_menu.m_draw || m_pause_editor->m_menu.m_draw)
        return;
    const bool draw = m_should_draw.get();
    Menu& menu = upgrade->m_menu;
    menu.m_draw = draw;
    m_is_drawing.get() = draw;
    // The menu holds the player from its first update, in the next frame; the press that opened
    // it must not also reach the player's abilities in this one.
    // A vine shot by that press (the player updated before this tree) is taken back: the shop
    // holds a player that no vine pulls.
    if (draw && menu.m_pauses_game)
        if (Player* player = ui_current_player())
        {
            if (player->m_vine.m_state != &Vine::cooldown)
                player->m_vine.withdraw();
            if (player->m_state == &Player::state_vine)
                player->m_state = player->m_default_state;
            freeze_player(*player);
        }
    // The shop opens with no button lit; the gamepad selection starts on its second button.
    for (Button* button : menu.m_buttons)
    {
        if (button->m_kind_name == "Upgrade" || button->m_kind_name == "Resume")
            ::clear_flags(*button);
    }
    menu.m_selected_index = 1;
}

void ResumeMenuNode::on_enter()
{
    m_obj = find_in_current_scene("upgrademenu");
    if (m_obj == nullptr)
        report_internal_error("m_obj", menu_source, __LINE__);
    MenuEditor* upgrade = menu_editor_of(m_obj);
    if (upgrade == nullptr)
        return;
    Menu& menu = upgrade->m_menu;
    reset_buttons_from_archetype(menu);
    menu.m_draw = false;
    m_is_drawing.get() = false;
    restore_time_scale();
    // The menu editor gives the player its control back once it sees the menu closed.
    menu.m_release_player = true;
}

void ResumeMenuNode::reset_buttons_from_archetype(Menu& menu)
{
    menu.m_selected_index = 0;
    ResourceManager* resources = current_resource_manager();
    Scene* scene = ui_current_scene();
    const ResourceHandler<Archetype> archetype =
        resources != nullptr ? resources->get<Archetype>("upgrademenu.arch") : ResourceHandler<Archetype>();
    Object* copy = archetype && scene != nullptr ? instantiate(*scene->m_object_manager, archetype) : nullptr;
    MenuEditor* fresh = menu_editor_of(copy);
    if (fresh == nullptr)
    {
        // Without the shop as first built, the buttons keep their state (the purchases made).
        report_warning("ResumeMenu: \"upgrademenu.arch\" with a MenuEditor is needed to reset the upgrade "
                       "menu's buttons");
        if (copy != nullptr)
            copy->destroy();
        return;
    }
    // Until it goes at the end of the frame, the copy is neither found as the menu nor shown.
    copy->m_name = "upgrademenu (first built)";
    fresh->m_menu.m_draw = false;
    // The buttons are paired by index; buttons beyond the fresh menu's list keep their state.
    const Menu& first_built = fresh->m_menu;
    for (std::size_t i = 0; i < menu.m_buttons.size(); ++i)
    {
        Button& button = *menu.m_buttons[i];
        if (i < first_built.m_buttons.size())
        {
            const Button& original = *first_built.m_buttons[i];
            button.m_interactuable = original.m_interactuable;
            button.m_change_inter = original.m_change_inter;
            button.m_draw = original.m_draw;
        }
        if (button.m_kind_name == "Upgrade")
            ::clear_flags(button);
    }
    select_first_button(menu);
    fresh->m_menu.clear_buttons();
    copy->destroy();
}

void TimeSinceLastCloseNode::on_enter()
{
    m_upgrade_menu = find_in_current_scene("upgrademenu");
}

int TimeSinceLastCloseNode::update()
{
    // Found on every update, so a destroyed menu object is never used.
    m_upgrade_menu = find_in_current_scene("upgrademenu");
    if (m_upgrade_menu == nullptr)
        return node_failure;
    m_menu_editor = menu_editor_of(m_upgrade_menu);
    if (m_menu_editor == nullptr)
        return node_failure;
    const bool drawn = m_menu_editor->m_menu.m_draw;
    if (drawn)
        m_timer = 0.0f;
    else
        m_timer += delta_time;
    m_recently_closed.get() = m_timer <= m_time_to_wait.get();
    m_menu_is_drawing.get() = drawn;
    return node_success;
}
