// MenuEditor: holds one menu, runs and draws it while it is open and edits it in the inspector.
#pragma once

#include "engine/core/component_marker.h"
#include "game/gameplay/ui_element.h"

class MenuEditor : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);
    // The inspector's menu editor (name and buttons).
    bool show_m_menu();

    /* [property] [custom] */ Menu m_menu;

    COMPONENT
};
SPELL_CLASS(MenuEditor)
