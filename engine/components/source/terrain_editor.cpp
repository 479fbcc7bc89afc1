#include "engine/components/terrain_editor.h"

#include "engine/components/collider.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/graphics/debug_draw.h"
#include "engine/graphics/graphics.h"
#include "engine/level_data/pathfinding.h"
#include "engine/physics/narrow_phase.h"
#include "engine/platform/gl_context.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr glm::vec4 walkable_colour{0.0f, 128.0f / 255.0f, 0.0f, 1.0f};
constexpr glm::vec4 blocked_colour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 no_cells_colour{0.0f, 0.0f, 0.0f, 1.0f};
} // namespace

TerrainDrawing terrain_drawing(const PathfindingGrid& grid)
{
    TerrainDrawing drawing;
    if (grid.m_terrain == nullptr)
        return drawing;
    const glm::vec3 p = grid.m_terrain->get_world_position();
    const float c = grid.m_cell_size;
    const float w = grid.m_grid_width * c / 2.0f;
    const float h = grid.m_grid_height * c / 2.0f;
    drawing.m_outline = {
        {p.x - w, p.y, p.z + h}, {p.x + w, p.y, p.z + h}, {p.x + w, p.y, p.z - h}, {p.x - w, p.y, p.z - h}};
    drawing.m_outline_colour = grid.has_cells() ? walkable_colour : no_cells_colour;
    // With cells, the allocated table decides which cells exist (the requested size only places
    // them); without, the requested cells are drawn black.
    const bool cells = grid.has_cells();
    const int rows = cells ? grid.rows() : grid.m_grid_height;
    const int columns = cells ? grid.columns() : grid.m_grid_width;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            drawing.m_boxes.push_back({grid_cell_to_world(grid, row, column), glm::vec3(0.9f * c),
                                       !cells                           ? no_cells_colour
                                       : grid.m_cells[row][column] != 0 ? walkable_colour
                                                                        : blocked_colour});
    return drawing;
}

void TerrainEditor::enter_scene()
{
    if (m_width == 0 || m_height == 0)
        return;
    PathfindingGrid& grid = pathfinding_grid();
    grid.m_grid_width = static_cast<int>(m_width);
    grid.m_grid_height = static_cast<int>(m_height);
    grid.m_terrain = m_owner;
    grid.allocate_cells();
    resize_pathfinding_grid(grid, pathfinder());
    set_walls_by_collision();
}

void TerrainEditor::leave_scene()
{
    PathfindingGrid& grid = pathfinding_grid();
    if (grid.m_terrain == m_owner)
        grid.m_terrain = nullptr;
}

void TerrainEditor::set_walls_by_collision()
{
    PathfindingGrid& grid = pathfinding_grid();
    Scene* scene = m_owner->m_scene;
    if (scene == nullptr || !grid.has_cells())
        return;
    // The probe is a cell-sized box that belongs to no collider, so its world values are its own
    // and no object has to join the scene for the scan. Each static shape is tested with the
    // physics contact test, as the physics step would test it against a body in that cell.
    Collider_Mesh probe;
    probe.m_type = Collider_Mesh::aabb;
    probe.m_scale = glm::vec3(grid.m_cell_size);
    probe.m_bounds_size = probe.m_scale;
    // The shapes tested, prepared once for every cell: copies, so that a turned box is tested as
    // one while the scene's shape stays as it is. A shape of no known type (a damaged level file)
    // touches nothing.
    Object* terrain = grid.m_terrain;
    std::vector<Collider_Mesh> shapes;
    for (Collider* collider : scene->m_static_colliders)
    {
        if (collider->m_owner == m_owner || collider->m_owner == terrain)
            continue;
        for (const Collider_Mesh& shape : collider->m_colliders)
        {
            Collider_Mesh& tested = shapes.emplace_back(shape);
            tested.update_kind();
            if (!Collider_Mesh::is_shape_type(tested.m_type))
                shapes.pop_back();
        }
    }
    for (int row = 0; row < grid.rows(); ++row)
        for (int column = 0; column < grid.columns(); ++column)
        {
            probe.m_offset = grid_cell_to_world(grid, row, column);
            probe.m_bounds_center = probe.m_offset;
            const bool blocked =
                std::any_of(shapes.begin(), shapes.end(),
                            [&](Collider_Mesh& shape) { return narrow_phase(probe, shape).m_hit; });
            grid.m_cells[row][column] = blocked ? 0 : 1;
        }
}

void TerrainEditor::on_logic_update_editor(const LogicUpdateEditor& event)
{
    if (!m_draw_terrain)
        return;
    m_drawing = terrain_drawing(pathfinding_grid());
    // One frame's shapes on the renderer's debug queues; the outline is a line mesh, which needs
    // the window's OpenGL context.
    Graphics& graphics = engine_state().m_graphics;
    for (const TerrainDrawing::Box& box : m_drawing.m_boxes)
        graphics.add_debug_box(box.m_position, box.m_scale, glm::vec3(0.0f), box.m_colour);
    if (!m_drawing.m_outline.empty() && gl_context_current())
    {
        DebugLineMesh record;
        graphics.m_debug_lines.push_back(
            make_debug_lines(record, m_drawing.m_outline, m_drawing.m_outline_colour, debug_line_loop));
    }
}
