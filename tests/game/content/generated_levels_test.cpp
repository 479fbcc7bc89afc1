// The generated levels of "Forest.session_data", opened as the game opens them, in a real window.
//
// Their sources (master.biome, the tile maps, the prop archetypes and the levels holding their
// LevelGenerator) are written by tools/content/generated_levels_writer.cpp, from the pieces and
// palettes that scripts/make_level_meshes.py writes. The editor command "Generate & Weld all
// Levels" then generates every level of the session, welds each into its "levelmesh_<level>.obj"
// and saves the session; `scripts/make_content.sh levels` runs it. The tests open what is
// committed.
#include "tools/content/generated_levels_writer.h"

#include "engine/audio/audio_fixtures.h"
#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/level_generator.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/editor/editor.h"
#include "engine/level_data/biome_data.h"
#include "engine/level_data/level_obj.h"
#include "engine/physics/ray.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/resource_manager.h"
#include "game/components/camera_logic.h"
#include "game/components/enemy_life.h"
#include "game/components/falling_tile.h"
#include "game/components/level_change.h"
#include "game/components/player.h"
#include "game/components/session_changer.h"
#include "game/core/game.h"
#include "support/report_capture.h"
#include "support/small_window.h"
#include "support/source_root.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;

// A small window with its OpenGL context, the repository as the working folder (the tile maps and
// the master biome file are read from "resources/" there), the master biome data read as the
// program reads it, and the Forest session opened.
class GeneratedLevelsTest : public SmallWindowTest
{
protected:
    void SetUp() override
    {
        SmallWindowTest::SetUp();
        if (!window_open())
            return;
        init_font_library();
        m_previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(repository);
        m_engine.m_resources.scan_resources();
        m_previous_manager = set_current_resource_manager(&m_engine.m_resources);
        m_saved_max_ammo = game_record().m_max_ammo;
    }
    void TearDown() override
    {
        if (!window_open())
            return;
        delete_all_scenes(m_engine);
        engine_state().m_level_generation = LevelGenerationData();
        engine_state().m_current_scene = nullptr;
        engine_state().m_current_level.clear();
        game_record().m_max_ammo = m_saved_max_ammo;
        set_current_resource_manager(m_previous_manager);
        std::filesystem::current_path(m_previous_folder);
        shutdown_font_library();
        SmallWindowTest::TearDown();
    }

    // The master biome file into the engine's generation data, then the session, as the
    // program's start-up and run loop do.
    void open_forest_session()
    {
        load_master_biome_json();
        reload_level_generation_data(engine_state().m_level_generation);
        m_engine.m_pending_session = m_engine.m_resources.get<SessionDataResource>(forest_session_name);
        ASSERT_TRUE(m_engine.m_pending_session);
        load_session(m_engine);
        ASSERT_EQ(m_engine.m_level_scenes.size(), 3u);
    }
    Scene* scene_of(const char* level) { return m_engine.find_scene(m_engine.m_resources.get<Level>(level)); }
    // Starts the scene of level as entering the level does.
    void enter(const char* level)
    {
        m_engine.m_current_level = m_engine.m_resources.get<Level>(level);
        m_engine.m_current_scene = scene_of(level);
        engine_state().m_current_scene = m_engine.m_current_scene;
        engine_state().m_current_level = m_engine.m_current_level;
        m_engine.m_current_scene->start();
    }

    SilentAudio m_audio;
    EngineState m_engine{(repository / "resources").string()};
    std::filesystem::path m_previous_folder;
    ResourceManager* m_previous_manager = nullptr;
    unsigned m_saved_max_ammo = 0;
};

Object* generator_owner(Scene& scene)
{
    Object* owner = scene.m_object_manager->find_by_name("level");
    return owner != nullptr && owner->get_component<LevelGenerator>() != nullptr ? owner : nullptr;
}

// The doors the generator made: each "Door" child of the level's owner, with its trigger.
std::vector<Object*> triggers_of(Object& owner)
{
    std::vector<Object*> triggers;
    for (Object* child : owner.m_children)
        if (child->m_name == "Door")
            for (Object* part : child->m_children)
                if (part->m_name == "level_changer")
                    triggers.push_back(part);
    return triggers;
}

using Cell = std::pair<int, int>;

