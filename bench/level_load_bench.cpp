// Loading a level file of 10,000 objects (plain, or with one component each) the way a level
// change does, against jsoncpp's parse of the same file; "ratio" is the first over the second.
#include "reference_timing.h"

#include "engine/core/component.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/json_properties.h"
#include "engine/utils/json_io.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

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

// Argument: components per object (0 or 1).
void BM_LevelLoadAgainstJsoncppParse(benchmark::State& state)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "zelk_level_bench";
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
    const std::string path = level->m_path;

    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            ScenePtr scene(make_scene_ready());
            watch.start();
            level->do_load();
            const bool read = load_level_into(resources, *level, *scene);
            scene->m_object_manager->attach_all();
            watch.stop();
            if (!read || scene->m_object_manager->objects().size() != level_object_count)
                state.SkipWithError("the level did not load whole");
            scene->clear();
        },
        [&](Stopwatch& watch)
        {
            Json::Value document;
            watch.start();
            const bool parsed = read_json_file(path, document);
            watch.stop();
            if (!parsed)
                state.SkipWithError("the level file did not parse");
        });
    set_current_resource_manager(previous);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LevelLoadAgainstJsoncppParse)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
