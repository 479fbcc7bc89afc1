// The nodes that run the upgrade shop's menu from a tree: opening or closing it unless the options
// or pause menu is open, closing it to resume play, and measuring how long it has been closed. They
// work on the objects "upgrademenu", "optionsmenu" and "pausemenu" of the current scene, each with
// a MenuEditor, found by name on every use (a menu object rebuilt from its archetype is found
// again, and a destroyed one is never used).
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"

class Menu;
class MenuEditor;

// On enter, shows the upgrade menu as m_should_draw asks (m_is_drawing follows), with its
// "Upgrade" and "Resume" buttons unlit and the selection on its second button, while neither the
// options nor the pause menu is shown. Always success.
class DrawMenuNode : public Node
{
public:
    static constexpr int category = 4; // task
    DrawMenuNode() : Node(node_leaf, "DrawMenuNode") {}
    const char* description() const override { return "draw menu of specified object"; }
    void on_enter() override;
    int update() override { return node_success; }

    /* [property] */ Link<unsigned int> m_index_of_menu; // saved and shown only
    /* [property] */ Link<bool> m_should_draw;
    /* [property] */ Link<bool> m_is_drawing;
    Object* m_upgrade_menu = nullptr; // not owned, as last found
    Object* m_options_menu = nullptr;
    Object* m_pause_menu = nullptr;
    MenuEditor* m_options_editor = nullptr;
    MenuEditor* m_pause_editor = nullptr;

    NODE
};
SPELL_CLASS(DrawMenuNode)

// On enter, closes the upgrade menu (m_is_drawing false), resets its buttons to those of a fresh
// copy of "upgrademenu.arch", gives the game its normal time scale back and asks the menu editor
// to give the player its control back. Always success.
class ResumeMenuNode : public Node
{
public:
    static constexpr int category = 4; // task
    ResumeMenuNode() : Node(node_leaf, "ResumeMenuNode") {}
    const char* description() const override { return "resume game"; }
    void on_enter() override;
    int update() override { return node_success; }

    Object* m_obj = nullptr; // not owned: the upgrade menu as last found
    /* [property] */ Link<bool> m_is_drawing;

private:
    // The buttons' interactuable, changing and shown flags as first built (paired by index), the
    // "Upgrade" buttons unlit and the selection on the first usable button.
    static void reset_buttons_from_archetype(Menu& menu);

    NODE
};
SPELL_CLASS(ResumeMenuNode)

// Counts the seconds since the upgrade menu was last shown: m_recently_closed while they are at
// most m_time_to_wait, m_menu_is_drawing while it is shown. Failure without the menu.
class TimeSinceLastCloseNode : public Node
{
public:
    static constexpr int category = 4; // task
    TimeSinceLastCloseNode() : Node(node_leaf, "TimeSinceLastCloseNode") {}
    const char* description() const override { return "Puf"; }
    void on_enter() override;
    int update() override;

    /* [property] */ Link<float> m_time_to_wait; // seconds
    /* [property] */ Link<bool> m_recently_closed;
    /* [property] */ Link<bool> m_menu_is_drawing;
    Object* m_upgrade_menu = nullptr; // not owned, as last found
    MenuEditor* m_menu_editor = nullptr;
    float m_timer = 0.0f; // seconds closed; counts across runs, reset while the menu is shown

    NODE
};
SPELL_CLASS(TimeSinceLastCloseNode)
