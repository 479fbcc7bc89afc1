// The document forms of scenes and object managers, and archetype instances.
#include "serialization_fixtures.h"
#include "support/report_capture.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"
#include "game/core/game.h"

#include <gtest/gtest.h>

namespace
{
Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

std::string text_of(const std::string& json_text)
{
    // Parsing and printing again brings the expected text into the writer's own layout, so a test
    // may space it freely and list the keys in another order, as the GameSettings test does with
    // "MaxAmmo" first.
    return json_to_string(json(json_text));
}

using ScenePtr = std::unique_ptr<Scene, ZelkDeleter>;

// The level document form of a scene: [{"Value": scene, "ID": "Scene"}, table].
Json::Value level_document(const Scene& scene)
{
    // The callback fills the root slot itself, so the scene stands there as a tagged value and not
    // as an identity. Objects that it refers to still go into the table.
    return write_pointer_document_with([&](Json::Value& root) { write_tagged(scene, root); });
}
bool read_level_document(Scene& scene, const Json::Value& document)
{
    // Reads into the scene passed in; none is created. The name given here ends the error texts
    // that the tests compare, as in "in level test.level".
    return read_pointer_document_with(document, "level test.level",
                                      [&](const Json::Value& root) { read_tagged(scene, root); });
}

std::vector<std::string> names_in_id_order(const ObjectManager& manager)
{
    std::vector<std::string> names;
    // Each entry has the form "5:base", so one comparison covers ids, names and their order.
    for (const auto& [id, object] : manager.objects())
        names.push_back(std::to_string(id) + ":" + object->m_name);
    return names;
}

// Keeps the Game record's saved members as they were before the test.
class GameRecordGuard
{
public:
    // Copies the record on construction, so a guard has to be declared before the test changes the
    // record.
    GameRecordGuard() : m_saved(game_record()) {}
    // Running in the destructor, this also restores the record when a failed ASSERT leaves the
    // test early.
    ~GameRecordGuard() { game_record() = m_saved; }

private:
    Game m_saved;
};

// A scene holding "base" (a motor aimed at "pole") with the child "arm", and "pole".
struct FilledScene
{
    FilledScene() : scene(new Scene)
    {
        ObjectManager& manager = *scene->m_object_manager;
        // A new manager numbers its objects from 0 in order of creation: base is 0, arm is 1 and
        // pole is 2. Tests look them up by these ids.
        Object* base = manager.create_object();
        Object* arm = manager.create_object();
        Object* pole = manager.create_object();
        base->m_name = "base";
        arm->m_name = "arm";
        pole->m_name = "pole";
        base->attach_child(arm);
        // The target lies outside the hierarchy of base. In a whole scene the link is kept, while
        // an archetype made from base alone leaves it out.
        add_fixture_component<SerMotor>(base)->m_target = pole;
    }
    ScenePtr scene;
};
} // namespace

TEST(SceneJsonTest, ObjectsAndScenesAreMadeByNameButManagersAreNot)
{
    for (const char* name : {"Object", "Scene"})
    {
        // The factory returns a raw pointer that the caller owns, hence the engine_delete at the
        // end of the loop body.
        Serializable* made = FactoryManager<Serializable>::create(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->type_name(), name);
        engine_delete(made);
    }
    // A scene reads its manager in place; no document makes one by name.
    EXPECT_EQ(FactoryManager<Serializable>::registry().count("ObjectManager"), 0u);
}

