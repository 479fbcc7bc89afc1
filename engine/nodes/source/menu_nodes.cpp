#include "engine/nodes/menu_nodes.h"

#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/window.h"
#include "engine/nodes/source/node_world.h"
#include "engine/physics/internal_error.h"
#include "game/components/menu_editor.h"

namespace
{
// Where the menu invariants are reported from.
constexpr const char* menu_source = "game\\nodes\\source\\draw_menu";

// The current scene's object of that name, or null.
Object* find_menu_object(const char* name)
{
    Scene* scene = current_scene();
    return scene != nullptr ? scene->m_object_manager->find_by_name(name) : nullptr;
}

MenuEditor* menu_editor_of(const Object* object)
{
    return object != nullptr ? object->get_component<MenuEditor>() : nullptr;
}
} // namespace

void DrawMenuNode::on_enter()
{
    m_upgrade_menu = find_menu_object("upgrademenu");
    MenuEditor* upgrade = menu_editor_of(m_upgrade_menu);
    if (upgrade == nullptr)
        return;
    // A scene with an upgrade shop also has the options and pause menus.
    m_options_menu = find_menu_object("optionsmenu");
    m_pause_menu = find_menu_object("pausemenu");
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
    upgrade->m_menu.m_draw = draw;
    m_is_drawing.get() = draw;
    // Clearing the hover, click and select flags of the menu's "Upgrade" and "Resume" buttons and
    // putting the gamepad selection on button 1 join with the menu's button list, which Menu does
    // not hold yet.
}

void ResumeMenuNode::on_enter()
{
    m_obj = find_menu_object("upgrademenu");
    if (m_obj == nullptr)
        report_internal_error("m_obj", menu_source, __LINE__);
    MenuEditor* upgrade = menu_editor_of(m_obj);
    if (upgrade == nullptr)
        return;
    // Resetting the buttons from a fresh copy of "upgrademenu.arch" (interactable, changing and
    // shown flags by index, the "Upgrade" buttons' hover, click and select flags, the selection on
    // the first usable button) and asking the MenuEditor to give the player its control back join
    // with the menu's button list and release flag, which Menu does not hold yet.
    upgrade->m_menu.m_draw = false;
    m_is_drawing.get() = false;
    time_and_input().m_time_scale = time_and_input().m_normal_time_scale;
}

void TimeSinceLastCloseNode::on_enter()
{
    m_upgrade_menu = find_menu_object("upgrademenu");
}

int TimeSinceLastCloseNode::update()
{
    // Found on every update, so a destroyed menu object is never used.
    m_upgrade_menu = find_menu_object("upgrademenu");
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
