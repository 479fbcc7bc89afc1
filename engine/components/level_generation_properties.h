// LevelGenerationProperties: the inspector entry of the engine's level-generation data
//: one row, drawn by its own editor, and nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class LevelGenerationProperties : public Component
{
public:
    // The biome data editor ("ReLoad", "Save", the tabs "Biomes", "Tiles", "Ground"); it comes
    // with level generation, until then it draws nothing and reports no change.
    bool show_m_show() { return false; }

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_show = false;

    COMPONENT
};
SPELL_CLASS(LevelGenerationProperties)
