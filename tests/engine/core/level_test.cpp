// Level and archetype documents: layouts, round trips, old layouts and damaged files.
#include "session_fixtures.h"
#include "support/report_capture.h"

#include "engine/core/scene_json.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"

#include <gtest/gtest.h>

namespace
{
using ScenePtr = std::unique_ptr<Scene, ZelkDeleter>;

// EXPECT_TRUE, not ASSERT_TRUE: the fatal macros return without a value and do not compile in a
// function that has a result. Text that does not parse therefore marks the test as failed and the
// function still returns.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

// The names come in the order of the manager's map, which is id order and not tree order, so the
// tests can compare them with a fixed list.
std::vector<std::string> object_names(const Scene& scene)
{
    std::vector<std::string> names;
    for (const auto& [id, object] : scene.m_object_manager->objects())
        names.push_back(object->m_name);
    return names;
}
} // namespace

// Making the level writes its file, and saving the same scene once more must give the same bytes.
// Comparing the whole text also catches a change in member order or number format.
TEST_F(SessionTest, AnEmptySceneWritesExactlyLevelAndVersionAndTwoSavesAreIdentical)
{
    ScenePtr scene(make_scene_ready());
    ReportCapture capture;
    ResourceHandler<Level> level = make_level("empty.level", *scene);
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->is_loaded());
    EXPECT_EQ(level->m_path, m_tree.path("resources") + "/levels/empty.level");
    const std::string first = m_tree.read("resources/levels/empty.level");
    const Json::Value document = parse(first);
    // getMemberNames lists the names in sorted order, so this checks which members exist and not
    // the order they were written in.
    EXPECT_EQ(document.getMemberNames(), (std::vector<std::string>{"Level", "version"}));
    EXPECT_TRUE(document["version"].isUInt());
    EXPECT_EQ(document["version"].asUInt(), 1u);
    EXPECT_EQ(document["Level"][0]["ID"].asString(), "Scene");
    // The document kept in memory must turn into the very text on disk, so a level just made and a
    // level read from its file agree.
    EXPECT_EQ(first, json_to_string(level->m_document));

    EXPECT_TRUE(save_level(*level, *scene));
    EXPECT_EQ(m_tree.read("resources/levels/empty.level"), first);
    EXPECT_EQ(capture.count(), 0u);
}

// Saves a filled scene, reads it through a second resource manager and compares the objects, the
// parent link, the component values and the reference between objects.
TEST_F(SessionTest, ALevelWithObjectsComponentsAndReferencesReadsBackEqual)
{
    ScenePtr source(filled_scene(4.5f));
    ResourceHandler<Level> level = make_level("filled.level", *source);
    const std::string saved = m_tree.read("resources/levels/filled.level");

    // A fresh manager reads the file from disk.
    EngineState other(m_tree.path("resources"));
    other.m_resources.scan_resources();
    // The fresh manager is made current while the file is read and the scene attached. It is a
    // local of this test, so the fixture's manager is put back once the read is done.
    set_current_resource_manager(&other.m_resources);
    ResourceHandler<Level> from_disk = other.m_resources.get<Level>("filled.level");
    ASSERT_TRUE(from_disk && from_disk->is_loaded());
    ScenePtr read(make_scene_ready());
    ReportCapture capture;
    ASSERT_TRUE(load_level_into(other.m_resources, *from_disk, *read));
    // The load fills the manager; attach_all then gives the objects their scene, which runs the
    // subscribe and enter hooks of their components. The capture is still open, so a report from
    // these hooks fails the test as well.
    read->m_object_manager->attach_all();
    EXPECT_EQ(capture.count(), 0u);
    set_current_resource_manager(&resources());

    EXPECT_EQ(object_names(*read), (std::vector<std::string>{"base", "arm", "pole"}));
    Object* base = read->m_object_manager->find_by_name("base");
    ASSERT_EQ(base->m_children.size(), 1u);
    EXPECT_EQ(base->m_children[0]->m_name, "arm");
    SerMotor* motor = base->get_component<SerMotor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->m_speed, 4.5f);
    // The reference must point at the pole of the scene just read. Comparing with find_by_name on
    // that scene would catch a pointer left at the source scene's object.
    EXPECT_EQ(motor->m_target, read->m_object_manager->find_by_name("pole"));
    EXPECT_EQ(motor->m_owner, base);
    // Saved again, the scene gives the same layout (identities aside).
    const Json::Value again = level_document(*read);
    EXPECT_EQ(again["Level"][1].size(), parse(saved)["Level"][1].size());
}

