// The level generator's passes on small tile maps: cells, merged colliders, doors, the biome
// pass's end, pausing, and welding the pieces into one level mesh.
#include "level_generation_fixture.h"

#include "engine/components/collider.h"
#include "engine/components/level_generator.h"
#include "engine/components/model.h"
#include "engine/components/palette_preservation.h"
#include "engine/components/rigidbody.h"
#include "engine/core/level.h"
#include "engine/level_data/level_obj.h"
#include "engine/level_generation/generate_all.h"
#include "engine/resources/mesh.h"
#include "game/components/level_change.h"
#include "support/report_capture.h"

#include <fstream>

namespace
{
// Eight corners of a unit cube but just three triangles, which between them use all eight corners.
// The weld tests count on this: one piece adds 8 positions, 1 texture coordinate and 3 faces.
const char* const cube_obj = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                             "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                             "vt 0 0\nvn 0 0 1\n"
                             "f 1/1/1 2/1/1 3/1/1\nf 5/1/1 6/1/1 7/1/1\nf 4/1/1 8/1/1 1/1/1\n";

// Puts a LevelGenerator on an object named "level", which the tests drive pass by pass or through
// begin_generation and update events. A cell's position is its index minus half the map size: cell
// (1, 1) of a 3 x 3 map stands at 1 - 1.5 = -0.5 in x and z.
class Generator : public LevelGenerationTest
{
protected:
    void SetUp() override
    {
        LevelGenerationTest::SetUp();
        // Ground, wall, outer corner and inner corner pieces, each its own file.
        for (const char* name : {"ground.obj", "wall.obj", "corner_out.obj", "corner_in.obj"})
        {
            m_tree.write(std::string("resources/meshes/") + name, cube_obj);
            m_resources.table<Mesh>().insert(name, "resources/meshes/", FileType::obj, true);
            // The order is a layout: ground at 0, wall at 1, outer corner at 2, inner corner at 3.
            // The two counts below must agree with it.
            data().m_ground_meshes.push_back(m_resources.get<Mesh>(name));
        }
        data().m_ground_count = 1;
        data().m_wall_count = 1;
        m_owner = add_object("level");
        m_generator = m_owner->add_component<LevelGenerator>();
    }

    // Replaces the map but leaves pieces, cell lists and colliders of an earlier map in place, so
    // a test that changes maps has to clear those itself.
    void use_map(const std::vector<std::string>& rows)
    {
        m_generator->m_texture = make_map(rows);
        m_generator->m_texture.m_map_name = "test";
    }
    // The bounds include map_height() and map_width() themselves; a 3 x 3 map still gives exactly
    // nine walls below. Cells are visited row by row from the left, the order in which
    // merge_cells_into_boxes is given its cells further down.
    void cells_pass()
    {
        for (int y = 0; y <= m_generator->map_height(); ++y)
            for (int x = 0; x <= m_generator->map_width(); ++x)
                m_generator->generate_cell(x, y);
    }
    // Looks at direct children only, so a door's trigger, which hangs under the door, is not found
    // here. Tests that destroy pieces run destroy_pending before they count.
    std::vector<Object*> children_named(const std::string& name) const
    {
        std::vector<Object*> found;
        for (Object* child : m_owner->m_children)
            if (child->m_name == name)
                found.push_back(child);
        return found;
    }
    // Needs a Collider on the owner, so call it after a pass that builds one. The reference is no
    // longer valid once that component is removed.
    const std::vector<Collider_Mesh>& shapes() const
    {
        return m_owner->get_component<Collider>()->m_colliders;
    }
    std::string mesh_of(const Object* object) const
    {
        const Model* model = object->get_component<Model>();
        return model != nullptr && model->m_mesh ? model->m_mesh->m_name : "";
    }

    Object* m_owner = nullptr;
    LevelGenerator* m_generator = nullptr;
};
} // namespace

TEST_F(Generator, OneGroundCellGetsAnInteriorPieceAtItsCentre)
{
    use_map({"G"});
    // A piece mesh with animations: the piece's model gets an animation list of that length.
    data().m_ground_meshes[0]->m_animations.resize(2);
    cells_pass();
    const std::vector<Object*> ground = children_named("Ground");
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0]->get_world_position(), glm::vec3(-0.5f, 0.0f, -0.5f));
    EXPECT_EQ(mesh_of(ground[0]), "ground.obj");
    EXPECT_EQ(ground[0]->get_component<Model>()->m_animations.size(), 2u);
    EXPECT_NE(ground[0]->get_component<PalettePreservation>(), nullptr);
    EXPECT_EQ(m_generator->m_ground_cells, (std::vector<LevelGenerator::Cell>{{0, 0}}));
}