TEST(SceneJsonTest, AnEmptySceneWritesItsVersionAndItsManager)
{
    const GameRecordGuard guard;
    // The manager writes the game record along with its objects, so the record is set to its
    // defaults to make the expected text predictable.
    game_record() = Game();
    const ScenePtr scene(new Scene);
    Json::Value value;
    scene->to_json(value);
    // Both camera slots are empty and written as identity 0, and a manager without objects writes
    // null for the list.
    EXPECT_EQ(
        json_to_string(value),
        text_of(
            "{\"Objects\": {\"ID\": \"ObjectManager\", \"Value\": {\"CameraEditor\": 0, \"CameraPlay\": 0, "
            "\"GameSettings\": {\"ID\": \"Game\", \"Value\": {\"BlueValue\": 5, \"MaxAmmo\": 0, "
            "\"RedValue\": 10, \"YellowValue\": 1}}, \"Objects\": null}}, \"Version\": 1.0}"));
    // Checks the stored type as well: the version is a floating-point value, not the integer 1.
    EXPECT_TRUE(value["Version"].isDouble());
}

TEST(SceneJsonTest, ASceneReadsBackWithFreshIdsInTheOrderOfItsObjects)
{
    const GameRecordGuard guard;
    FilledScene filled;
    const Json::Value document = level_document(*filled.scene);

    const ScenePtr read(new Scene);
    // The source objects had ids 0 to 2. Starting the target at 5 shows that ids are given out by
    // the reading manager and not taken from the document.
    read->m_object_manager->m_next_id = 5;
    ASSERT_TRUE(read_level_document(*read, document));
    EXPECT_EQ(names_in_id_order(*read->m_object_manager),
              (std::vector<std::string>{"5:base", "6:arm", "7:pole"}));
    const ObjectManager& manager = *read->m_object_manager;
    Object* base = manager.find(5);
    Object* arm = manager.find(6);
    // Both directions of the link are checked, the child list of base and the parent pointer of
    // arm.
    ASSERT_EQ(base->m_children, std::vector<Object*>{arm});
    EXPECT_EQ(arm->m_parent, base);
    auto* motor = dynamic_cast<SerMotor*>(base->m_components.at(0).m_component.get());
    ASSERT_NE(motor, nullptr);
    // The target is compared with the new object 7: the reference must lead into the scene just
    // read and not back to the source's pole.
    EXPECT_EQ(motor->m_target, manager.find(7));
    EXPECT_GE(motor->m_relinks, 1); // relinked after the read
    // Read objects are not in the scene yet.
    EXPECT_EQ(base->m_scene, nullptr);
}

TEST(SceneJsonTest, TheVersionChoosesTheLayout)
{
    // One object, "solo", in the table; the scene value varies.
    const std::string table =
        "[{\"Key\": 1, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": \"solo\"}}}]";
    // The manager's members alone, with identity 1 as the one object. The cases place this text
    // either under "Objects" or as the whole scene value.
    const std::string manager = "{\"Objects\": [1]}";
    struct Case
    {
        std::string scene;
        std::size_t objects;
    };
    // A numeric version 1, written as 1.0 or 1, means that "Objects" holds the manager as a tagged
    // value, whose "ID" may be absent. A version that is missing, null or 0 means that the scene
    // value is itself the manager's value, with the list directly under "Objects". Version 2 and
    // the string "1" give no objects in either layout.
    const Case cases[] = {
        {"{\"Version\": 1.0, \"Objects\": {\"ID\": \"ObjectManager\", \"Value\": " + manager + "}}", 1},
        {"{\"Version\": 1, \"Objects\": {\"Value\": " + manager + "}}", 1},
        {manager, 1},
        {"{\"Version\": 0, \"Objects\": [1]}", 1},
        {"{\"Version\": null, \"Objects\": [1]}", 1},
        {"{\"Version\": 2, \"Objects\": {\"Value\": " + manager + "}}", 0},
        {"{\"Version\": 2, \"Objects\": [1]}", 0},
        {"{\"Version\": \"1\", \"Objects\": {\"Value\": " + manager + "}}", 0},
    };
    for (const Case& c : cases)
    {
        // One guard per case, since reading a manager can also change the game record.
        const GameRecordGuard guard;
        ReportCapture reports;
        const ScenePtr scene(new Scene);
        // The read succeeds for each version, including those it takes no objects from; the object
        // count is what tells the layouts apart.
        ASSERT_TRUE(read_level_document(
            *scene, json("[{\"ID\": \"Scene\", \"Value\": " + c.scene + "}, " + table + "]")))
            << c.scene;
        EXPECT_EQ(scene->m_object_manager->objects().size(), c.objects) << c.scene;
    }
}

