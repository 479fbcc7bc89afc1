// The pathfinding grid: the cell-to-world mapping, the node table and the node order.
#include "level_generation_fixture.h"

#include "engine/level_data/pathfinding.h"

namespace
{
class Pathfinding_ : public LevelGenerationTest
{
protected:
    void TearDown() override
    {
        pathfinding_grid() = PathfindingGrid();
        pathfinder().m_nodes.clear();
        LevelGenerationTest::TearDown();
    }
};
} // namespace

TEST_F(Pathfinding_, CellsAreCentredOnTheTerrainObject)
{
    Object* terrain = add_object();
    terrain->m_position = {10.0f, 0.0f, 5.0f};
    terrain->invalidate_transform();
    PathfindingGrid& grid = pathfinding_grid();
    grid.m_grid_width = 4;
    grid.m_grid_height = 2;
    grid.m_terrain = terrain;
    EXPECT_EQ(grid_cell_to_world(grid, 0, 0), glm::vec3(8.5f, 0.0f, 4.5f));
    EXPECT_EQ(grid_cell_to_world(grid, 1, 3), glm::vec3(11.5f, 0.0f, 5.5f));
}

TEST_F(Pathfinding_, NodeTableKnowsItsPlacesAndIsKeptAtTheSameSize)
{
    PathfindingGrid& grid = pathfinding_grid();
    grid.m_grid_width = 3;
    grid.m_grid_height = 2;
    Pathfinder& finder = pathfinder();
    resize_pathfinding_grid(grid, finder);
    ASSERT_EQ(finder.m_nodes.size(), 2u);
    ASSERT_EQ(finder.m_nodes[1].size(), 3u);
    EXPECT_EQ(finder.m_nodes[1][2].m_row, 1);
    EXPECT_EQ(finder.m_nodes[1][2].m_column, 2);
    EXPECT_EQ(finder.m_nodes[1][2].m_heap_index, -1);
    finder.m_nodes[0][0].m_g = 7.0f;
    resize_pathfinding_grid(grid, finder);
    EXPECT_EQ(finder.m_nodes[0][0].m_g, 7.0f);
    grid.m_grid_width = 4;
    resize_pathfinding_grid(grid, finder);
    EXPECT_EQ(finder.m_nodes[0].size(), 4u);
    EXPECT_EQ(finder.m_nodes[0][0].m_g, 0.0f);
}

TEST_F(Pathfinding_, NodeWithTheSmallerTotalThenTheSmallerHComparesGreater)
{
    Pathfinding::Node a;
    Pathfinding::Node b;
    a.m_g = 3.0f;
    a.m_h = 2.0f;
    b.m_g = 2.0f;
    b.m_h = 3.0f;
    EXPECT_GT(a.compare_to(b), 0.0f);
    EXPECT_LT(b.compare_to(a), 0.0f);
    b.m_g = 10.0f;
    EXPECT_GT(a.compare_to(b), 0.0f);
    EXPECT_TRUE(a.equals(b));
    b.m_column = 1;
    EXPECT_FALSE(a.equals(b));
}