TEST_F(Generator, WallsAreRaisedAndOnlyInnerWallsAreListed)
{
    use_map({"WWW", "WWW", "WWW"});
    cells_pass();
    const std::vector<Object*> walls = children_named("Wall");
    ASSERT_EQ(walls.size(), 9u);
    for (Object* wall : walls)
    {
        // A unit cube scaled to height 2 and lifted by 1 stands on y = 0 and reaches y = 2.
        EXPECT_EQ(wall->get_world_position().y, 1.0f);
        EXPECT_EQ(wall->get_world_scale(), glm::vec3(1.0f, 2.0f, 1.0f));
    }
    EXPECT_EQ(m_generator->m_wall_cells, (std::vector<LevelGenerator::Cell>{{1, 1}}));
    // The corner cells of the block are outer corners turned towards the open outside? No: the
    // outside counts as solid, so every wall of a solid block is an interior piece.
    for (Object* wall : walls)
        EXPECT_EQ(mesh_of(wall), "ground.obj");
}

TEST_F(Generator, MeshPropsAreScatteredWithinHalfACellOfTheCentre)
{
    use_map({"GGG", "GGG", "GGG"});
    TileData& ground = data().m_tiles[0];
    ground.m_props.resize(1);
    ground.m_props[0].m_archetype_bool = false;
    ground.m_props[0].m_mesh = m_resources.get<Mesh>("wall.obj");
    ground.m_num_props = 3;
    ground.m_rand_pos = true;
    ground.m_y_offset = 0.25f;
    // A single cell is generated, so the three props below are all its own. Its centre is at -0.5,
    // which lets x and z range from -1 to 0.
    m_generator->generate_cell(1, 1);
    std::vector<Object*> props;
    for (Object* child : m_owner->m_children)
        if (child->m_name == "object")
            props.push_back(child);
    ASSERT_EQ(props.size(), 3u);
    for (Object* prop : props)
    {
        const glm::vec3 p = prop->get_world_position();
        EXPECT_LE(std::abs(p.x - (-0.5f)), 0.5f);
        EXPECT_LE(std::abs(p.z - (-0.5f)), 0.5f);
        EXPECT_EQ(p.y, 0.25f);
        EXPECT_EQ(mesh_of(prop), "wall.obj");
    }
}

TEST_F(Generator, CollidersCatchFallsBorderTheMapAndMergeCellsIntoBoxes)
{
    use_map({"...", ".G.", "..."});
    cells_pass();
    m_generator->build_level_colliders();
    ASSERT_EQ(shapes().size(), 6u);
    EXPECT_EQ(shapes()[0].m_group, static_cast<int>(CollisionGroup::player_fall));
    // The fall volume reaches one unit past the 3 x 3 map on each side, giving 5 x 5. Centred at
    // -11 with height 20 it spans y = -21 to -1, so its top meets the underside of the ground box,
    // which spans -1 to 0.
    EXPECT_EQ(shapes()[0].m_offset, glm::vec3(0.0f, -11.0f, 0.0f));
    EXPECT_EQ(shapes()[0].m_scale, glm::vec3(5.0f, 20.0f, 5.0f));
    EXPECT_EQ(shapes()[1].m_scale, glm::vec3(1.0f, 100.0f, 1.0f));
    EXPECT_EQ(shapes()[5].m_offset, glm::vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(shapes()[5].m_scale, glm::vec3(1.0f));
    EXPECT_FALSE(m_owner->get_component<Rigidbody>()->m_dynamic);
    EXPECT_EQ(m_scene->m_static_colliders, std::vector<Collider*>{m_owner->get_component<Collider>()});
}

TEST_F(Generator, RunsOfCellsBecomeRectangles)
{
    using Cells = std::vector<LevelGenerator::Cell>;
    struct Case
    {
        Cells cells;
        std::vector<std::pair<glm::vec3, glm::vec3>> boxes; // offset, scale
    } cases[] = {
        {{{2, 0}, {2, 1}}, {{{-3.0f, 0.0f, -4.5f}, {1.0f, 1.0f, 2.0f}}}},
        // (7, 0) and (7, 1) are adjacent, so the run goes on into the next row.
        {{{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {7, 1}, {8, 1}, {9, 1}},
         {{{1.0f, 0.0f, -4.5f}, {7.0f, 1.0f, 2.0f}}}},
        // Rows with the same extent are joined; a gap row ends the joining.
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 3}},
         {{{-4.5f, 0.0f, -4.5f}, {2.0f, 1.0f, 2.0f}}, {{-5.0f, 0.0f, -2.0f}, {1.0f, 1.0f, 1.0f}}}},
    };
    // Half of this 10 x 10 map is 5, which gives the offsets: cells (2, 0) and (2, 1) lie at x = 2
    // - 5 = -3 and at z = -5 and -4, so their box is centred on z = -4.5. The run from x = 3 to 9
    // over two rows becomes a 7 x 2 box centred at 6 - 5 = 1, which covers more than its eight
    // cells.
    use_map(std::vector<std::string>(10, "GGGGGGGGGG"));
    for (const Case& c : cases)
    {
        // Removing the collider makes each case start without boxes. The callback receives a box
        // by reference and could adjust it; doing nothing leaves y at 0 and the height at 1.
        m_owner->remove_component<Collider>();
        m_generator->merge_cells_into_boxes(c.cells, [](Collider_Mesh&) {});
        ASSERT_EQ(shapes().size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
        {
            EXPECT_EQ(shapes()[i].m_offset, c.boxes[i].first) << i;
            EXPECT_EQ(shapes()[i].m_scale, c.boxes[i].second) << i;
        }
    }
}

