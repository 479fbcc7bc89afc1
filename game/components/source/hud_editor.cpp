#include "game/components/hud_editor.h"

void HUD_editor::on_logic_update(const LogicUpdate&)
{
    update_hud();
}

void HUD_editor::on_logic_update_editor(const LogicUpdateEditor&)
{
    update_hud();
}

void HUD_editor::update_hud()
{
    // With the HUD pass: updates the hearts and counters and their change animations.
}

bool HUD_editor::show_m_hearts()
{
    // With the inspector: the "Heart options" tree with each heart's position, scale and visibility.
    return false;
}

bool HUD_editor::show_m_hud_items()
{
    // With the inspector: each item's text scale, font size, font colour, texture and text.
    return false;
}
