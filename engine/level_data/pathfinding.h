// The pathfinding grid: one global walkable-or-blocked grid laid over the level around a terrain
// object, and a table of search nodes of the same size. The terrain editor sizes, fills and draws
// it; no path search runs over it yet, and the node record with its heap ordering is what such a
// search would use.
//
// Why the cell table carries its own size: the terrain editor's inspector writes the requested
// size (m_grid_width, m_grid_height) every time it is drawn, so the requested size and the size
// of the cells allocated can differ. Every walk over the cells (scan, drawing, freeing) uses the
// table's own rows and columns, so a changed request never reads or frees outside the table; a
// new size takes effect only through allocate_cells.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <list>
#include <set>
#include <vector>

class Object;

namespace Pathfinding
{
// A search node: one per cell. compare_to orders nodes for a max-heap of the best candidates.
class Node
{
public:
    virtual ~Node() = default;
    // (other.g + other.h) - (g + h), or on a tie other.h - h: the node with the smaller total cost
    // (then the smaller h) compares greater.
    virtual float compare_to(const Node& other) const;
    // The same row and column.
    virtual bool equals(const Node& other) const;

    int m_heap_index = -1;
    int m_row = 0;
    int m_column = 0;
    const Node* m_parent = nullptr; // unused until a search exists
    float m_g = 0.0f;
    float m_h = 0.0f;
};
} // namespace Pathfinding

struct PathfindingGrid
{
    // Frees the current table and allocates m_grid_height rows of m_grid_width cells, all 0.
    void allocate_cells();
    // Frees the table.
    void free_cells();
    bool has_cells() const { return !m_cells.empty(); }
    // The allocated size (rows, columns of the table).
    int rows() const { return static_cast<int>(m_cells.size()); }
    int columns() const { return m_cells.empty() ? 0 : static_cast<int>(m_cells.front().size()); }

    int m_grid_width = 0;                  // requested cells along x
    int m_grid_height = 0;                 // requested cells along z
    std::vector<std::vector<int>> m_cells; // rows of cells: 1 walkable, 0 blocked; empty when freed
    float m_cell_size = 1.0f;              // cell edge in world units
    Object* m_terrain = nullptr;           // the object the grid is centred on (not owned)
};

struct Pathfinder
{
    std::vector<std::vector<Pathfinding::Node>> m_nodes; // one node per cell
    // The search containers, kept for a search that does not exist yet.
    std::vector<Pathfinding::Node*> m_open_heap;
    std::set<Pathfinding::Node*> m_closed_set;
    std::list<Pathfinding::Node*> m_path;
    bool m_flag_a = true;
    bool m_flag_b = true;
};

PathfindingGrid& pathfinding_grid();
Pathfinder& pathfinder();

// The world centre of cell (row, column): the terrain's world position plus
// (column·c - width·c/2 + c/2, 0, row·c - height·c/2 + c/2), with the requested width and height.
// The origin when there is no terrain object.
glm::vec3 grid_cell_to_world(const PathfindingGrid& grid, int row, int column);
// Rebuilds the node table when its size differs from the grid's requested size: row i, column k
// of the new table knows its place; the same size keeps the table.
void resize_pathfinding_grid(const PathfindingGrid& grid, Pathfinder& finder);