TEST(SceneJsonTest, AManagerWithoutObjectsWritesNullAndReadsNothing)
{
    const GameRecordGuard guard;
    const ScenePtr scene(new Scene);
    Json::Value value;
    scene->m_object_manager->to_json(value);
    // Asked before the value is looked at, because operator[] on a non-const Json::Value adds a
    // missing member as null, and the next check would then pass without the writer having written
    // it.
    EXPECT_TRUE(value.isMember("Objects"));
    EXPECT_TRUE(value["Objects"].isNull());
    // Called directly, outside a document read. With "Objects" null there are no identities that
    // would need a table.
    scene->m_object_manager->from_json(value);
    EXPECT_TRUE(scene->m_object_manager->objects().empty());
}

TEST(SceneJsonTest, GameSettingsReadOnlyUnsignedNumbers)
{
    const GameRecordGuard guard;
    // A reference to the shared record, so the changes made by from_json below show up in game.
    Game& game = game_record();
    game = Game();
    game.m_max_ammo = 12;
    Json::Value value;
    game.to_json(value);
    EXPECT_EQ(json_to_string(value),
              text_of("{\"MaxAmmo\": 12, \"RedValue\": 10, \"BlueValue\": 5, \"YellowValue\": 1}"));
    // The stored type matters as well as the printed number: the value is written as unsigned.
    EXPECT_EQ(value["MaxAmmo"].type(), Json::uintValue);

    ReportCapture reports;
    const ScenePtr scene(new Scene);
    // Of the four values only the 3 is an unsigned number. Null, -2 and the string "7" leave their
    // members at 12, 10 and 5.
    scene->m_object_manager->from_json(json("{\"GameSettings\": {\"Value\": {\"MaxAmmo\": null, "
                                            "\"RedValue\": -2, \"BlueValue\": \"7\", \"YellowValue\": 3}}}"));
    EXPECT_EQ(game.m_max_ammo, 12u);
    EXPECT_EQ(game.m_red_value, 10u);
    EXPECT_EQ(game.m_blue_value, 5u);
    EXPECT_EQ(game.m_yellow_value, 3u);
    // Without "GameSettings" the record is not reset to its defaults: the 3 read before stays.
    scene->m_object_manager->from_json(json("{\"Objects\": null}"));
    EXPECT_EQ(game.m_yellow_value, 3u);
}

TEST(SceneJsonTest, CameraReferencesGoThroughTheCamerasHooks)
{
    // The fixture camera stands behind the manager's camera slots.
    const CameraReferenceHooks previous =
        set_camera_reference_hooks({[](const Camera* camera, Json::Value& json)
                                    { write_pointer(reinterpret_cast<const SerCamera*>(camera), json); },
                                    [](Camera*& camera, const Json::Value& json)
                                    {
                                        // The slot's type is Camera, but the object behind it is a
                                        // SerCamera. The pointer is cast back to its real type
                                        // before it is used. Seeding the local from the slot means
                                        // that a read which changes nothing puts the same pointer
                                        // back.
                                        auto* read = reinterpret_cast<SerCamera*>(camera);
                                        const bool ok = read_pointer(read, json);
                                        camera = reinterpret_cast<Camera*>(read);
                                        return ok;
                                    }});
    const GameRecordGuard guard;
    FilledScene filled;
    // Id 2 is the pole, the third object FilledScene creates.
    Object* pole = filled.scene->m_object_manager->find(2);
    SerCamera* camera = add_fixture_component<SerCamera>(pole);
    // The camera is owned as a component of the pole; the manager's slot only refers to it. The
    // document therefore reaches the same camera by two ways.
    filled.scene->m_object_manager->m_camera_play = reinterpret_cast<Camera*>(camera);
    const Json::Value document = level_document(*filled.scene);

    const ScenePtr read(new Scene);
    ASSERT_TRUE(read_level_document(*read, document));
    Object* read_pole = read->m_object_manager->find(2);
    ASSERT_NE(read_pole, nullptr);
    ASSERT_EQ(read_pole->m_components.size(), 1u);
    // Both ways have to end at one object: the slot must point at the component that the read pole
    // owns, not at a second camera.
    EXPECT_EQ(reinterpret_cast<SerCamera*>(read->m_object_manager->m_camera_play),
              dynamic_cast<SerCamera*>(read_pole->m_components[0].m_component.get()));
    EXPECT_EQ(read->m_object_manager->m_camera_editor, nullptr);
    // The hooks are shared state that outlasts this test's scenes, so the earlier ones are put
    // back.
    set_camera_reference_hooks(previous);
}