// A shortest walk over cells that carry the player (a tile that is no wall, with ground or a
// falling tile) from start to a "LevelChange" cell, steps to the four neighbours; empty when
// there is none.
std::vector<Cell> walk_to_door(const LevelGenerator& generator, Cell start)
{
    auto walkable = [&](Cell c)
    {
        const TileData* tile = generator.tile_at(c.first, c.second);
        return tile != nullptr && !tile->is_wall() && (tile->m_ground || tile->m_name == "Falling Tile");
    };
    std::map<Cell, Cell> came_from{{start, start}};
    std::deque<Cell> open{start};
    while (!open.empty() && walkable(start))
    {
        const Cell cell = open.front();
        open.pop_front();
        if (generator.tile_at(cell.first, cell.second)->m_name == "LevelChange")
        {
            std::vector<Cell> path{cell};
            for (Cell at = cell; at != start; at = came_from[at])
                path.push_back(came_from[at]);
            return path;
        }
        for (const Cell& step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
        {
            const Cell next{cell.first + step.first, cell.second + step.second};
            if (walkable(next) && came_from.emplace(next, cell).second)
                open.push_back(next);
        }
    }
    return {};
}

// The height at which a ray down through (x, z) first meets a solid shape of the scene that the
// walking player stands on (not a ghost, not a hole's enemy wall, not a pick-up, not the player's
// own); NaN when it meets none within 10 units.
float floor_height(Scene& scene, float x, float z)
{
    const Ray ray = make_ray({x, 3.0f, z}, {x, -7.0f, z});
    float nearest = ray.m_length;
    bool found = false;
    for (const auto& [id, object] : scene.m_object_manager->objects())
    {
        const Collider* collider = object->get_component<Collider>();
        // Pick-ups lying on the floor are no floor.
        if (collider == nullptr || object->get_component<Player>() != nullptr ||
            object->get_component<EnemyLife>() != nullptr ||
            collider->m_collision_group == CollisionGroup::drop)
            continue;
        for (const Collider_Mesh& shape : collider->m_colliders)
        {
            if (shape.m_ghost || shape.m_group == static_cast<int>(CollisionGroup::enemy_wall))
                continue;
            const RayHit hit = ray_test_shape(ray, shape);
            if (hit.m_hit && hit.m_distance < nearest)
            {
                nearest = hit.m_distance;
                found = true;
            }
        }
    }
    return found ? 3.0f - nearest : std::nanf("");
}

// The numbers of each "vt" line of an OBJ file.
std::vector<int> texcoord_widths(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<int> widths;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("vt ", 0) == 0)
        {
            std::istringstream numbers(line.substr(3));
            int count = 0;
            for (float value; numbers >> value;)
                ++count;
            widths.push_back(count);
        }
    return widths;
}
} // namespace

TEST_F(GeneratedLevelsTest, TheMasterBiomeHoldsTheBiomesTilesPiecesAndPalettes)
{
    ReportCapture capture;
    load_master_biome_json();
    LevelGenerationData& data = engine_state().m_level_generation;
    reload_level_generation_data(data);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});

    ASSERT_GE(data.m_biomes.size(), 3u);
    for (const BiomeHandler& biome : data.m_biomes)
    {
        EXPECT_FALSE(biome.m_props.empty()) << biome.m_name;
        for (const BiomeProp& prop : biome.m_props)
            EXPECT_TRUE(prop.m_archetype) << biome.m_name << " " << prop.m_name;
    }
    EXPECT_EQ(data.m_biomes[2].m_name, "Front");
    std::set<std::string> tiles;
    for (const TileData& tile : data.m_tiles)
    {
        tiles.insert(tile.m_name);
        for (const BiomeProp& prop : tile.m_props)
            EXPECT_TRUE(prop.m_archetype) << tile.m_name;
    }
    for (const char* name :
         {"Ground", "Wall", "Wall2", "LevelChange", "Hole", "Mud", "Ice", "Thorns", "Falling Tile", "slabs"})
        EXPECT_EQ(tiles.count(name), 1u) << name;

    // Ground pieces, edge pieces and the two corners, each its own mesh.
    ASSERT_GE(data.m_ground_count, 1);
    ASSERT_GE(data.m_wall_count, 1);
    ASSERT_EQ(data.m_ground_meshes.size(),
              static_cast<std::size_t>(data.m_ground_count + data.m_wall_count + 2));
    std::set<std::string> pieces;
    for (const ResourceHandler<Mesh>& mesh : data.m_ground_meshes)
    {
        ASSERT_TRUE(mesh);
        pieces.insert(mesh->m_name);
        const std::vector<int> widths = texcoord_widths(mesh->m_path);
        EXPECT_FALSE(widths.empty()) << mesh->m_name;
        EXPECT_EQ(std::set<int>(widths.begin(), widths.end()), std::set<int>{3}) << mesh->m_name;
        ObjMesh read;
        EXPECT_TRUE(read_level_obj(mesh->m_path, read)) << mesh->m_name;
        EXPECT_FALSE(read.m_faces.empty()) << mesh->m_name;
        EXPECT_TRUE(mesh->is_loaded()) << mesh->m_name;
    }
    EXPECT_EQ(pieces.size(), data.m_ground_meshes.size());

    ASSERT_EQ(data.m_palettes.size(), 4u);
    for (const ResourceHandler<Texture>& palette : data.m_palettes)
    {
        ASSERT_TRUE(palette);
        EXPECT_TRUE(palette->is_loaded()) << palette->m_name;
    }
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
}