TEST_F(Generator, HoleCellsBlockEnemiesWithTallBoxes)
{
    use_map({"GH", "GG"});
    cells_pass();
    m_generator->build_level_colliders();
    // The hole's box comes last in the list. Cell (1, 0) of a 2 x 2 map lies at x = 0, z = -1, and
    // a height of 100 centred on y = 50 starts at floor level.
    const Collider_Mesh& hole = shapes().back();
    EXPECT_EQ(hole.m_group, static_cast<int>(CollisionGroup::enemy_wall));
    EXPECT_EQ(hole.m_offset, glm::vec3(0.0f, 50.0f, -1.0f));
    EXPECT_EQ(hole.m_scale, glm::vec3(1.0f, 100.0f, 1.0f));
}

TEST_F(Generator, DoorBlocksTakeTheTargetsInOrder)
{
    for (const char* name : {"a.level", "b.level"})
    {
        m_tree.write(std::string("resources/levels/") + name, "{}");
        m_resources.table<Level>().insert(name, "resources/levels/", FileType::level, true);
    }
    ReportCapture capture; // a one-cell door has a flat trigger: nothing may turn into NaN under it
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        // One target is used up per block of door cells, not per door: a block with walls on two
        // sides makes two doors to the same level, and a block beside Wall2 makes none but still
        // moves on to the next target.
        std::vector<const char*> targets;
        std::vector<int> door_sides; // per door made, by the yaw of its marker
        std::vector<std::string> door_targets;
    } cases[] = {
        {"one cell, wall on the left", {"WDG"}, {"a.level"}, {0}, {"a.level"}},
        {"a 3 x 2 block is one door", {"WDDDG", "WDDDG"}, {"a.level", "b.level"}, {0}, {"a.level"}},
        {"walls on two sides: two doors, one target",
         {"WWW", "WDG"},
         {"a.level", "b.level"},
         {0, 1},
         {"a.level", "a.level"}},
        {"three blocks, two targets", {"WDGWDGWDG"}, {"a.level", "b.level"}, {0, 0}, {"a.level", "b.level"}},
        {"a Wall2 neighbour uses the target and makes no door",
         {"2DGWDG"},
         {"a.level", "b.level"},
         {0},
         {"b.level"}},
    };
    for (const Case& c : cases)
    {
        // Doors of the previous case have to be gone before new ones are counted; destroy_pending
        // completes the removal that destroy_children starts.
        m_owner->destroy_children();
        m_scene->m_object_manager->destroy_pending();
        use_map(c.rows);
        m_generator->m_doors.clear();
        for (const char* target : c.targets)
            m_generator->m_doors.push_back(m_resources.get<Level>(target));
        // No cells pass has run here, so this call has to find the door cells from the map itself.
        m_generator->build_doors();
        EXPECT_TRUE(m_generator->m_doors_done);
        const std::vector<Object*> doors = children_named("Door");
        ASSERT_EQ(doors.size(), c.door_targets.size()) << c.what;
        for (std::size_t i = 0; i < doors.size(); ++i)
        {
            Object* trigger = doors[i]->m_children.empty() ? nullptr : doors[i]->m_children.front();
            ASSERT_NE(trigger, nullptr);
            EXPECT_EQ(trigger->m_name, "level_changer");
            const LevelChange* change = trigger->get_component<LevelChange>();
            ASSERT_NE(change, nullptr) << c.what;
            EXPECT_EQ(change->m_next_level->m_name, c.door_targets[i]) << c.what;
            EXPECT_TRUE(trigger->get_component<Collider>()->m_colliders.front().m_ghost);
        }
        EXPECT_TRUE(m_generator->m_door_cells.empty());
    }
    // The single-cell door: a trigger of scale (0, 4, 1.5) centred on the cell, 20 frame parts.
    m_owner->destroy_children();
    m_scene->m_object_manager->destroy_pending();
    use_map({"WDG"});
    m_generator->m_doors = {m_resources.get<Level>("a.level")};
    m_generator->build_doors();
    const std::vector<Object*> doors = children_named("Door");
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0]->get_world_position(), glm::vec3(-0.5f, 0.0f, -0.5f));
    EXPECT_EQ(doors[0]->m_children.front()->m_scale, glm::vec3(0.0f, 4.0f, 1.5f));
    EXPECT_EQ(children_named("door_part").size(), 17u);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
}