TEST(SceneJsonTest, AFailedReadLeavesTheManagerAsItWas)
{
    const GameRecordGuard guard;
    // One scene serves all cases. Each failed read has to leave it untouched, or the next case
    // would start from something else.
    FilledScene filled;
    // Taken after the scene is filled, so its own motor is included.
    const int motors = SerMotor::count();
    const int lamps = SerLamp::count();
    const int cameras = SerCamera::count();
    // Left open after the name. A case adds one more member and then closes the members, the
    // tagged value and the table entry.
    const std::string object = "{\"ID\": \"Object\", \"Value\": {\"Name\": \"new\", ";
    struct Case
    {
        std::string table;
        std::string report;
    };
    // The first object lists child 9, which the table does not hold. The second lists itself as
    // its child, the shortest possible cycle. In the third, the lamp is a proper component, but
    // its m_camera refers to a camera that no object lists among its components, so nobody would
    // own it.
    const Case cases[] = {
        {"[{\"Key\": 1, \"Value\": " + object + "\"Children\": [9]}}}]",
         "error: Error during pointer deserialization: identity 9 is not in the document's table in level "
         "test.level"},
        {"[{\"Key\": 1, \"Value\": " + object + "\"Children\": [1]}}}]",
         "error: Error during pointer deserialization: the objects' parent and child links form a cycle in "
         "level "
         "test.level"},
        {"[{\"Key\": 1, \"Value\": " + object +
             "\"Components\": [{\"Key\": \"SerLamp\", \"Value\": {\"Key\": 2}}]}}}, {\"Key\": 2, \"Value\": "
             "{\"ID\": "
             "\"SerLamp\", \"Value\": {\"Properties\": {\"m_camera\": 3}}}}, {\"Key\": 3, \"Value\": "
             "{\"ID\": "
             "\"SerCamera\"}}]",
         "error: Error during pointer deserialization: a \"SerCamera\" belongs to no object in level "
         "test.level"},
    };
    for (const Case& c : cases)
    {
        ReportCapture reports;
        const std::string document = "[{\"ID\": \"Scene\", \"Value\": {\"Version\": 1, \"Objects\": "
                                     "{\"Value\": {\"Objects\": [1]}}}}, " +
                                     c.table + "]";
        EXPECT_FALSE(read_level_document(*filled.scene, json(document))) << c.table;
        EXPECT_EQ(reports.texts(), std::vector<std::string>{c.report}) << c.table;
        // The objects present before the read keep their ids and names, and none called "new" has
        // been added.
        EXPECT_EQ(names_in_id_order(*filled.scene->m_object_manager),
                  (std::vector<std::string>{"0:base", "1:arm", "2:pole"}));
        // The counts are back where they were, so the objects made before the failure was noticed,
        // the lamp and the ownerless camera among them, have been released.
        EXPECT_EQ(SerMotor::count(), motors);
        EXPECT_EQ(SerLamp::count(), lamps);
        EXPECT_EQ(SerCamera::count(), cameras);
    }
}

