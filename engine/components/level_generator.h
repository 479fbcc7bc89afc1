// LevelGenerator: builds a level from its tile map and the biome data. Its handler is
// connected now; generating, welding and painting come with level generation.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/level_generation/raw_texture.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <string>
#include <vector>

class LevelGenerator : public Component
{
public:
    // One generation step while generating (with level generation).
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) {}

    // The generator panel ("Generate", "Weld", "Paint", "Biome In Use", ...); it comes with level
    // generation, until then it draws nothing and reports no change.
    bool show_m_show() { return false; }

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_show = false;
    /* [hold] */ std::vector<ResourceHandler<Level>> m_doors;
    /* [hold] */ std::vector<ResourceHandler<SessionDataResource>> m_session_doors;
    /* [hold] */ bool m_use_levels = false;
    // The tile map.
    /* [hold] */ RawTextureHandler m_texture;
    /* [hold] */ std::string m_biome_to_use;
    /* [hold] */ unsigned int m_biomedistance = 0;
    /* [hold] */ unsigned int m_speed = 0;
    /* [hold] */ float m_density = 0.0f;

    COMPONENT
};
SPELL_CLASS(LevelGenerator)
