#include "game/components/menu_editor.h"

void MenuEditor::on_logic_update(const LogicUpdate&)
{
    // With the interface: while m_menu is open runs and draws it; once closed gives the player
    // control back.
}

void MenuEditor::on_logic_update_editor(const LogicUpdateEditor&)
{
    // With the interface: draws m_menu while it is open.
}

bool MenuEditor::show_m_menu()
{
    // With the interface's menu buttons: "Menu name" and "Set", the "Menu options" node, "Create
    // Button" and one node per button; editing a menu never reports a change.
    return false;
}
