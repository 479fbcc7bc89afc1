// The generation of a 64 x 64 tile map (ground and walls, a few holes) by the level generator,
// run to its end, and the welding of its pieces into one level mesh, in a scratch folder. The
// counters give the two phases apart; the benchmark's time is their sum. Without an OpenGL
// context the welded mesh cannot be shown, which weld reports once per run; the file is written.
#include "reference_timing.h"

#include "engine/components/level_generator.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/level_data/biome_data.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/random.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Side length of the square map. The border test in make_map reaches map_size - 1 = 63 and the
// pillar row sits at map_size / 2 = 32, so both move when this changes.
constexpr int map_size = 64;

// Three triangles over eight corners, sharing one texture coordinate and one normal; OBJ indices
// count from 1.
const char* const cube_obj = "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                             "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                             "vt 0 0\nvn 0 0 1\n"
                             "f 1/1/1 2/1/1 3/1/1\nf 5/1/1 6/1/1 7/1/1\nf 4/1/1 8/1/1 1/1/1\n";

TileData make_tile(const std::string& name, std::vector<std::uint8_t> colour, bool ground)
{
    TileData tile;
    tile.m_name = name;
    tile.m_color = std::move(colour);
    tile.m_ground = ground;
    return tile;
}

// Walls around the border and in a row of pillars, holes in a diagonal, ground elsewhere.
RawTextureHandler make_map()
{
    RawTextureHandler map;
    map.m_map_width = map_size;
    map.m_map_height = map_size;
    map.m_map_name = "bench";
    for (int y = 0; y < map_size; ++y)
        for (int x = 0; x < map_size; ++x)
        {
            // The pillars stand at y = 32 with x = 4, 8, ... 60, which is 15 of them besides the
            // border's 252 tiles.
            const bool wall = x == 0 || y == 0 || x == map_size - 1 || y == map_size - 1 ||
                              (y == map_size / 2 && x % 4 == 0);
            // Gives eight holes, at x = y = 3, 11, 19, ... 59.
            const bool hole = !wall && x == y && x % 8 == 3;
            const std::vector<std::uint8_t> colour = wall   ? std::vector<std::uint8_t>{0, 0, 0}
                                                     : hole ? std::vector<std::uint8_t>{0, 0, 255}
                                                            : std::vector<std::uint8_t>{0, 255, 0};
            // Three bytes per pixel, row after row, so pixel (x, y) starts at byte (y * 64 + x) *
            // 3.
            map.m_pixels.insert(map.m_pixels.end(), colour.begin(), colour.end());
        }
    // Set by hand because the pixels are built in memory, with no file load.
    map.m_loaded = true;
    return map;
}

void BM_TileMapGenerateAndWeld(benchmark::State& state)
{
    // The working folder belongs to the whole process, and the relative paths below resolve
    // against it, so it is kept for restoring at the end.
    const std::filesystem::path previous_folder = std::filesystem::current_path();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zelk_tile_map_bench";
    std::filesystem::create_directories(root / "resources" / "meshes");
    std::filesystem::create_directories(root / "resources" / "biome_data");
    std::filesystem::current_path(root);
    {
        // Lives in an inner scope so that it is destroyed before the scratch folder is left and
        // deleted.
        ResourceManager resources("resources");
        ResourceManager* previous_manager = set_current_resource_manager(&resources);
        LevelGenerationData& data = engine_state().m_level_generation;
        data = LevelGenerationData();
        // The colours are the same triples that make_map writes, one tile for each kind of pixel.
        data.m_tiles = {make_tile("Ground", {0, 255, 0}, true), make_tile("Hole", {0, 0, 255}, false),
                        make_tile("Wall", {0, 0, 0}, true)};
        for (const char* name : {"ground.obj", "wall.obj", "corner_out.obj", "corner_in.obj"})
        {
            // The temporary stream closes at the end of this statement, so the mesh file is
            // complete before the table and get use it.
            std::ofstream(std::string("resources/meshes/") + name) << cube_obj;
            resources.table<Mesh>().insert(name, "resources/meshes/", FileType::obj, true);
            data.m_ground_meshes.push_back(resources.get<Mesh>(name));
        }
        data.m_ground_count = 1;
        data.m_wall_count = 1;

        std::vector<double> generation_seconds;
        std::vector<double> weld_seconds;
        for (auto _ : state)
        {
            // Reseeded in every iteration, so each run starts from the same random state.
            seed_random(1);
            std::unique_ptr<Scene, ZelkDeleter> scene(make_scene_ready());
            Object* owner = scene->m_object_manager->create_object();
            LevelGenerator* generator = owner->add_component<LevelGenerator>();
            generator->m_texture = make_map();
            generator->m_speed = 0;

            // Started only now, which keeps making the scene and the map out of the measured time.
            Stopwatch generation;
            generation.start();
            generator->begin_generation();
            while (generator->step())
            {
            }
            generation.stop();
            Stopwatch weld;
            weld.start();
            generator->weld("bench.level");
            // No frame loop runs here to destroy the queued objects, so it is done by hand and
            // counted as part of the weld.
            scene->m_object_manager->destroy_pending();
            weld.stop();
            state.SetIterationTime(generation.seconds() + weld.seconds());
            generation_seconds.push_back(generation.seconds());
            weld_seconds.push_back(weld.seconds());
            scene->clear();
        }
        // Medians in milliseconds, so 0.012 s shows as 12; the two need not add up exactly to the
        // reported time.
        state.counters["generation_ms"] = median_of(generation_seconds) * 1e3;
        state.counters["weld_ms"] = median_of(weld_seconds) * 1e3;
        // Drops the mesh handles held by the engine-wide data while the local resource manager
        // still exists.
        data = LevelGenerationData();
        set_current_resource_manager(previous_manager);
    }
    // Leave the folder before deleting it, as some platforms refuse to remove the current one.
    std::filesystem::current_path(previous_folder);
    std::filesystem::remove_all(root);
}
// Manual time makes the library report the SetIterationTime values in place of its own clock.
BENCHMARK(BM_TileMapGenerateAndWeld)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