// A resource manager holding archetypes, installed as the engine's while the test runs.
class InstantiateTest : public testing::Test
{
protected:
    // Installing returns the manager that was current before, which the destructor needs.
    InstantiateTest() : m_scene(new Scene) { m_previous = set_current_resource_manager(&m_resources); }
    // The body runs before the members are destroyed, so the engine stops using m_resources while
    // it still exists.
    ~InstantiateTest() override { set_current_resource_manager(m_previous); }

    // An archetype resource holding document, loaded.
    ResourceHandler<Archetype> archetype(const std::string& name, const Json::Value& document)
    {
        Archetype* made =
            m_resources.table<Archetype>().insert(name, "resources/archetypes/", FileType::arch, true).first;
        // Assigned after the insert, so a call that repeats a name, as the loops over "bad.arch"
        // do, hands out the new document. The entry is inserted as loaded, and no file is needed
        // for it.
        made->m_document = document;
        return m_resources.get<Archetype>(name);
    }

    ResourceManager m_resources{"resources"};
    ResourceManager* m_previous = nullptr;
    // Declared after m_resources and therefore destroyed before it: objects of the scene go while
    // the resources still exist.
    ScenePtr m_scene;
};

TEST_F(InstantiateTest, AnInstanceGetsFreshIdsInPreOrderAndEntersTheScene)
{
    FilledScene source;
    Object* base = source.scene->m_object_manager->find(0);
    // Needed while the document is written: in this mode references that leave the hierarchy are
    // not saved, such as the motor's link to the pole. It is switched off again once the document
    // is complete.
    base->set_saving_archetype(true);
    const ResourceHandler<Archetype> saved = archetype("base.arch", write_pointer_document(base));
    base->set_saving_archetype(false);

    ObjectManager& manager = *m_scene->m_object_manager;
    // Takes id 0, so the instances start at 1 and the test sees that they are added beside objects
    // already there.
    manager.create_object()->m_name = "existing";
    // One archetype is instantiated three times: as saved, at a given position, and with a
    // callback that changes the root. Each instance is built from the document, so the new name of
    // the third does not show in the others.
    Object* first = instantiate(manager, saved);
    Object* second = instantiate_at(manager, saved, glm::vec3(4.0f, 5.0f, 6.0f));
    Object* third = instantiate_with(manager, saved, [](Object* root) { root->m_name = "adjusted"; });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // Each root gets its id before its child, and an instance is numbered completely before the
    // next begins: 1 and 2, 3 and 4, 5 and 6.
    EXPECT_EQ(names_in_id_order(manager), (std::vector<std::string>{"0:existing", "1:base", "2:arm", "3:base",
                                                                    "4:arm", "5:adjusted", "6:arm"}));
    EXPECT_EQ(second->m_position, glm::vec3(4.0f, 5.0f, 6.0f));
    // Instantiating puts the root and its children into the scene, whereas objects read with a
    // whole scene have no scene yet.
    EXPECT_EQ(first->m_scene, m_scene.get());
    EXPECT_EQ(first->m_children.at(0)->m_scene, m_scene.get());
    auto* motor = dynamic_cast<SerMotor*>(first->m_components.at(0).m_component.get());
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->m_owner, first);
    EXPECT_EQ(motor->m_target, nullptr); // references out of the archetype are not saved
    // Exactly one relink for the motor of this instance; the two later instances do not relink it
    // again.
    EXPECT_EQ(motor->m_relinks, 1);
}

