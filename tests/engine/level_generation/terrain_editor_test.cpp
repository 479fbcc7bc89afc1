// The terrain editor: the grid filled from the static colliders, and its drawing.
#include "level_generation_fixture.h"

#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/components/terrain_editor.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/level_data/pathfinding.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
class Terrain : public LevelGenerationTest
{
protected:
    void TearDown() override
    {
        pathfinding_grid() = PathfindingGrid();
        pathfinder().m_nodes.clear();
        LevelGenerationTest::TearDown();
    }
    // A static unit box at position.
    Object* add_static_box(const glm::vec3& position)
    {
        Object* box = add_object("box");
        box->m_position = position;
        box->invalidate_transform();
        box->add_component<Rigidbody>()->set_dynamic(false);
        box->add_component<Collider>();
        return box;
    }
};
} // namespace

TEST_F(Terrain, StaticBoxOnTheCentreBlocksOnlyTheCentreCell)
{
    add_static_box({0.0f, 0.0f, 0.0f});
    Object* terrain = add_object("terrain");
    // A collider on the terrain's own object never blocks.
    terrain->add_component<Rigidbody>()->set_dynamic(false);
    terrain->add_component<Collider>()->m_colliders.front().m_scale = glm::vec3(10.0f);
    TerrainEditor* editor = terrain->add_component<TerrainEditor>();
    editor->m_width = 3;
    editor->m_height = 3;
    editor->enter_scene();
    const PathfindingGrid& grid = pathfinding_grid();
    ASSERT_EQ(grid.rows(), 3);
    ASSERT_EQ(grid.columns(), 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(grid.m_cells[row][column], row == 1 && column == 1 ? 0 : 1) << row << "," << column;
    EXPECT_EQ(pathfinder().m_nodes.size(), 3u);
}

TEST_F(Terrain, CellsAreBlockedOnlyWhereAShapeReallyTouchesThem)
{
    // Shapes whose world-axis bounds reach the corner cells around them, which the shapes
    // themselves do not touch: a ball of radius 0.6, and a unit box turned by 45 degrees about
    // the vertical (a diamond reaching 0.71 along the axes).
    Object* ball = add_static_box({0.0f, 0.0f, 0.0f});
    Collider_Mesh& sphere = ball->get_component<Collider>()->m_colliders.front();
    sphere.m_type = Collider_Mesh::sphere;
    sphere.m_scale = glm::vec3(1.2f);
    Object* turned = add_static_box({0.0f, 0.0f, 3.0f});
    turned->m_rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    turned->invalidate_transform();
    Object* terrain = add_object("terrain");
    terrain->m_position = {0.0f, 0.0f, 1.5f};
    terrain->invalidate_transform();
    TerrainEditor* editor = terrain->add_component<TerrainEditor>();
    editor->m_width = 3;
    editor->m_height = 4;
    editor->enter_scene();
    // Rows at z = 0 to 3, columns at x = -1 to 1: each shape blocks its own row and the middle
    // cell next to it, never a corner cell.
    const int expected[4][3] = {{0, 0, 0}, {1, 0, 1}, {1, 0, 1}, {0, 0, 0}};
    const PathfindingGrid& grid = pathfinding_grid();
    ASSERT_EQ(grid.rows(), 4);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(grid.m_cells[row][column], expected[row][column]) << row << "," << column;
}

TEST_F(Terrain, ChangedSizeAfterAllocationNeverReachesPastTheCells)
{
    Object* terrain = add_object("terrain");
    TerrainEditor* editor = terrain->add_component<TerrainEditor>();
    editor->m_width = 2;
    editor->m_height = 2;
    editor->enter_scene();
    // The inspector writes a larger size every frame; scanning and drawing keep to the cells made.
    pathfinding_grid().m_grid_width = 50;
    pathfinding_grid().m_grid_height = 50;
    editor->set_walls_by_collision();
    editor->m_draw_terrain = true;
    std::vector<DebugBox>& queued = engine_state().m_graphics.m_debug_boxes;
    queued.clear();
    editor->on_logic_update_editor(LogicUpdateEditor{});
    EXPECT_EQ(editor->m_drawing.m_boxes.size(), 4u);
    for (const TerrainDrawing::Box& box : editor->m_drawing.m_boxes)
        EXPECT_EQ(box.m_colour, glm::vec4(0.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // The cells go on the renderer's debug boxes for the frame.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].m_position, editor->m_drawing.m_boxes[0].m_position);
    EXPECT_EQ(queued[0].m_color, editor->m_drawing.m_boxes[0].m_colour);
    queued.clear();
    // After "Destroy" the outline and every requested cell are black.
    pathfinding_grid().free_cells();
    pathfinding_grid().m_grid_width = 3;
    pathfinding_grid().m_grid_height = 2;
    editor->on_logic_update_editor(LogicUpdateEditor{});
    EXPECT_EQ(editor->m_drawing.m_boxes.size(), 6u);
    for (const TerrainDrawing::Box& box : editor->m_drawing.m_boxes)
        EXPECT_EQ(box.m_colour, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(editor->m_drawing.m_outline_colour, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(editor->m_drawing.m_outline.size(), 4u);
}

TEST_F(Terrain, TheGridOutlivesItsTerrainObjectWithoutReferringToIt)
{
    Object* terrain = add_object("terrain");
    TerrainEditor* editor = terrain->add_component<TerrainEditor>();
    editor->m_width = 2;
    editor->m_height = 2;
    editor->enter_scene();
    ASSERT_EQ(pathfinding_grid().m_terrain, terrain);
    terrain->destroy();
    m_scene->m_object_manager->destroy_pending();
    EXPECT_EQ(pathfinding_grid().m_terrain, nullptr);
    EXPECT_EQ(pathfinding_grid().rows(), 2);
    // Another editor drawing the grid finds no terrain to place it on, and draws nothing.
    TerrainEditor* other = add_object("other")->add_component<TerrainEditor>();
    other->m_draw_terrain = true;
    other->on_logic_update_editor(LogicUpdateEditor{});
    EXPECT_TRUE(other->m_drawing.m_boxes.empty());
    EXPECT_TRUE(other->m_drawing.m_outline.empty());
}