TEST_F(Generator, GenerationWithoutAnySpeedLimitEndsInOneEventEvenWithoutRoomForProps)
{
    use_map({"WWWW", "WGGW", "WGDW", "WWWW"});
    // A speed of 0 lifts the limit on the work done per event, so the single update below has to
    // run through all the passes and end by itself.
    m_generator->m_speed = 0;
    // A biome whose only prop is too large for the band: the coverage can never be reached.
    data().m_biomes.resize(1);
    data().m_biomes[0].m_props.resize(1);
    data().m_biomes[0].m_props[0].m_collider_ratio = 100.0f;
    m_generator->m_density = 0.2f;
    m_generator->begin_generation();
    EXPECT_EQ(m_generator->m_density, 0.05f);
    EXPECT_EQ(m_generator->m_biomedistance, 10u);
    ReportCapture capture;
    m_generator->on_logic_update_editor(LogicUpdateEditor{});
    EXPECT_FALSE(m_generator->m_generating);
    EXPECT_TRUE(m_generator->m_cells_done && m_generator->m_colliders_done && m_generator->m_props_done &&
                m_generator->m_doors_done);
    // Giving up on the props is reported once and still counts as finishing that pass; otherwise
    // an unlimited run would never end.
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_NE(capture.texts()[0].find("Biome props stopped"), std::string::npos);
    EXPECT_EQ(children_named("Ground").size(), 4u);     // door cells have ground too
    EXPECT_EQ(children_named("Wall").size(), 12u + 4u); // the map's walls and the four slabs
}

TEST_F(Generator, PauseDuringTheCellsPassSkipsTheRemainingCells)
{
    use_map({"GGGG", "GGGG"});
    // With a speed of 3 the first event makes three cells of the first row of four. Setting
    // m_cells_done then lets the next step go on to the colliders, which are built from the three
    // cells recorded so far.
    m_generator->m_speed = 3;
    m_generator->begin_generation();
    m_generator->on_logic_update_editor(LogicUpdateEditor{});
    m_generator->m_cells_done = true; // what "Pause" does in the cells pass
    m_generator->step();
    EXPECT_EQ(children_named("Ground").size(), 3u);
    // One box for the run of three cells, after the fall volume and the borders.
    EXPECT_EQ(shapes().size(), 6u);
    EXPECT_EQ(shapes().back().m_scale, glm::vec3(3.0f, 1.0f, 1.0f));
}

