// GameSettings: the inspector entry of the game's settings: one row, drawn by its own editor, and
// nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class GameSettings : public Component
{
public:
    // Draws the game settings editor ("Player vars"); the drawing comes with the inspector, until then it
    // draws nothing and reports no change.
    bool show_m_game() { return false; }

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_game = false;

    COMPONENT
};
SPELL_CLASS(GameSettings)