// A level counts as old when its version is missing, 0 or not a number at all, here an empty
// array. Then its Registry is applied and the archetype named there gets loaded. With version 1
// the same Registry is passed over, without a report.
TEST_F(SessionTest, AnOldLevelAppliesItsRegistryAndANewOneIgnoresIt)
{
    m_tree.write("resources/archetypes/a.arch", "[0, null]");
    scan();
    Archetype* registered = resources().table<Archetype>().find("a.arch");
    ASSERT_NE(registered, nullptr);
    ScenePtr empty(make_scene_ready());
    // The rounds share one valid scene member, so the version is the only thing that differs
    // between them.
    const Json::Value scene_member = level_document(*empty)["Level"];

    struct Case
    {
        const char* version; // JSON text, or null for no member
        bool applied;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"0", true}, Case{"[]", true}, Case{"1", false}})
    {
        Json::Value document(Json::objectValue);
        if (c.version != nullptr)
            document["version"] = parse(c.version);
        document["Registry"] = parse(R"({"Archetype": {"a.arch": true}})");
        document["Level"] = scene_member;
        // The same name is inserted in each round and only the first half of the result is used:
        // the level entry, whether it was just made or was there already.
        Level* level = resources()
                           .table<Level>()
                           .insert("old.level", resources().root() + "/levels/", FileType::level, true)
                           .first;
        level->m_document = document;
        // A round that applies the registry leaves the archetype loaded. Without the unload, the
        // last round (version 1) would find it loaded by the round before and fail, though its own
        // load did nothing.
        if (registered->is_loaded())
            registered->unload();
        ScenePtr scene(make_scene_ready());
        ReportCapture capture;
        EXPECT_TRUE(load_level_into(resources(), *level, *scene));
        EXPECT_EQ(capture.count(), 0u);
        EXPECT_EQ(registered->is_loaded(), c.applied) << (c.version ? c.version : "no version");
    }
}

// Each damaged document must be refused with a report, and the objects already in the target scene
// must survive, so a load may not clear the scene before it knows the document is usable.
TEST_F(SessionTest, DamagedLevelDocumentsAreReportedAndLeaveTheSceneAsItWas)
{
    ScenePtr source(filled_scene());
    const Json::Value good = level_document(*source);
    Json::Value missing_identity = good;
    // Only entry 1 is replaced by null. Entry 0 stays as it was written, so a check that looks no
    // further than the first entry would let this document through.
    missing_identity["Level"][1] = Json::Value(); // the table is gone
    Json::Value wrong_scene = good;
    wrong_scene["Level"] = parse(R"({"Value": 1})");

    // The damage goes from the outside in: a root that is an array, a root without members, a root
    // that is a number, a Level that is a string, a Level without its table, and a Level that is
    // an object where an array belongs.
    for (const Json::Value& document :
         {parse("[1, 2]"), parse("{}"), parse("7"), parse(R"({"version": 1, "Level": "x"})"),
          missing_identity, wrong_scene})
    {
        Level* level = resources()
                           .table<Level>()
                           .insert("bad.level", resources().root() + "/levels/", FileType::level, true)
                           .first;
        level->m_document = document;
        // A filled scene, made anew for each document: in an empty one a load that cleared the
        // objects first would go unnoticed, and a shared one would carry damage from one round to
        // the next.
        ScenePtr scene(filled_scene());
        ReportCapture capture;
        EXPECT_FALSE(load_level_into(resources(), *level, *scene)) << json_to_string(document);
        EXPECT_GE(capture.count(), 1u) << json_to_string(document);
        EXPECT_EQ(object_names(*scene), (std::vector<std::string>{"base", "arm", "pole"}));
    }
}

// The JSON breaks off inside the array, so the file is listed by the scan but cannot be loaded.
// Loading such a level into a scene returns false without a report of its own.
TEST_F(SessionTest, AnUnloadedLevelReadsNothingAndSaysNothing)
{
    m_tree.write("resources/levels/broken.level", "{\"version\": 1, \"Level\": [");
    scan();
    ReportCapture capture;
    ResourceHandler<Level> level = resources().get<Level>("broken.level");
    // The handle is valid although the load failed: it stands for the entry in the table, and
    // is_loaded tells whether the entry has contents.
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->is_loaded());
    // Drops whatever the failed read reported, so that the count at the end covers load_level_into
    // alone.
    capture.clear();
    ScenePtr scene(make_scene_ready());
    EXPECT_FALSE(load_level_into(resources(), *level, *scene));
    EXPECT_EQ(capture.count(), 0u);
}