TEST_F(InstantiateTest, AMissingOrCorruptArchetypeGivesNullAndChangesNothing)
{
    ObjectManager& manager = *m_scene->m_object_manager;
    manager.create_object()->m_name = "existing";
    // Inserted as not loaded, with a path that does not exist, so getting it tries to open the
    // file and fails.
    m_resources.table<Archetype>().insert("missing.arch", "/nonexistent/zelk/", FileType::arch, false);
    const std::string object = "{\"ID\": \"Object\", \"Value\": {\"Name\": \"new\", ";
    struct Case
    {
        std::string document; // "" for the archetype whose file is missing
        std::vector<std::string> reports;
    };
    // Null and [0, null] yield no root, and a SerMotor cannot be one. After that, a child is
    // missing from the table, the root has object 2 as its parent, and a camera belongs to no
    // object. The last two refer to a component of another class from inside a motor, through
    // m_target and through owner, which costs only that reference.
    const Case cases[] = {
        // Loaded once by the manager's get and tried once more by instantiate, which fails the same
        // way and stays quiet.
        {"", {"warning: Could not open file: /nonexistent/zelk/missing.arch", "error: Ill formed archetype"}},
        {"null", {"error: Ill formed archetype"}},
        {"[0, null]", {"error: Ill formed archetype"}},
        {"[1, [{\"Key\": 1, \"Value\": {\"ID\": \"SerMotor\"}}]]",
         {"warning: Parts of archetype bad.arch could not be read and were left as they were: identity 1 (a "
          "\"SerMotor\"), where another class is expected",
          "error: Ill formed archetype"}},
        {"[1, [{\"Key\": 1, \"Value\": " + object + "\"Children\": [2]}}}]]",
         {"error: Error during pointer deserialization: identity 2 is not in the document's table in "
          "archetype "
          "bad.arch"}},
        {"[1, [{\"Key\": 1, \"Value\": " + object + "\"Parent\": 2}}}, {\"Key\": 2, \"Value\": " + object +
             "\"Children\": [1]}}}]]",
         {"error: Error during pointer deserialization: the archetype's root has a parent in archetype "
          "bad.arch"}},
        {"[1, [{\"Key\": 1, \"Value\": " + object +
             "\"Components\": [{\"Key\": \"SerLamp\", \"Value\": {\"Key\": "
             "3}}]}}}, {\"Key\": 3, \"Value\": {\"ID\": \"SerLamp\", \"Value\": "
             "{\"Properties\": {\"m_camera\": 4}}}}, {\"Key\": 4, \"Value\": "
             "{\"ID\": \"SerCamera\"}}]]",
         {"error: Error during pointer deserialization: a \"SerCamera\" belongs to no object in archetype "
          "bad.arch"}},
        {"[1, [{\"Key\": 1, \"Value\": " + object +
             "\"Components\": [{\"Key\": \"SerMotor\", \"Value\": {\"Key\": "
             "2}}]}}}, {\"Key\": 2, \"Value\": {\"ID\": \"SerMotor\", \"Value\": "
             "{\"Properties\": {\"m_target\": 3}}}}, {\"Key\": 3, \"Value\": "
             "{\"ID\": \"SerMotor\"}}]]",
         {"warning: Parts of archetype bad.arch could not be read and were left as they were: identity 3 (a "
          "\"SerMotor\"), where another class is expected"}},
        {"[1, [{\"Key\": 1, \"Value\": " + object +
             "\"Components\": [{\"Key\": \"SerMotor\", \"Value\": {\"Key\": "
             "2}}]}}}, {\"Key\": 2, \"Value\": {\"ID\": \"SerMotor\", \"Value\": "
             "{\"Properties\": {\"owner\": 3}}}}, {\"Key\": 3, \"Value\": "
             "{\"ID\": \"SerLamp\"}}]]",
         {"warning: Parts of archetype bad.arch could not be read and were left as they were: identity 3 (a "
          "\"SerLamp\"), where another class is expected"}},
    };
    const int motors = SerMotor::count();
    const int cameras = SerCamera::count();
    for (const Case& c : cases)
    {
        ReportCapture reports;
        // An empty text selects the archetype with the missing file; the others replace the
        // document held under "bad.arch".
        const ResourceHandler<Archetype> handle = c.document.empty()
                                                      ? m_resources.get<Archetype>("missing.arch")
                                                      : archetype("bad.arch", json(c.document));
        Object* root = instantiate(manager, handle);
        EXPECT_EQ(reports.texts(), c.reports) << c.document;
        if (root != nullptr)
        {
            // The last two documents are readable: the reference of the wrong class is dropped.
            EXPECT_EQ(root->m_name, "new") << c.document;
            // Both calls are needed to take the instance out again, so that the next case starts
            // with just "existing".
            root->destroy();
            manager.destroy_pending();
        }
        // Holds for each case: a refused archetype added nothing, and an accepted one has been
        // removed again.
        EXPECT_EQ(names_in_id_order(manager), std::vector<std::string>{"0:existing"}) << c.document;
        EXPECT_EQ(SerMotor::count(), motors) << c.document;
        EXPECT_EQ(SerCamera::count(), cameras) << c.document;
    }
}

