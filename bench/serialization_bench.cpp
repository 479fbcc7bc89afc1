// Writing a scene into its level document and reading it back, against jsoncpp's own work on the
// same document (writing it as text and parsing that text). The scene: 100 parents and 10,000
// objects, each the child of one parent and holding three components.
#include "jsoncpp_reference.h"

#include "engine/core/component.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/reflection/factory_manager.h"
#include "engine/serialization/json_properties.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/json_io.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Three component classes get their to_json and from_json from one macro, and make_bench_scene
// fills a scene with them, linked by parent, child and home pointers. write_level turns such a
// scene into a Json::Value and read_level fills another scene from one. The three benchmarks time
// these two steps alone, the text steps alone, and the whole chain through text. Each builds its
// scene before its loop, so only the conversions are measured.
constexpr int parent_count = 100;
constexpr int object_count = 10000;

// A component in the document form the generated operations write.
#define BENCH_COMPONENT(Class, ...)                                                                          \
    std::string type_name() const override                                                                   \
    {                                                                                                        \
        return #Class;                                                                                       \
    }                                                                                                        \
    void to_json(Json::Value& json) const override                                                           \
    {                                                                                                        \
        json_member_to_write(json, "Dependencies") = Json::Value();                                          \
        Json::Value& properties = json_member_to_write(json, "Properties");                                  \
        write_pointer(m_owner, json_member_to_write(properties, "owner"));                                   \
        WRITE_PROPERTIES(saving_archetype(m_owner), properties, __VA_ARGS__);                                \
    }                                                                                                        \
    void from_json(const Json::Value& json) override                                                         \
    {                                                                                                        \
        const Json::Value& properties = json_member(json, "Properties");                                     \
        read_member(m_owner, json_member(properties, "owner"));                                              \
        READ_PROPERTIES(saving_archetype(m_owner), properties, __VA_ARGS__);                                 \
    }                                                                                                        \
    void subscribe_events() override {}                                                                      \
    bool show_in_editor() override                                                                           \
    {                                                                                                        \
        return false;                                                                                        \
    }                                                                                                        \
    void link_dependencies() override {}                                                                     \
    void relink() override {}

class BenchBody : public Component
{
public:
    // The listed members go to both WRITE_PROPERTIES and READ_PROPERTIES, so a member missing from
    // the list is neither written nor read. The owner is handled apart from the list, by the macro
    // itself.
    BENCH_COMPONENT(BenchBody, m_mass, m_velocity, m_layer)
    float m_mass = 1.0f;
    glm::vec3 m_velocity{0.5f, 0.25f, -1.0f};
    int m_layer = 3;
};

class BenchLook : public Component
{
public:
    BENCH_COMPONENT(BenchLook, m_material, m_tint, m_visible)
    std::string m_material = "stone_wall";
    Color m_tint{0.8f, 0.7f, 0.6f, 1.0f};
    bool m_visible = true;
};

class BenchPath : public Component
{
public:
    BENCH_COMPONENT(BenchPath, m_steps, m_turn, m_home)
    std::vector<int> m_steps{1, 2, 3};
    glm::quat m_turn{0.9f, 0.1f, 0.3f, 0.2f};
    // Points at an object this component does not own. It makes the document carry a link between
    // objects in addition to the owner link.
    Object* m_home = nullptr;
};

// Each string equals what the class's type_name returns through #Class, so renaming a class means
// changing its string here too.
REGISTER_FACTORY_AS(Serializable, BenchBody, "BenchBody")
REGISTER_FACTORY_AS(Serializable, BenchLook, "BenchLook")
REGISTER_FACTORY_AS(Serializable, BenchPath, "BenchPath")

template <class T>
T* add(Object* object)
{
    // The component is taken from its class's pool and entered by hand instead of through
    // add_component. The owner is set explicitly because to_json writes it, and the object's list
    // then holds the component through a unique_ptr with DispatchSafeDeleter. The returned raw
    // pointer is for setting members and must not be deleted by the caller.
    T* component = pool_of<T>().allocate();
    component->m_owner = object;
    object->m_components.push_back(
        {component->type_name(), std::unique_ptr<Component, DispatchSafeDeleter>(component)});
    return component;
}

