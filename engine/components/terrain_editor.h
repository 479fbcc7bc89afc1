// TerrainEditor: the editor of the level's pathfinding grid. Its handler is
// connected now; the grid comes with gameplay's pathfinding.
#pragma once

#include "engine/core/component_marker.h"

class TerrainEditor : public Component
{
public:
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) {}

    // The buttons "Create", "Destroy" and "Set walls by collision"; they come with the
    // pathfinding grid, until then it draws nothing and reports no change.
    bool show_m_settings() { return false; }

    /* [property] [custom] */ bool m_settings = false;
    /* [property] */ bool m_draw_terrain = false;
    // The grid's size in cells.
    /* [property] */ unsigned int m_width = 0;
    /* [property] */ unsigned int m_height = 0;

    COMPONENT
};
SPELL_CLASS(TerrainEditor)
