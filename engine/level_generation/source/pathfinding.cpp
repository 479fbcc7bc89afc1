/*
 * Sizes the pathfinding tables, orders search nodes and places grid cells in the world. Both
 * tables are indexed row first and take their size from the grid's height and width, with negative
 * sizes treated as zero. The grid and the finder are each one shared instance, built on first use.
 */
#include "engine/level_data/pathfinding.h"

#include "engine/core/object.h"

#include <algorithm>

// Positive when this node has the lower total: 3 + 4 against 5 + 5 gives 3. On equal totals the
// node with the smaller m_h ranks higher.
float Pathfinding::Node::compare_to(const Node& other) const
{
    const float d = (other.m_g + other.m_h) - (m_g + m_h);
    if (d != 0.0f)
        return d; // also when it is not a number
    return other.m_h - m_h;
}

bool Pathfinding::Node::equals(const Node& other) const
{
    return m_row == other.m_row && m_column == other.m_column;
}

void PathfindingGrid::allocate_cells()
{
    const int rows = std::max(m_grid_height, 0);
    const int columns = std::max(m_grid_width, 0);
    m_cells.assign(rows, std::vector<int>(columns, 0));
    // Without columns the table is left with no rows at all, rather than rows that are empty.
    if (columns == 0)
        m_cells.clear();
}

void PathfindingGrid::free_cells()
{
    m_cells.clear();
}

PathfindingGrid& pathfinding_grid()
{
    static PathfindingGrid grid;
    return grid;
}

Pathfinder& pathfinder()
{
    static Pathfinder finder;
    return finder;
}

glm::vec3 grid_cell_to_world(const PathfindingGrid& grid, int row, int column)
{
    glm::vec3 origin(0.0f);
    if (grid.m_terrain != nullptr)
        origin = grid.m_terrain->get_world_position();
    const float c = grid.m_cell_size;
    // The grid is centred on the origin and the result is the cell's middle: with width 4, cell
    // size 2 and origin 0, columns 0 and 3 lie at x = -3 and 3.
    return {origin.x + column * c - grid.m_grid_width * c / 2.0f + c / 2.0f, origin.y,
            origin.z + row * c - grid.m_grid_height * c / 2.0f + c / 2.0f};
}

void resize_pathfinding_grid(const PathfindingGrid& grid, Pathfinder& finder)
{
    const std::size_t rows = static_cast<std::size_t>(std::max(grid.m_grid_height, 0));
    const std::size_t columns = static_cast<std::size_t>(std::max(grid.m_grid_width, 0));
    const std::size_t current_columns = finder.m_nodes.empty() ? 0 : finder.m_nodes.front().size();
    // At an unchanged size the nodes keep their contents, so values from earlier use remain.
    if (finder.m_nodes.size() == rows && (rows == 0 || current_columns == columns))
        return;
    finder.m_nodes.assign(rows, std::vector<Pathfinding::Node>(columns));
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t k = 0; k < columns; ++k)
        {
            finder.m_nodes[i][k].m_row = static_cast<int>(i);
            finder.m_nodes[i][k].m_column = static_cast<int>(k);
        }
}