TEST_F(GeneratedLevelsTest, EveryForestLevelOpensGeneratedAndWeldedWithNothingReported)
{
    ReportCapture capture;
    open_forest_session();
    EXPECT_EQ(m_engine.get_current_level_name(), forest_level_names[0]);
    for (const char* name : forest_level_names)
    {
        SCOPED_TRACE(name);
        enter(name);
        Scene& scene = *m_engine.m_current_scene;
        ASSERT_NE(scene.m_player, nullptr);
        ASSERT_NE(scene.m_object_manager->m_camera_play, nullptr);
        EXPECT_EQ(game_record().m_max_ammo, forest_max_ammo);
        // The camera keeps to the tile map: it found the map's size on entering the scene.
        const CameraLogic* camera =
            scene.m_object_manager->m_camera_play->m_owner->get_component<CameraLogic>();
        ASSERT_NE(camera, nullptr);
        EXPECT_LT(camera->m_bounds_min.x, camera->m_bounds_max.x);
        EXPECT_LT(camera->m_bounds_min.y, camera->m_bounds_max.y);
        EXPECT_GE(scene.m_enemies.size(), 3u);
        for (Object* enemy : scene.m_enemies)
        {
            const EnemyLife* life = enemy->get_component<EnemyLife>();
            ASSERT_NE(life, nullptr);
            EXPECT_GT(life->m_drops.m_spawn_value, 0u);
            EXPECT_TRUE(life->m_drops.m_coin_archs[2]);
        }
        for (const char* object : {"HUD", "pausemenu"})
            EXPECT_NE(scene.m_object_manager->find_by_name(object), nullptr) << object;

        // The level mesh is the welded file, loaded; the generator's pieces went into it.
        Object* owner = generator_owner(scene);
        ASSERT_NE(owner, nullptr);
        const Model* model = owner->get_component<Model>();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->m_mesh);
        const std::string map_name = std::string(name).substr(0, std::string(name).find('.'));
        EXPECT_EQ(model->m_mesh->m_name, "levelmesh_" + map_name + ".obj");
        EXPECT_TRUE(model->m_mesh->is_loaded());
        EXPECT_FALSE(model->m_mesh->m_parts.empty());
        EXPECT_TRUE(model->m_visible);
        // What stays besides the mesh: the doors, the falling tiles and nothing else that welding
        // would have taken.
        int falling_tiles = 0;
        for (const Object* child : owner->m_children)
        {
            if (child->get_component<Falling_Tile>() != nullptr)
                ++falling_tiles;
            else
                EXPECT_EQ(child->m_name, "Door");
            EXPECT_FALSE(child->m_components.size() == 2 && child->get_component<Model>() != nullptr)
                << child->m_name;
        }
        if (map_name != "Forest_01")
        {
            EXPECT_GT(falling_tiles, 0);
        }
    }
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
}

TEST_F(GeneratedLevelsTest, EachLevelHasOneDoorToTheNextAndGroundFromTheStartToIt)
{
    open_forest_session();
    for (std::size_t i = 0; i < 3; ++i)
    {
        const char* name = forest_level_names[i];
        SCOPED_TRACE(name);
        enter(name);
        Scene& scene = *m_engine.m_current_scene;
        Object* owner = generator_owner(scene);
        ASSERT_NE(owner, nullptr);

        // One door, leading to the next level, and from the last level to the boss's session.
        const std::vector<Object*> triggers = triggers_of(*owner);
        ASSERT_EQ(triggers.size(), 1u);
        if (i + 1 < 3)
        {
            const LevelChange* change = triggers.front()->get_component<LevelChange>();
            ASSERT_NE(change, nullptr);
            ASSERT_TRUE(change->m_next_level);
            EXPECT_EQ(change->m_next_level->m_name, forest_level_names[i + 1]);
        }
        else
        {
            const SessionChanger* change = triggers.front()->get_component<SessionChanger>();
            ASSERT_NE(change, nullptr);
            ASSERT_TRUE(change->m_next_session);
            EXPECT_EQ(change->m_next_session->m_name, boss_session_name);
        }

        // The player starts on ground, from which a walk over ground and falling tiles reaches
        // the door's cells; every cell of it has a floor at the ground's height.
        const LevelGenerator& generator = *owner->get_component<LevelGenerator>();
        ASSERT_NE(scene.m_player, nullptr);
        const glm::vec3 start = scene.m_player->m_owner->get_world_position();
        const Cell start_cell{static_cast<int>(std::lround(start.x + generator.map_width() / 2.0f)),
                              static_cast<int>(std::lround(start.z + generator.map_height() / 2.0f))};
        const std::vector<Cell> path = walk_to_door(generator, start_cell);
        ASSERT_FALSE(path.empty());
        for (const Cell& cell : path)
        {
            const glm::vec3 centre = generator.cell_center(cell.first, cell.second);
            const float height = floor_height(scene, centre.x, centre.z);
            EXPECT_NEAR(height, 0.0f, 0.05f) << "cell " << cell.first << ", " << cell.second;
        }
        // The door's trigger stands over the last cell's block, five cells along the wall and
        // two across it.
        const glm::vec3 door = triggers.front()->get_world_position();
        const glm::vec3 end = generator.cell_center(path.front().first, path.front().second);
        EXPECT_LE(std::abs(door.x - end.x), 2.0f);
        EXPECT_LE(std::abs(door.z - end.z), 0.5f);
    }
}

