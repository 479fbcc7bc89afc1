// TerrainEditor: the editor of the level's pathfinding grid (pathfinding.h). It sizes the
// global grid around its owner, marks each cell walkable or blocked by testing a cell-sized box
// against the level's static colliders, and in the editor draws the grid, one box per cell.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

struct PathfindingGrid;

// What the terrain editor draws: the grid's outline as a closed loop and one box per cell.
struct TerrainDrawing
{
    struct Box
    {
        glm::vec3 m_position;
        glm::vec3 m_scale;
        glm::vec4 m_colour;
    };
    std::vector<glm::vec3> m_outline; // four corners, drawn as a closed loop
    glm::vec4 m_outline_colour{0.0f};
    std::vector<Box> m_boxes;
};

// The drawing of grid: green outline and walkable cells, red blocked cells, everything black
// while the grid has no cells. Empty without a terrain object.
TerrainDrawing terrain_drawing(const PathfindingGrid& grid);

class TerrainEditor : public Component
{
public:
    // With a non-zero size: the grid takes that size and this owner, is allocated, its node table
    // resized and its cells filled from the static colliders.
    void enter_scene() override;
    // The grid stays allocated when its terrain object leaves its scene, but no longer refers to
    // that object: drawing and placing cells then use no stale object.
    void leave_scene() override;

    // While m_draw_terrain: builds the grid's drawing (m_drawing) and queues it for this frame.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);

    // Every cell of the allocated grid: 0 when a box of the cell's size at its centre touches a
    // shape of a static collider of the owner's scene by the physics contact test (colliders on
    // the owner itself and on the grid's terrain object excepted), else 1.
    void set_walls_by_collision();

    // The buttons "Create", "Destroy" and "Set walls by collision"; reports no change.
    bool show_m_settings();

    /* [property] [custom] */ bool m_settings = false;
    /* [property] */ bool m_draw_terrain = false;
    // The grid's size in cells.
    /* [property] */ unsigned int m_width = 0;
    /* [property] */ unsigned int m_height = 0;

    // The last drawing built; the handler also queues it on the renderer's debug lists.
    TerrainDrawing m_drawing;

    COMPONENT
};
SPELL_CLASS(TerrainEditor)
