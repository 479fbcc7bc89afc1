#include "game/components/open_pause.h"

#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"

namespace
{
// The menu of the named object, when it has one.
Menu* menu_of(const char* name)
{
    MenuEditor* editor = menu_editor_named(name);
    return editor != nullptr ? &editor->m_menu : nullptr;
}
} // namespace

void OpenPause::on_logic_update(const LogicUpdate&)
{
    if (!gamepad_present())
        return;
    MenuEditor* pause = m_owner->get_component<MenuEditor>();
    if (pause == nullptr)
        return; // the pause opener sits on the pause menu's object
    Menu& menu = pause->m_menu;
    Player* player = ui_current_player();
    bool close = false;
    if (pad_just_pressed(pad_start))
    {
        const Menu* options = menu_of("optionsmenu");
        const Menu* upgrades = menu_of("upgrademenu");
        if ((options != nullptr && options->m_draw) || (upgrades != nullptr && upgrades->m_draw))
            return;
        if (menu.m_draw)
            close = true;
        else
        {
            menu.m_draw = true;
            if (player != nullptr)
                freeze_player(*player);
        }
    }
    if (!close)
    {
        if (time_and_input().m_pad_timers[pad_b] < 0.5f)
            return;
    }
    // Only an open pause menu is closed: the menu stays armed while it is hidden, and closing it
    // then would cancel slow motion, hit-stop, freezes and knock-back whenever b is held.
    if (menu.m_draw)
    {
        menu.m_draw = false;
        if (player != nullptr)
            release_player(*player);
        restore_time_scale();
    }
}
