// What the game components do when they enter and leave a scene (the player, the enemy and
// animation lists, the activation groups), the start-up logo's timer, the dependency links of
// the camera logic and the player, and the hub manager's object references in documents.

#include "engine/core/engine.h"
#include "game/components/animation_on_collision.h"
#include "game/components/camera_logic.h"
#include "game/components/credits.h"
#include "game/components/enemy_life.h"
#include "game/components/hub_manager.h"
#include "game/components/interactive_gameplay.h"
#include "game/components/player.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_table.h"
#include "engine/serialization/pointer_document.h"

#include "engine/core/core_fixtures.h"
#include "engine/resources/temp_tree.h"
#include "game_fixtures.h"
#include "support/report_capture.h"

#include <string>
#include <vector>

namespace
{
class GameLifecycleTest : public GameResourcesTest
{
protected:
    Object* add_object(const std::string& name = "object")
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_name = name;
        return object;
    }
    std::vector<Component*> group(std::int32_t id) { return m_scene->m_activation_groups[id]; }

    ScenePtr m_scene = make_scene();
};

// The saved form of the first component of class id in a document's table; null when none.
Json::Value component_in(const Json::Value& document, const std::string& id)
{
    for (const Json::Value& entry : document[1])
    {
        if (entry["Value"]["ID"] == id)
            return entry["Value"]["Value"];
    }
    return Json::Value();
}

std::vector<std::string> entry_names(const Object& object)
{
    std::vector<std::string> names;
    for (const ComponentEntry& entry : object.m_components)
        names.push_back(entry.m_type_name);
    return names;
}
} // namespace

TEST_F(GameLifecycleTest, ThePlayerIsItsScenesPlayerWhileItIsInTheScene)
{
    Object* first = add_object();
    Player* player = first->add_component<Player>();
    EXPECT_EQ(m_scene->m_player, player);

    Object* second = add_object();
    Player* newer = second->add_component<Player>();
    EXPECT_EQ(m_scene->m_player, newer);
    // Leaving clears the field only when the scene's player belongs to the leaving object.
    first->remove_component<Player>();
    EXPECT_EQ(m_scene->m_player, newer);
    second->remove_component<Player>();
    EXPECT_EQ(m_scene->m_player, nullptr);

    // A player read onto an object outside any scene enters when the object does.
    Object loose;
    loose.add_component<Player>();
    EXPECT_EQ(m_scene->m_player, nullptr);
}

TEST_F(GameLifecycleTest, EnemiesAndAnimatedObjectsAreListedWhileInTheScene)
{
    Object* grunt = add_object("grunt");
    Object* boss = add_object("boss");
    Object* sign = add_object("sign");
    grunt->add_component<EnemyLife>();
    boss->add_component<BossLife>();
    sign->add_component<AnimationOnCollision>();
    EXPECT_EQ(m_scene->m_enemies, (std::vector<Object*>{grunt, boss}));
    EXPECT_EQ(m_scene->m_animated_on_collision, (std::vector<Object*>{sign}));

    grunt->destroy();
    step_frame(*m_scene);
    EXPECT_EQ(m_scene->m_enemies, (std::vector<Object*>{boss}));
    boss->remove_component_by_name("BossLife");
    sign->remove_component<AnimationOnCollision>();
    EXPECT_TRUE(m_scene->m_enemies.empty());
    EXPECT_TRUE(m_scene->m_animated_on_collision.empty());
}

TEST_F(GameLifecycleTest, ActivatedComponentsJoinTheirGroupInOrderAndLeaveIt)
{
    auto* bridge = add_object()->add_component<ActivateBridge>(); // group 0
    Object* wall_object = add_object();
    ActivateArenaWall* wall = wall_object->add_component<ActivateArenaWall>();
    ActivateWithGameplay* plain = add_object()->add_component<ActivateWithGameplay>();
    EXPECT_EQ(group(0), (std::vector<Component*>{bridge, wall}));

    // Firing the group: the bridge keeps the base activation, the wall has its own, and a plain
    // ActivateWithGameplay joins no group.
    for (Component* member : group(0))
        static_cast<ActivateWithGameplay*>(member)->activate();
    EXPECT_TRUE(bridge->m_triggered);
    EXPECT_FALSE(wall->m_triggered);
    EXPECT_FALSE(plain->m_triggered);
    plain->activate();
    EXPECT_TRUE(plain->m_triggered);

    wall_object->remove_component<ActivateArenaWall>();
    EXPECT_EQ(group(0), (std::vector<Component*>{bridge}));

    // A group number read from a document: the component joins that group when it enters.
    Object* read_object = new Object;
    ActivateBridge* read_bridge = read_object->add_component<ActivateBridge>();
    read_bridge->m_event_id = 7;
    read_object->m_id = 900;
    ASSERT_TRUE(m_scene->m_object_manager->emplace(read_object));
    read_object->set_scene(m_scene.get());
    EXPECT_EQ(group(7), (std::vector<Component*>{read_bridge}));
}