TEST_F(SessionTest, CreatingALevelChecksItsNameAndOverwritesAnExistingOneWithAWarning)
{
    ScenePtr scene(filled_scene());
    ScenePtr empty(make_scene_ready());
    // The first level is made from the empty scene and the second from the filled one, so the size
    // of the table shows which of the two ended up in the document and the file.
    make_level("one.level", *empty);
    {
        ReportCapture capture;
        ResourceHandler<Level> again = make_level("one.level", *scene);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Resource one.level already exists"});
        EXPECT_EQ(again->m_document["Level"][1].size(), level_document(*scene)["Level"][1].size());
        EXPECT_EQ(m_tree.read("resources/levels/one.level"), json_to_string(again->m_document));
    }
    // The three refused names are a path that leaves the levels directory, an empty name and a
    // path into a subdirectory. Each gives an empty handle and exactly one report.
    for (const char* name : {"../one.level", "", "a/b.level"})
    {
        ReportCapture capture;
        EXPECT_FALSE(make_level(name, *scene)) << name;
        EXPECT_EQ(capture.count(), 1u) << name;
    }
    // A refused name must leave no file, neither among the levels nor one directory up, where
    // "../one.level" would have ended.
    EXPECT_EQ(m_tree.list("resources/levels"), std::vector<std::string>{"one.level"});
    EXPECT_FALSE(m_tree.exists("resources/one.level"));
}

// An archetype is saved from a child in the middle of a scene. The file must stand alone, without
// parent or outside references, while the live object goes back under its parent.
TEST_F(SessionTest, AnArchetypeLeavesOutsideReferencesOutAndKeepsItsParent)
{
    ScenePtr scene(filled_scene());
    ObjectManager& manager = *scene->m_object_manager;
    Object* base = manager.find_by_name("base");
    Object* arm = manager.find_by_name("arm");
    Object* pole = manager.find_by_name("pole");
    // Base stands at (1, 2, 3) and arm 0.5 along x from it. The saved root has no parent, so its
    // position must already contain the base's: 1 + 0.5 = 1.5, then 2 and 3.
    base->m_position = glm::vec3(1.0f, 2.0f, 3.0f);
    base->invalidate_transform();
    arm->m_position = glm::vec3(0.5f, 0.0f, 0.0f);
    arm->invalidate_transform();
    // arm takes a motor aimed outside its own tree.
    add_fixture_component<SerMotor>(arm)->m_target = pole;
    Object* extra = manager.create_object();
    base->attach_child(extra); // arm is no longer the last child

    ReportCapture capture;
    ResourceHandler<Archetype> archetype = create_archetype(resources(), "arm.arch", arm);
    ASSERT_TRUE(archetype);
    EXPECT_EQ(capture.count(), 0u);
    // Before the call extra came after arm; now arm is last. Saving thus takes the object off its
    // parent and attaches it again, which moves it to the end of the child list.
    EXPECT_EQ(base->m_children.back(), arm);
    EXPECT_EQ(arm->m_parent, base);
    EXPECT_FALSE(arm->m_saving_archetype);

    const Json::Value document = parse(m_tree.read("resources/archetypes/arm.arch"));
    const Json::Value& table = document[1];
    const Json::Value* root_entry = nullptr;
    const Json::Value* motor_entry = nullptr;
    // The table is an array of Key and Value pairs in no order the test relies on. The root is the
    // entry whose key equals the document's first element; the motor is found by its type name.
    for (const Json::Value& entry : table)
    {
        if (entry["Key"] == document[0])
            root_entry = &entry["Value"]["Value"];
        if (entry["Value"]["ID"].asString() == "SerMotor")
            motor_entry = &entry["Value"]["Value"];
    }
    ASSERT_NE(root_entry, nullptr);
    ASSERT_NE(motor_entry, nullptr);
    EXPECT_EQ((*root_entry)["Parent"].asUInt64(), 0u);
    EXPECT_EQ((*root_entry)["Position"], parse("[1.5, 2.0, 3.0]"));
    // The outside reference is missing altogether, not written as null, while the other property
    // of the same component is kept.
    EXPECT_FALSE((*motor_entry)["Properties"].isMember("m_target"));
    EXPECT_TRUE((*motor_entry)["Properties"].isMember("m_speed"));

    // An instance reads the reference back with its default.
    Object* instance = instantiate(manager, archetype);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->get_component<SerMotor>()->m_target, nullptr);
}

TEST_F(SessionTest, AnArchetypeNeedsAnObjectAndAFileName)
{
    ScenePtr scene(filled_scene());
    {
        ReportCapture capture;
        EXPECT_FALSE(create_archetype(resources(), "none.arch", nullptr));
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: Cannot create archetype of nullptr"});
    }
    {
        ReportCapture capture;
        EXPECT_FALSE(
            create_archetype(resources(), "../base.arch", scene->m_object_manager->find_by_name("base")));
        EXPECT_EQ(capture.count(), 1u);
    }
    // Neither refusal may leave anything behind: no file on disk and no entry in the archetype
    // table.
    EXPECT_TRUE(m_tree.list("resources/archetypes").empty());
    EXPECT_EQ(resources().table<Archetype>().size(), 0u);
}