// Every enemy of a forest level starts on a cell with ground that is no wall: none stands sunk in
// a hole's water, on a falling tile or in a wall.
TEST_F(GeneratedLevelsTest, EveryEnemyOfTheForestLevelsStartsOnGround)
{
    open_forest_session();
    for (const char* name : forest_level_names)
    {
        SCOPED_TRACE(name);
        enter(name);
        Scene& scene = *m_engine.m_current_scene;
        Object* owner = generator_owner(scene);
        ASSERT_NE(owner, nullptr);
        const LevelGenerator& generator = *owner->get_component<LevelGenerator>();
        ASSERT_FALSE(scene.m_enemies.empty());
        for (Object* enemy : scene.m_enemies)
        {
            const glm::vec3 at = enemy->get_world_position();
            const Cell cell{static_cast<int>(std::lround(at.x + generator.map_width() / 2.0f)),
                            static_cast<int>(std::lround(at.z + generator.map_height() / 2.0f))};
            const TileData* tile = generator.tile_at(cell.first, cell.second);
            ASSERT_NE(tile, nullptr) << enemy->m_name << " at cell " << cell.first << ", " << cell.second;
            EXPECT_TRUE(tile->m_ground && !tile->is_wall())
                << enemy->m_name << " stands on \"" << tile->m_name << "\" at cell " << cell.first << ", "
                << cell.second;
        }
    }
}

TEST_F(GeneratedLevelsTest, ThePlayerWalkingIntoEachDoorGoesToTheNextLevelAndLastToTheBoss)
{
    open_forest_session();
    const float saved_dt = delta_time;
    delta_time = 1.0f / 60.0f;
    game_record().start();
    m_engine.m_physics.m_collision_table = m_engine.m_physics.m_collision_table_res->get_table();
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(forest_level_names[i]);
        enter(forest_level_names[i]);
        Scene& scene = *m_engine.m_current_scene;
        Object* owner = generator_owner(scene);
        ASSERT_NE(owner, nullptr);
        const std::vector<Object*> triggers = triggers_of(*owner);
        ASSERT_EQ(triggers.size(), 1u);
        ASSERT_NE(scene.m_player, nullptr);
        // The player stands on the door's threshold and walks north into it.
        Object& player = *scene.m_player->m_owner;
        const glm::vec3 door = triggers.front()->get_world_position();
        player.m_position = {door.x, 0.5f, door.z + 1.5f};
        player.invalidate_transform();
        engine_state().m_run_state = run_state_running;
        const RunState wanted = i + 1 < 3 ? run_state_change_level : run_state_load_session;
        for (int frame = 0; frame < 240 && engine_state().m_run_state == run_state_running; ++frame)
        {
            editor().m_mode = editor_mode_play;
            player.get_component<Rigidbody>()->m_velocity = {0.0f, 0.0f, -3.0f};
            scene.m_object_manager->update();
            game_record().update();
            scene.m_object_manager->flush_events();
            m_engine.m_physics.step(scene);
            scene.m_dispatcher->flush();
            scene.m_object_manager->destroy_pending();
        }
        editor().m_mode = editor_mode_editing;
        EXPECT_EQ(engine_state().m_run_state, wanted);
        if (i + 1 < 3)
        {
            ASSERT_TRUE(engine_state().m_next_level);
            EXPECT_EQ(engine_state().m_next_level->m_name, forest_level_names[i + 1]);
        }
        else
        {
            ASSERT_TRUE(engine_state().m_pending_session);
            EXPECT_EQ(engine_state().m_pending_session->m_name, boss_session_name);
        }
        scene.end();
        engine_state().m_run_state = run_state_running;
        engine_state().m_next_level.clear();
        engine_state().m_pending_session.clear();
        LevelChange::reset_transition();
        time_and_input().m_time_scale = time_and_input().m_normal_time_scale;
    }
    delta_time = saved_dt;
}