TEST_F(GameLifecycleTest, AComponentLeavesTheGroupItJoinedAfterItsNumberChanged)
{
    Object* object = add_object();
    ActivateArenaWall* wall = object->add_component<ActivateArenaWall>();
    ASSERT_EQ(group(0), (std::vector<Component*>{wall}));
    // Entering again (the object set into its scene a second time) leaves one entry.
    {
        ReportCapture reports;
        object->set_scene(m_scene.get());
    }
    ASSERT_EQ(group(0), (std::vector<Component*>{wall}));
    // An edit or a document read while the wall is in the scene changes its number; leaving
    // must still take it out of group 0, which would otherwise keep a pointer to a freed wall.
    wall->from_json(json("{\"Properties\": {\"m_event_id\": 12}}"));
    EXPECT_EQ(wall->m_event_id, 12u);
    object->remove_component<ActivateArenaWall>();
    EXPECT_TRUE(group(0).empty());
    EXPECT_TRUE(group(12).empty());
}

TEST_F(GameLifecycleTest, TheLogoAsksForTheStartLevelOnceItsTimeHasPassed)
{
    const float saved_delta = delta_time;
    const int saved_mode = editor().m_mode;
    editor().m_mode = editor_mode_play;
    delta_time = 1.0f;
    ReportCapture reports;

    RaveltoLogo* logo = add_object()->add_component<RaveltoLogo>();
    EXPECT_FLOAT_EQ(logo->m_max_timer, 4.0f);
    int frames = 0;
    while (logo->m_elapsed < 2.5f && frames++ < 10)
        step_frame(*m_scene);
    EXPECT_EQ(reports.count(), 0u);
    // The level is missing: reported once, however many frames follow.
    for (int i = 0; i < 5; ++i)
        step_frame(*m_scene);
    EXPECT_GE(logo->m_elapsed, 4.0f);
    EXPECT_EQ(reports.texts(), (std::vector<std::string>{"error: level_start.level not loaded."}));

    // With the level present there is nothing to report.
    reports.clear();
    m_resources.table<Level>().insert("level_start.level", "resources/levels/", FileType::level, true);
    RaveltoLogo* second = add_object()->add_component<RaveltoLogo>();
    for (int i = 0; i < 8; ++i)
        step_frame(*m_scene);
    EXPECT_GE(second->m_elapsed, 4.0f);
    EXPECT_EQ(reports.count(), 0u);
    // ...and the switch to it is requested, to act after the frame.
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);
    ASSERT_TRUE(engine_state().m_next_level);
    EXPECT_EQ(engine_state().m_next_level->m_name, "level_start.level");
    engine_state().m_next_level.clear();
    engine_state().m_run_state = run_state_running;

    delta_time = saved_delta;
    editor().m_mode = saved_mode;
}

TEST_F(GameLifecycleTest, TheLogoAsksForABrokenStartLevelOncePerStart)
{
    const float saved_delta = delta_time;
    const int saved_mode = editor().m_mode;
    editor().m_mode = editor_mode_play;
    delta_time = 1.0f;
    TempTree tree;
    tree.write("levels/level_start.level", "{ \"Level\": [");
    Level* level = m_resources.table<Level>()
                       .insert("level_start.level", tree.path("levels/"), FileType::level, false)
                       .first;
    ReportCapture reports;

    add_object()->add_component<RaveltoLogo>();
    int requests = 0;
    for (int i = 0; i < 10; ++i)
    {
        step_frame(*m_scene);
        // The switch has not acted yet (as when another request took the frame's end).
        if (engine_state().m_run_state == run_state_change_level)
            ++requests;
        engine_state().m_run_state = run_state_running;
    }
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(level->is_loaded());
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_NE(reports.texts()[0].find("Could not parse file"), std::string::npos);

    // The next start of the scene asks again and the level is read again, quietly.
    reports.clear();
    m_scene->start();
    step_frame(*m_scene);
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);
    EXPECT_EQ(reports.count(), 0u);
    // Mended, the level loads on that ask.
    tree.write("levels/level_start.level", "{\"Level\": []}");
    engine_state().m_run_state = run_state_running;
    m_scene->start();
    step_frame(*m_scene);
    EXPECT_TRUE(level->is_loaded());
    EXPECT_EQ(reports.count(), 0u);

    engine_state().m_next_level.clear();
    engine_state().m_run_state = run_state_running;
    delta_time = saved_delta;
    editor().m_mode = saved_mode;
}

