// Loading a level file of 10,000 objects (plain, or with one component each), and the largest
// shipped level, the way a level change does, against jsoncpp's parse of the same file; "ratio" is
// the first over the second, "cpu_ratio" the same in this thread's processor time (the figure to
// quote on a loaded machine).
#include "jsoncpp_reference.h"
#include "reference_timing.h"

#include "engine/audio/backend/audio.h"
#include "engine/core/component.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/platform/window.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/font.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/json_properties.h"
#include "engine/utils/json_io.h"
#include "engine/utils/plain_json.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int level_object_count = 10000;

class LevelProp : public Component
{
public:
    std::string type_name() const override { return "LevelProp"; }
    void to_json(Json::Value& json) const override
    {
        json_member_to_write(json, "Dependencies") = Json::Value();
        Json::Value& properties = json_member_to_write(json, "Properties");
        write_pointer(m_owner, json_member_to_write(properties, "owner"));
        WRITE_PROPERTIES(saving_archetype(m_owner), properties, m_material, m_scale, m_visible);
    }
    void from_json(const Json::Value& json) override
    {
        const Json::Value& properties = json_member(json, "Properties");
        read_member(m_owner, json_member(properties, "owner"));
        READ_PROPERTIES(saving_archetype(m_owner), properties, m_material, m_scale, m_visible);
    }
    void subscribe_events() override {}
    bool show_in_editor() override { return false; }
    void link_dependencies() override {}
    void relink() override {}

    std::string m_material = "stone_wall";
    float m_scale = 1.5f;
    bool m_visible = true;
};
} // namespace
SPELL_CLASS(LevelProp)

namespace
{
REGISTER_FACTORY_AS(Serializable, LevelProp, "LevelProp")

using ScenePtr = std::unique_ptr<Scene, ZelkDeleter>;

// The level's load the way a level change does it, against jsoncpp's parse of its file. The work
// in its parts (median of each): the parse into the level's document, the read into the scene and
// the scene's entry. A level change releases the previous scene and parses into an unloaded level,
// so the scene and the document of the previous iteration are dropped just before the work is
// timed (drop_us, untimed); the reference likewise drops its previous document just before its
// parse. Each side's timed part thus follows the drop of its own previous document and nothing
// else: the C library merges the blocks a drop freed at the next large allocation, and a side
// that ran after the other's drop would pay for merging the other's document too. Every load
// must give the same number of objects.
void time_level_load(benchmark::State& state, ResourceManager& resources, Level& level)
{
    const std::string path = level.m_path;
    std::size_t object_count = 0;
    std::vector<double> drop_seconds, parse_seconds, read_seconds, attach_seconds;
    std::vector<double> parse_cpu_seconds, read_cpu_seconds;
    ScenePtr previous_scene;
    Json::Value previous_reference;
    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            Stopwatch drop, parse, read_part, attach;
            drop.start();
            if (previous_scene)
                previous_scene->clear();
            previous_scene.reset();
            level.do_unload();
            drop.stop();
            ScenePtr scene(make_scene_ready());
            watch.start();
            parse.start();
            level.do_load();
            parse.stop();
            read_part.start();
            const bool read = load_level_into(resources, level, *scene);
            read_part.stop();
            attach.start();
            scene->m_object_manager->attach_all();
            attach.stop();
            watch.stop();
            drop_seconds.push_back(drop.seconds());
            parse_seconds.push_back(parse.seconds());
            read_seconds.push_back(read_part.seconds());
            attach_seconds.push_back(attach.seconds());
            parse_cpu_seconds.push_back(parse.cpu_seconds());
            read_cpu_seconds.push_back(read_part.cpu_seconds());
            const std::size_t count = scene->m_object_manager->objects().size();
            if (object_count == 0)
                object_count = count;
            if (!read || count == 0 || count != object_count)
                state.SkipWithError("the level did not load whole");
            previous_scene = std::move(scene);
        },
        [&](Stopwatch& watch)
        {
            // The file is read as the load reads it, then parsed by jsoncpp.
            previous_reference = Json::Value();
            Json::Value document;
            watch.start();
            std::string text;
            const bool parsed = read_whole_file(path, text) && jsoncpp_parse(text, document);
            watch.stop();
            if (!parsed)
                state.SkipWithError("the level file did not parse");
            previous_reference.swap(document);
        });
    if (previous_scene)
        previous_scene->clear();
    previous_scene.reset();
    state.counters["objects"] = static_cast<double>(object_count);
    state.counters["drop_us"] = median_of(drop_seconds) * 1e6;
    state.counters["parse_us"] = median_of(parse_seconds) * 1e6;
    state.counters["read_us"] = median_of(read_seconds) * 1e6;
    state.counters["attach_us"] = median_of(attach_seconds) * 1e6;
    state.counters["parse_cpu_us"] = median_of(parse_cpu_seconds) * 1e6;
    state.counters["read_cpu_us"] = median_of(read_cpu_seconds) * 1e6;
}

