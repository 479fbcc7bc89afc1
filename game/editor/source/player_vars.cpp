// The editor's "Player vars" tab over the game record (GameLink::edit_player_vars).
#include "game/editor/player_vars.h"

#include "engine/editor/widgets.h"
#include "game/core/game.h"

#include <imgui.h>

#include <cstdlib>

namespace
{
// An integer field over an unsigned member: the magnitude of what is typed is stored.
bool ammo_field(const char* label, const char* id, unsigned int& value)
{
    draw_label_column(label);
    // InputInt edits a signed int, so the field works on a copy and the member is written only
    // when ImGui reports an edit.
    int shown = static_cast<int>(value);
    if (!ImGui::InputInt(id, &shown, 1, 100, ImGuiInputTextFlags_None))
        return false;
    // Widened to 64 bits first, since the magnitude of the lowest int does not fit an int: -5
    // stores 5, and -2147483648 stores 2147483648.
    value = static_cast<unsigned int>(std::llabs(static_cast<long long>(shown)));
    return true;
}

// Hands the member itself to ImGui, so unlike ammo_field there is no copy to write back.
bool flag_field(const char* label, const char* id, bool& value)
{
    draw_label_column(label);
    return ImGui::Checkbox(id, &value);
}
} // namespace

bool edit_player_vars(Game& game)
{
    bool changed = false;
    // The |= operator evaluates its right side whatever changed already holds, so an edit in one
    // row never keeps the later rows from being drawn, as a short-circuiting || would.
    changed |= ammo_field("Max Ammo", "##max ammo", game.m_max_ammo);
    changed |= ammo_field("Current Ammo", "##current ammo", game.m_ammo);
    changed |= flag_field("Thorn Enabled", "##thorn enabled", game.m_thorn_enabled);
    changed |= flag_field("Vine Enabled", "##vine enabled", game.m_vine_enabled);
    changed |= flag_field("Dash Upgrade", "##dash upgrade", game.m_dash_upgrade);
    changed |= flag_field("Sword Upgrade", "##sword upgrade", game.m_sword_upgrade);
    changed |= flag_field("Vine Upgrade", "##vine upgrade", game.m_vine_upgrade);
    changed |= flag_field("Thorn Upgrade", "##thorn upgrade", game.m_thorn_upgrade);
    return changed;
}