// Hand-edited values the read takes as before but would otherwise take silently: an array longer
// than its vector (only the first elements are read) and a link to an archetype the resources do
// not hold (the link stays). Each is warned about once, with the file and the key.
TEST_F(InstantiateTest, AnOverlongVectorAndALinkToAMissingArchetypeAreToldOnceAndReadAsBefore)
{
    ObjectManager& manager = *m_scene->m_object_manager;
    // Makes the array 1, 2, 3 and so on up to count, so a value that was read tells which position
    // it came from.
    const auto numbers = [](Json::ArrayIndex count)
    {
        Json::Value array(Json::arrayValue);
        array.resize(count);
        for (Json::ArrayIndex i = 0; i < count; ++i)
            array[i] = static_cast<double>(i + 1);
        return array;
    };
    const std::string parts =
        "warning: Parts of archetype bad.arch could not be read and were left as they were: ";
    struct Case
    {
        const char* key;
        Json::Value value;
        std::vector<std::string> reports;
    };
    // A position takes 3 elements, so of 1000000 there are 999997 left over; a rotation takes 4 of
    // 5, which leaves one and the singular wording; a colour takes 4 of 6. Exactly 3 for a
    // position gives no report. A link name gets ".arch" added: "ghost.arch" is unknown, while
    // "bad.arch" is the very archetype being instantiated.
    const Case cases[] = {
        {"Position", numbers(1000000), {parts + "the 999997 elements after the first 3 under \"Position\""}},
        {"Rotation", numbers(5), {parts + "the element after the first 4 under \"Rotation\""}},
        {"Position", numbers(3), {}},
        {"m_color", numbers(6), {parts + "the 2 elements after the first 4 under \"m_color\""}},
        {"ArchetypeName",
         "ghost",
         {parts + "the archetype \"ghost.arch\" under \"ArchetypeName\" of the linked object \"new\", which "
                  "is not among the resources"}},
        {"ArchetypeName", "bad", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.value.isArray() ? c.value.size() : 0));
        Json::Value document =
            json("[1, [{\"Key\": 1, \"Value\": {\"ID\": \"Object\", \"Value\": {\"Name\": "
                 "\"new\", \"ArchetypeLinked\": true, \"Components\": [{\"Key\": \"SerLamp\", "
                 "\"Value\": {\"Key\": 2}}]}}}, {\"Key\": 2, \"Value\": {\"ID\": "
                 "\"SerLamp\", \"Value\": {\"Properties\": {}}}}]]");
        // Steps through the table's first entry and its tagged value to the object's members. It
        // is a reference, so the changes below go into the document.
        Json::Value& object = document[1][0]["Value"]["Value"];
        // A link that can be found is the default, so only the "ghost" case gets a report about
        // it.
        object["ArchetypeName"] = "bad";
        // The colour belongs to the lamp, the second entry of the table; the other keys are
        // members of the object itself.
        if (std::string(c.key) == "m_color")
            document[1][1]["Value"]["Value"]["Properties"]["m_color"] = c.value;
        else
            object[c.key] = c.value;
        ReportCapture reports;
        Object* root = instantiate(manager, archetype("bad.arch", document));
        EXPECT_EQ(reports.texts(), c.reports);
        ASSERT_NE(root, nullptr);
        // Read as before: the first elements, the link kept.
        if (std::string(c.key) == "Position")
        {
            EXPECT_EQ(root->m_position, glm::vec3(1.0f, 2.0f, 3.0f));
        }
        if (std::string(c.key) == "m_color")
        {
            // Alpha is the fourth element, the last one taken; the 5 and 6 behind it are left out.
            EXPECT_EQ(root->get_component<SerLamp>()->m_color.a, 4.0f);
        }
        // Holds for the "ghost" case too: an archetype that cannot be found is reported, but the
        // object stays linked.
        EXPECT_TRUE(root->m_archetype_linked);
        root->destroy();
        manager.destroy_pending();
    }
}