TEST_F(Generator, WeldMergesThePiecesIntoTheLevelMeshFile)
{
    use_map({"GG"});
    cells_pass();
    ASSERT_EQ(children_named("Ground").size(), 2u);
    ReportCapture capture; // the new mesh cannot load without an OpenGL context here
    m_generator->weld("forest.level");
    m_scene->m_object_manager->destroy_pending();
    EXPECT_TRUE(children_named("Ground").empty());
    ObjMesh welded;
    ASSERT_TRUE(read_level_obj("resources/meshes/levelmesh_forest.obj", welded));
    ASSERT_EQ(welded.m_positions.size(), 16u);
    ASSERT_EQ(welded.m_faces.size(), 6u);
    // OBJ indices count from 1 through the whole file, so the second piece is shifted by what the
    // first added: position 1 + 8 = 9, texture coordinate 1 + 1 = 2. A face holds position,
    // texture coordinate and normal for each of three corners, which puts the positions at 0, 3
    // and 6.
    EXPECT_EQ(welded.m_faces[3][0], 9u); // the second cube's first corner
    EXPECT_EQ(welded.m_faces[3][1], 2u);
    for (const std::array<unsigned, 9>& face : welded.m_faces)
        for (int corner = 0; corner < 3; ++corner)
            EXPECT_LE(face[corner * 3], 16u);
    // Positions are moved into the owner's space: the pieces stand at x = -1 and x = 0.
    EXPECT_EQ(welded.m_positions[0].x, -1.5f);
    EXPECT_EQ(welded.m_positions[8].x, -0.5f);
    const Model* model = m_owner->get_component<Model>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->m_mesh);
    EXPECT_EQ(model->m_mesh->m_name, "levelmesh_forest.obj");
    EXPECT_TRUE(model->m_visible);
    EXPECT_NE(m_owner->get_component<PalettePreservation>(), nullptr);
}

TEST_F(Generator, BiomePropsStartAtTheirLargestScaleFromTheLastBiomeOfTheName)
{
    m_tree.make_folder("resources/archetypes");
    std::vector<ResourceHandler<Archetype>> archetypes;
    for (const char* name : {"earlier", "later"})
    {
        Object* model = add_object(name);
        archetypes.push_back(create_archetype(m_resources, std::string(name) + ".arch", model));
        model->destroy();
    }
    m_scene->m_object_manager->destroy_pending();
    data().m_biomes.resize(2);
    for (int i = 0; i < 2; ++i)
    {
        BiomeHandler& biome = data().m_biomes[i];
        biome.m_name = "Forest";
        biome.m_props.resize(1);
        biome.m_props[0].m_archetype = archetypes[i];
        biome.m_props[0].m_min_scale = 0.5f;
        biome.m_props[0].m_max_scale = 2.0f;
        biome.m_props[0].m_collider_ratio = 0.1f;
    }
    use_map({"WWWW", "WWWW", "WWWW", "WWWW"}); // walls leave the map open for props
    m_generator->m_biomedistance = 3;
    Object* first = nullptr;
    // One attempt may place nothing, so it is repeated up to 200 times and stops at the first
    // prop. That leaves one prop and one circle to check.
    for (int attempt = 0; attempt < 200 && first == nullptr; ++attempt)
    {
        m_generator->scatter_biome_prop();
        for (Object* child : m_owner->m_children)
            if (child->m_name == "earlier" || child->m_name == "later")
                first = child;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "later");
    EXPECT_FLOAT_EQ(first->get_world_scale().x, 2.0f);
    // The four slabs extend the floor by the band on every side.
    EXPECT_EQ(children_named("Wall").size(), 4u);
    // The circle's radius is the collider ratio times the scale in use: 0.1 * 2 = 0.2.
    ASSERT_EQ(m_generator->m_buffers.m_circles.size(), 1u);
    EXPECT_FLOAT_EQ(m_generator->m_buffers.m_circles[0].m_radius, 0.2f);
    // A circle that touches an obstacle box exactly still fits; one that reaches into it does not.
    m_generator->m_buffers.m_obstacles = {{glm::vec3(0.0f), glm::vec3(2.0f)}};
    // The box of size 2 ends at 1. A circle around x = 30 with radius 29 reaches 1 and just
    // touches it; the one around z = 30 with radius 29.5 reaches 0.5, inside the box.
    EXPECT_TRUE(m_generator->fits({{30.0f, 0.0f, 0.0f}, 29.0f}));
    // With no stored circles, only the box can turn down the next one. The list being empty
    // afterwards shows that a rejected circle is not recorded.
    m_generator->m_buffers.m_circles.clear();
    EXPECT_FALSE(m_generator->fits({{0.0f, 0.0f, 30.0f}, 29.5f}));
    EXPECT_TRUE(m_generator->m_buffers.m_circles.empty());
}

