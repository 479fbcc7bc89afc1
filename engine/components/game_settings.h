// GameSettings: the inspector entry of the game's settings: one row, drawn by its own editor, and
// nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class GameSettings : public Component
{
public:
    // Draws the player variables of the Game record ("Player vars"); true when one changed.
    bool show_m_game();

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_game = false;

    COMPONENT
};
SPELL_CLASS(GameSettings)
