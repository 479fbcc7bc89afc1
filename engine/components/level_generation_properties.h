// LevelGenerationProperties: the inspector entry of the engine's level-generation data: one row,
// drawn by the biome data editor (biome_editor.h), and nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class LevelGenerationProperties : public Component
{
public:
    // The biome data editor ("ReLoad", "Save", the tabs "Biomes", "Tiles", "Ground").
    bool show_m_show();

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_show = false;

    COMPONENT
};
SPELL_CLASS(LevelGenerationProperties)