TEST_F(Generator, GenerateAndWeldAllLevelsBuildsEveryCachedLevelToItsMesh)
{
    m_tree.write("resources/levels/forest.level", "{}");
    m_resources.table<Level>().insert("forest.level", "resources/levels/", FileType::level, true);
    use_map({"GG", "GG"});
    m_generator->m_speed = 5; // several events per level
    EngineState& engine = engine_state();
    // The map holds a plain pointer to a scene that the fixture owns, so the entry is cleared
    // right after the run, before TearDown releases the scene.
    engine.m_level_scenes.emplace(m_resources.get<Level>("forest.level"), m_scene.get());
    ReportCapture capture;
    generate_and_weld_all_levels(engine);
    engine.m_level_scenes.clear();
    EXPECT_FALSE(m_generator->m_generating);
    // Other reports are allowed here, such as those about the new mesh; the test fails only on a
    // level whose generation did not finish.
    for (const std::string& text : capture.texts())
        EXPECT_EQ(text.find("did not finish"), std::string::npos) << text;
    ObjMesh welded;
    ASSERT_TRUE(read_level_obj("resources/meshes/levelmesh_forest.obj", welded));
    // The four slabs round the 2 x 2 cells span the mesh across; the ground pieces (unit cubes
    // round y = 0) reach below the slabs.
    ASSERT_FALSE(welded.m_positions.empty());
    glm::vec3 low = welded.m_positions.front();
    glm::vec3 high = low;
    for (const glm::vec3& p : welded.m_positions)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The cells at -1 and 0 cover -1.5 to 0.5, and ten units more on each side lead to -11.5 and,
    // in z, to 10.5; in x the slabs end half a unit further out. The top at 2 comes from the
    // slabs.
    EXPECT_EQ(low, glm::vec3(-11.5f, -0.5f, -11.5f));
    EXPECT_EQ(high, glm::vec3(11.0f, 2.0f, 10.5f));
    EXPECT_GE(welded.m_faces.size(), 4u * 3u + 4u * 3u);
    ASSERT_NE(m_owner->get_component<Model>(), nullptr);
    EXPECT_EQ(m_owner->get_component<Model>()->m_mesh->m_name, "levelmesh_forest.obj");
    // The pieces are gone; the collider shapes stay on the owner.
    EXPECT_TRUE(children_named("Ground").empty());
    EXPECT_GE(m_owner->get_component<Collider>()->m_colliders.size(), 6u);
}

TEST_F(Generator, PaletteFollowsTheStyleOnlyInLevelsWithAGenerator)
{
    for (const char* name : {"spring.png", "autumn.png"})
    {
        m_resources.table<Texture>().insert(name, "resources/textures/", FileType::png, true);
        data().m_palettes.push_back(m_resources.get<Texture>(name));
    }
    EngineState& engine = engine_state();
    // TearDown resets the level-generation data but not the session properties, so the style is
    // saved here and put back at the end.
    const Season style = engine.m_session_properties.m_style;
    engine.m_session_properties.m_style = Season::autumn;
    struct Case
    {
        // With a generator the autumn style selects the second palette in the list; without one
        // the style is ignored and the first palette is used.
        bool with_generator;
        const char* expected;
    } cases[] = {{true, "autumn.png"}, {false, "spring.png"}};
    for (const Case& c : cases)
    {
        ScenePtr scene = make_scene();
        if (c.with_generator)
            scene->m_object_manager->create_object()->add_component<LevelGenerator>();
        Object* piece = scene->m_object_manager->create_object();
        // Adding this component also brings the Model that is checked next, with its one material.
        // The generator is added earlier so that it is already in the scene when the palette is
        // chosen.
        piece->add_component<PalettePreservation>();
        const Model* model = piece->get_component<Model>();
        ASSERT_EQ(model->m_materials.size(), 1u);
        ASSERT_TRUE(model->m_materials[0].m_diffuse);
        EXPECT_EQ(model->m_materials[0].m_diffuse->m_name, c.expected);
    }
    engine.m_session_properties.m_style = style;
}
