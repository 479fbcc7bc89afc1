// The inspector rows of TerrainEditor (its show_* members).
#include "engine/components/terrain_editor.h"

#include "engine/core/engine.h"
#include "engine/level_data/pathfinding.h"

#include <imgui.h>

// Works on the grid returned by pathfinding_grid(), not on one held by this component.
bool TerrainEditor::show_m_settings()
{
    PathfindingGrid& grid = pathfinding_grid();
    if (ImGui::Button("Create"))
    {
        // The terrain is set before the cells are allocated, and the pathfinder is fitted to the
        // grid last.
        grid.m_terrain = m_owner;
        grid.allocate_cells();
        resize_pathfinding_grid(grid, pathfinder());
    }
    ImGui::SameLine();
    // Destroy is always drawn but frees only existing cells; the walls button below appears only
    // once there are cells.
    if (ImGui::Button("Destroy") && grid.has_cells())
        grid.free_cells();
    grid.m_grid_width = static_cast<int>(m_width);
    grid.m_grid_height = static_cast<int>(m_height);
    if (grid.has_cells() && ImGui::Button("Set walls by collision"))
        set_walls_by_collision();
    return false;
}
