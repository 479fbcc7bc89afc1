// MenuEditor: holds one menu, runs and draws it while it is open and edits it in the inspector.
// Menus are found by their object's name ("optionsmenu", "levelmenu", "volumemenu",
// "upgrademenu", the pause menu) by the buttons and components that open them.
#pragma once

#include "engine/core/component_marker.h"
#include "game/gameplay/ui_element.h"

#include <array>

class MenuEditor : public Component
{
public:
    // Points every button at this menu, orders the buttons from the top of the screen down and
    // takes the menu's sounds.
    void enter_scene() override;
    // Restores the time scale and releases every button.
    void leave_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);
    // Queues the menu's request (unless its texture colour is fully transparent) and one per
    // drawn button, with the hover effects.
    void draw_menu();
    // The inspector's menu editor (name, look and buttons); editing a menu never reports a
    // change, so it makes no undo entry.
    bool show_m_menu();

    // A new button of class T, owned by the menu, at the end of its list.
    template <class T>
    void add_button();

    int m_pending_delete = -1;   // index of the button to delete after the inspector's list
    char m_name_buffer[64] = {}; // edit buffer of the menu's name
    bool m_was_drawn = false;    // the menu's m_draw as the last handler saw it
    /* [property] [custom] */ Menu m_menu;

private:
    // Steps 1 and 2 of both handlers: false when the menu became drawn in this frame.
    bool note_drawn();

    COMPONENT
};

// The "Create Button" entries, in menu order: the button's short name and its creator (defined
// with the button classes, game/systems/source/buttons.cpp).
struct MenuButtonCreator
{
    const char* m_name;
    void (MenuEditor::*m_create)();
};
extern const std::array<MenuButtonCreator, 17> menu_button_creators;

SPELL_CLASS(MenuEditor)