TEST_F(GameLifecycleTest, TheCameraLogicAddsItsRequiredComponentsAndGoesWithThem)
{
    Object* camera = add_object("camera");
    CameraLogic* logic = camera->add_component<CameraLogic>();
    EXPECT_EQ(entry_names(*camera),
              (std::vector<std::string>{"Camera", "Rigidbody", "Collider", "CameraLogic"}));
    EXPECT_EQ(logic->dependency<Camera>(), camera->get_component<Camera>());
    EXPECT_EQ(logic->dependency<Collider>(), camera->get_component<Collider>());

    // Written in a document, its dependencies are the camera, then the collider.
    const Json::Value document = write_pointer_document(static_cast<Component*>(logic));
    const Json::Value dependencies = component_in(document, "CameraLogic")["Dependencies"];
    ASSERT_EQ(dependencies.size(), 2u);
    EXPECT_EQ(dependencies[0].asUInt64(), pointer_identity(camera->get_component<Camera>()));
    EXPECT_EQ(dependencies[1].asUInt64(), pointer_identity(camera->get_component<Collider>()));

    camera->remove_component<Rigidbody>();
    EXPECT_EQ(entry_names(*camera), (std::vector<std::string>{"Camera"}));

    Object* hero = add_object("hero");
    hero->add_component<Player>();
    EXPECT_EQ(entry_names(*hero), (std::vector<std::string>{"Rigidbody", "Player"}));
    hero->remove_component<Rigidbody>();
    EXPECT_TRUE(hero->m_components.empty());
    EXPECT_EQ(m_scene->m_player, nullptr);
}

TEST_F(GameLifecycleTest, TheHubManagersReferencesAreSavedInLevelsButNotInArchetypes)
{
    Object* hub = add_object("hub");
    Object* bridge = add_object("bridge");
    Object* rock = add_object("rock");
    hub->attach_child(bridge);
    hub->attach_child(rock);
    HUBManager* manager = hub->add_component<HUBManager>();
    manager->m_bridge_1 = bridge;
    manager->m_bridge_2 = bridge;
    manager->m_blocking_rock_1 = rock;

    const Json::Value level = write_pointer_document(hub);
    const Json::Value properties = component_in(level, "HUBManager")["Properties"];
    EXPECT_EQ(keys_of(properties), names_of("owner, m_bridge_1, m_bridge_2, m_bridge_3, m_return_point_1, "
                                            "m_return_point_2, m_blocking_rock_1"));
    EXPECT_EQ(properties["m_bridge_1"].asUInt64(), pointer_identity(bridge));
    EXPECT_EQ(properties["m_bridge_2"], properties["m_bridge_1"]);
    EXPECT_EQ(properties["m_bridge_3"].asUInt64(), 0u);

    // Read back, the references point at the new objects of the read tree.
    Object* copy = nullptr;
    ASSERT_TRUE(read_pointer_document(copy, level, "hub document"));
    ASSERT_NE(copy, nullptr);
    HUBManager* read = copy->get_component<HUBManager>();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(copy->m_children.size(), 2u);
    EXPECT_EQ(read->m_bridge_1, copy->m_children[0]);
    EXPECT_EQ(read->m_bridge_2, copy->m_children[0]);
    EXPECT_EQ(read->m_blocking_rock_1, copy->m_children[1]);
    EXPECT_EQ(read->m_bridge_3, nullptr);
    EXPECT_EQ(read->m_owner, copy);

    // As an archetype, "Properties" keeps only its owner, and reading one keeps the references.
    hub->set_saving_archetype(true);
    const Json::Value archetype = write_pointer_document(hub);
    hub->set_saving_archetype(false);
    EXPECT_EQ(keys_of(component_in(archetype, "HUBManager")["Properties"]), names_of("owner"));

    for (Object* child : std::vector<Object*>(copy->m_children))
        engine_delete(child);
    engine_delete(copy);
}