using ScenePtr = std::unique_ptr<Scene, ZelkDeleter>;

ScenePtr make_bench_scene()
{
    ScenePtr scene(new Scene);
    ObjectManager& manager = *scene->m_object_manager;
    std::vector<Object*> parents;
    // The parents come first because the second loop indexes this vector for every object.
    for (int i = 0; i < parent_count; ++i)
    {
        parents.push_back(manager.create_object());
        parents.back()->m_name = "parent " + std::to_string(i);
    }
    for (int i = 0; i < object_count; ++i)
    {
        Object* object = manager.create_object();
        object->m_name = "object " + std::to_string(i);
        object->m_position = glm::vec3(static_cast<float>(i) * 0.1f, 1.0f, -2.5f);
        // The remainder deals the objects out in turn: objects 0, 100, 200 and so on go to parent
        // 0, object 101 to parent 1, which gives each parent 10,000 / 100 = 100 children.
        Object* parent = parents[i % parent_count];
        // Both ends of the link are set directly, without attach_child, so the two lines must stay
        // together: one without the other leaves parent and child disagreeing.
        object->m_parent = parent;
        parent->m_children.push_back(object);
        add<BenchBody>(object);
        add<BenchLook>(object);
        add<BenchPath>(object)->m_home = parent;
    }
    return scene;
}

Json::Value write_level(const Scene& scene)
{
    return write_pointer_document_with([&](Json::Value& root) { write_tagged(scene, root); });
}

void read_level(Scene& scene, const Json::Value& document)
{
    read_pointer_document_with(document, "bench level",
                               [&](const Json::Value& root) { read_tagged(scene, root); });
}

// The steady clock never runs backwards, so the difference cannot turn negative when the system
// time is adjusted.
double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine's work: the scene into its document, and the document into a new scene.
void BM_SceneWriteAndRead(benchmark::State& state)
{
    const ScenePtr scene = make_bench_scene();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const Json::Value document = write_level(*scene);
        // The empty target scene is made inside the timed span, so its construction counts as part
        // of reading.
        ScenePtr read(new Scene);
        read_level(*read, document);
        // The time is taken before the check below and before read and document are destroyed at
        // the end of the iteration, so neither the check nor the teardown is counted.
        state.SetIterationTime(seconds_since(start));
        // A full read gives 100 + 10,000 = 10,100 objects. Only the number of objects is compared,
        // not their components, values or links.
        if (read->m_object_manager->objects().size() != parent_count + object_count)
            state.SkipWithError("the scene did not read back whole");
    }
}
BENCHMARK(BM_SceneWriteAndRead)->UseManualTime()->Unit(benchmark::kMillisecond);

// jsoncpp's own work on the same document: written as text and parsed back.
void BM_JsoncppWriteAndParse(benchmark::State& state)
{
    // The temporary scene lives until the end of this statement, so write_level can read it, and
    // only the document remains during the loop.
    const Json::Value document = write_level(*make_bench_scene());
    for (auto _ : state)
    {
        // This benchmark uses the library's own timing, so destroying text and parsed at the end
        // of each iteration is counted, unlike the teardown in the manually timed benchmarks.
        const std::string text = json_to_string(document);
        Json::Value parsed;
        jsoncpp_parse(text, parsed);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_JsoncppWriteAndParse)->Unit(benchmark::kMillisecond);

// The whole save and load of a level file's text: the two above together.
void BM_SceneSaveAndLoadText(benchmark::State& state)
{
    const ScenePtr scene = make_bench_scene();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // The document is a temporary that dies at the end of this statement, so here its
        // destruction falls within the timed span.
        const std::string text = json_to_string(write_level(*scene));
        Json::Value parsed;
        // The text goes through parse_json here, while the jsoncpp benchmark calls jsoncpp_parse,
        // so this time need not equal the sum of the other two.
        parse_json(text, parsed, "bench level");
        ScenePtr read(new Scene);
        read_level(*read, parsed);
        state.SetIterationTime(seconds_since(start));
    }
}
BENCHMARK(BM_SceneSaveAndLoadText)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