TEST_F(InstantiateTest, AHierarchyAsDeepAsTheLimitIsInstantiated)
{
    // Object i lists object i + 1 as its child, each with a motor.
    const auto chain = [](int depth)
    {
        Json::Value table(Json::arrayValue);
        for (int i = 1; i <= depth; ++i)
        {
            Json::Value& object = table.append(Json::Value(Json::objectValue));
            // Objects get the even keys and motors the odd ones after them, so no two entries
            // clash: object 1 has key 2 and its motor 3, object 2 has key 4 and its motor 5.
            object["Key"] = Json::Value(Json::UInt64(2 * i));
            object["Value"]["ID"] = "Object";
            Json::Value& value = object["Value"]["Value"];
            value["Name"] = std::to_string(i);
            value["Components"][0]["Key"] = "SerMotor";
            value["Components"][0]["Value"]["Key"] = Json::Value(Json::UInt64(2 * i + 1));
            // 2 * i + 2 is the key of object i + 1. The last object has no "Children" at all.
            if (i < depth)
                value["Children"][0] = Json::Value(Json::UInt64(2 * i + 2));
            Json::Value& motor = table.append(Json::Value(Json::objectValue));
            motor["Key"] = Json::Value(Json::UInt64(2 * i + 1));
            motor["Value"]["ID"] = "SerMotor";
        }
        Json::Value document(Json::arrayValue);
        document.append(Json::Value(Json::UInt64(2)));
        document.append(table);
        return document;
    };
    ObjectManager& manager = *m_scene->m_object_manager;
    const int motors = SerMotor::count();
    {
        ReportCapture reports;
        // With as many objects as the limit, the last object still fits but its motor would lie
        // one level too deep, so the whole archetype is refused.
        EXPECT_EQ(instantiate(manager, archetype("deep.arch", chain(pointer_depth_limit))), nullptr);
        EXPECT_EQ(reports.count(), 1u);
        // Motors made on the way down to the limit have been released again.
        EXPECT_EQ(SerMotor::count(), motors);
    }
    // The last object's motor is read one level below it: the limit holds one object fewer.
    const int depth = pointer_depth_limit - 1;
    Object* root = instantiate(manager, archetype("deep.arch", chain(depth)));
    ASSERT_NE(root, nullptr);
    // The equality also shows that the refused attempt left no objects behind in this manager.
    EXPECT_EQ(manager.objects().size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(SerMotor::count(), motors + depth);
    const Json::Value written = write_pointer_document(root);
    // One entry for each object and one for its motor, so writing reaches the same depth as
    // reading without cutting the chain.
    EXPECT_EQ(written[1].size(), static_cast<Json::ArrayIndex>(2 * depth));
}