// Argument: components per object (0 or 1).
void BM_LevelLoadAgainstJsoncppParse(benchmark::State& state)
{
    // A folder of this process's own: two runs at once must not write and remove each other's file.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zelk_level_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "levels");
    ResourceManager resources(root.string());
    ResourceManager* previous = set_current_resource_manager(&resources);
    Level* level = resources.table<Level>()
                       .insert("bench.level", root.string() + "/levels/", FileType::level, true)
                       .first;
    {
        ScenePtr source(make_scene_ready());
        for (int i = 0; i < level_object_count; ++i)
        {
            Object* object = source->m_object_manager->create_object();
            object->m_name = "object " + std::to_string(i);
            object->m_position = glm::vec3(static_cast<float>(i) * 0.1f, 1.0f, -2.5f);
            if (state.range(0) > 0)
                object->add_component<LevelProp>();
        }
        if (!save_level(*level, *source))
            state.SkipWithError("the level file could not be written");
        source->clear();
    }
    time_level_load(state, resources, *level);
    set_current_resource_manager(previous);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LevelLoadAgainstJsoncppParse)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The largest shipped level (its objects carry the game's components), read from resources/ in the
// working folder: run from the repository folder with a display. Its meshes and textures load on
// the first read, in a small window's OpenGL context, and stay loaded as they do between levels.
void BM_ShippedLevelLoadAgainstJsoncppParse(benchmark::State& state)
{
    if (!std::getenv("DISPLAY") || !std::filesystem::is_regular_file("resources/levels/Forest_02.level"))
    {
        state.SkipWithError("needs a display and the repository folder as the working folder");
        return;
    }
    static const bool started = []
    {
        create_window(64, 64);
        init_font_library();
        audio_init(audio::init_silent_output);
        return true;
    }();
    (void)started;
    ResourceManager resources("resources");
    resources.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&resources);
    if (ResourceHandler<Level> level = resources.get<Level>("Forest_02.level"))
        time_level_load(state, resources, *level);
    else
        state.SkipWithError("the level is not among the resources");
    set_current_resource_manager(previous);
}
BENCHMARK(BM_ShippedLevelLoadAgainstJsoncppParse)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// The engine's reader of plain JSON against jsoncpp's parse, on the same text: the largest shipped
// level (from the repository folder) and a written level of 10,000 objects with a component each.
void BM_PlainJsonAgainstJsoncppParse(benchmark::State& state)
{
    std::string text;
    if (state.range(0) == 0)
    {
        if (!read_whole_file("resources/levels/Forest_02.level", text))
        {
            state.SkipWithError("run from the repository folder");
            return;
        }
    }
    else
    {
        ScenePtr source(make_scene_ready());
        for (int i = 0; i < level_object_count; ++i)
        {
            Object* object = source->m_object_manager->create_object();
            object->m_name = "object " + std::to_string(i);
            object->add_component<LevelProp>();
        }
        Json::Value document;
        write_scene_json(*source, document);
        text = json_to_string(document);
        source->clear();
    }
    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            Json::Value document;
            watch.start();
            const bool read = read_plain_json(text, document);
            watch.stop();
            if (!read)
                state.SkipWithError("the text is not plain JSON");
        },
        [&](Stopwatch& watch)
        {
            Json::Value document;
            watch.start();
            jsoncpp_parse(text, document);
            watch.stop();
        });
}
BENCHMARK(BM_PlainJsonAgainstJsoncppParse)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
