// The game's shipped content: the start screen's session that "zelk.config" names, the play
// session its Start button loads, whose first level is played with a scripted gamepad, the hub
// its second level's exit leads to, played up to its shop and level select, and every archetype
// under resources/archetypes.
//
// The files are made by this project's own code (tools/content/content_writer.cpp). To make them
// again, run `scripts/make_content.sh`. The tests open what is committed.
#include "tools/content/coin_writer.h"
#include "tools/content/combat_writer.h"
#include "tools/content/content_writer.h"
#include "tools/content/generated_levels_writer.h"
#include "tools/content/level_objects_writer.h"

#include "engine/application/startup.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/behaviour_trees/node.h"
#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "engine/utils/json_io.h"
#include "game/components/camera_logic.h"
#include "game/components/drop.h"
#include "game/components/enemy_life.h"
#include "game/components/enemy_spawner.h"
#include "game/components/event_block.h"
#include "game/components/hub_manager.h"
#include "game/components/level_change.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/send_to_the_hub.h"
#include "game/components/spawn_model.h"
#include "game/components/vendor.h"
#include "game/core/game.h"
#include "game/gameplay/drop_generator.h"
#include "game/gameplay/render_request.h"
#include "game/systems/buttons.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;

// Without a window the images and meshes cannot be uploaded, so each reports that no OpenGL
// context is current; the other reports.
std::vector<std::string> other_reports(const ReportCapture& capture)
{
    std::vector<std::string> texts;
    for (const std::string& text : capture.texts())
        if (text.find("no OpenGL context is current") == std::string::npos)
            texts.push_back(text);
    return texts;
}

// The scripted gamepad: present, with the left stick and the buttons set by the test.
struct Pad
{
    static inline bool pressed[14] = {};
    static inline glm::vec2 stick{0.0f, 0.0f};
};

GamepadSource scripted_pad()
{
    // The raw axes as GLFW reports them: the vertical one grows downward.
    return {[] { return true; }, [](int b) { return Pad::pressed[b]; },
            [](int* count) -> const float*
            {
                static float raw[2];
                raw[0] = Pad::stick.x;
                raw[1] = -Pad::stick.y;
                *count = 2;
                return raw;
            }};
}

// One frame of play of scene in the frame loop's order. The queued 2D draws of the frame before are
// dropped first, as the HUD pass does, so that the frame's own can be looked at afterwards; the
// pad's buttons are up afterwards (an up button counts its time below zero).
void play_frame(EngineState& engine, Scene& scene)
{
    render_queue.clear();
    editor().m_mode = editor_mode_play;
    scene.m_object_manager->update();
    game_record().update();
    scene.m_object_manager->flush_events();
    engine.m_physics.step(scene);
    scene.m_dispatcher->flush();
    scene.m_object_manager->destroy_pending();
    std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
    TimeAndInput& input = time_and_input();
    std::fill(std::begin(input.m_pad_timers), std::end(input.m_pad_timers), -1.0f);
}

// The button goes down in the next frame.
void press(ControllerButton button)
{
    Pad::pressed[static_cast<int>(button)] = true;
    time_and_input().m_pad_timers[static_cast<int>(button)] = 0.0f;
}

// Whether this frame's 2D draws show that text.
bool queued(const std::string& text)
{
    return std::any_of(render_queue.begin(), render_queue.end(),
                       [&](const RenderRequest& request) { return request.m_text == text; });
}

// Puts the object at position, at rest.
void place(Object& object, glm::vec3 position)
{
    object.m_position = position;
    object.invalidate_transform();
    if (Rigidbody* body = object.get_component<Rigidbody>())
        body->m_velocity = glm::vec3(0.0f);
}

// The program's globals that play frames use, given back however a test ends.
struct PlayGlobals
{
    GamepadSource pad = set_gamepad_source(scripted_pad());
    Scene* scene = engine_state().m_current_scene;
    ResourceHandler<Level> level = engine_state().m_current_level;
    ResourceHandler<Level> next = engine_state().m_next_level;
    RunState run_state = engine_state().m_run_state;
    float dt = delta_time;
    bool thorn = game_record().m_thorn_enabled;
    ~PlayGlobals()
    {
        set_gamepad_source(pad);
        EngineState& engine = engine_state();
        engine.m_current_scene = scene;
        engine.m_current_level = level;
        engine.m_next_level = next;
        engine.m_pending_session.clear();
        engine.m_run_state = run_state;
        delta_time = dt;
        LevelChange::reset_transition();
        SendToHUB::reset_transition();
        HUBManager::reset_progress();
        TimeAndInput& input = time_and_input();
        std::fill(std::begin(input.m_pad_timers), std::end(input.m_pad_timers), 0.0f);
        input.m_time_scale = input.m_normal_time_scale;
        editor().m_mode = editor_mode_editing;
        Game& game = game_record();
        game.m_thorn_enabled = thorn;
        game.m_tokens = 0;
        game.m_dash_upgrade = false;
    }
};

// Opens the configured session the way the program does at start-up.
class ShippedContentTest : public testing::Test
{
protected:
    ShippedContentTest()
    {
        m_engine.m_resources.scan_resources();
        m_previous = set_current_resource_manager(&m_engine.m_resources);
    }
    ~ShippedContentTest() override
    {
        delete_all_scenes(m_engine);
        set_current_resource_manager(m_previous);
    }
    // Opens the session "zelk.config" names the way the program does at start-up.
    void open_configured_session()
    {
        Scene* scratch = make_scene_ready();
        m_engine.m_current_scene = scratch;
        editor_init(m_engine, *scratch, (repository / "zelk.config").string());
        ASSERT_EQ(m_engine.m_run_state, run_state_load_session);
        load_session(m_engine);
        ASSERT_NE(m_engine.m_current_scene, nullptr);
    }
    // Opens the session the start menu's Start button loads (or the session of that name).
    void open_play_session(const char* name = play_session_name)
    {
        m_engine.m_pending_session = m_engine.m_resources.get<SessionDataResource>(name);
        ASSERT_TRUE(m_engine.m_pending_session);
        load_session(m_engine);
        ASSERT_NE(m_engine.m_current_scene, nullptr);
    }
    // The opened session's level of that name and its scene (null when the session has none).
    std::pair<ResourceHandler<Level>, Scene*> level_named(const char* name) const
    {
        for (const auto& [level, scene] : m_engine.m_level_scenes)
            if (level->m_name == name)
                return {level, scene};
        return {ResourceHandler<Level>(), nullptr};
    }
    std::pair<ResourceHandler<Level>, Scene*> second_level() const { return level_named(second_level_name); }
    // What playing needs before the first frame: a 60 Hz step, the game record started and the
    // collision table read.
    void prepare_play()
    {
        delta_time = 1.0f / 60.0f;
        game_record().start();
        m_engine.m_physics.m_collision_table.init();
    }
    // Makes the engine's current scene the program's and starts it, as entering a level does.
    void enter_current_scene()
    {
        engine_state().m_current_scene = m_engine.m_current_scene;
        engine_state().m_current_level = m_engine.m_current_level;
        m_engine.m_current_scene->start();
    }
    // The walking player goes into the current scene's "hub exit", which fades out and asks for
    // the hub's session; then the session load that the frame loop runs next, and the hub's scene
    // is entered.
    void go_through_the_hub_exit()
    {
        Scene* scene = m_engine.m_current_scene;
        Object* exit = scene->m_object_manager->find_by_name("hub exit");
        ASSERT_NE(exit, nullptr);
        ASSERT_NE(scene->m_player, nullptr);
        place(*scene->m_player->m_owner, exit->get_world_position() + glm::vec3(0.0f, -0.75f, 0.3f));
        for (int i = 0; i < 150 && engine_state().m_run_state != run_state_load_session; ++i)
            play_frame(m_engine, *scene);
        ASSERT_EQ(engine_state().m_run_state, run_state_load_session);
        ASSERT_TRUE(engine_state().m_pending_session);
        EXPECT_EQ(engine_state().m_pending_session->m_name, hub_session_name);

        scene->end();
        m_engine.m_pending_session = engine_state().m_pending_session;
        engine_state().m_pending_session.clear();
        engine_state().m_run_state = run_state_running;
        load_session(m_engine);
        ASSERT_EQ(m_engine.get_current_level_name(), hub_level_name);
        m_engine.m_physics.m_collision_table.init();
        enter_current_scene();
        ASSERT_NE(m_engine.m_current_scene->m_player, nullptr);
    }
    // The menu of the current scene's object of that name, null when there is none.
    Menu* menu_named(const std::string& name)
    {
        for (const auto& [id, object] : m_engine.m_current_scene->m_object_manager->objects())
            if (object->m_name == name)
                if (MenuEditor* editor = object->get_component<MenuEditor>())
                    return &editor->m_menu;
        return nullptr;
    }

    // The menus' and weapons' sounds open on the silent device.
    SilentAudio m_audio;
    EngineState m_engine{(repository / "resources").string()};
    ResourceManager* m_previous = nullptr;
};
} // namespace

TEST_F(ShippedContentTest, TheConfiguredSessionOpensTheStartMenuWithNothingReported)
{
    ReportCapture capture;
    open_configured_session();
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    ASSERT_TRUE(m_engine.m_current_session);
    EXPECT_EQ(m_engine.m_current_session->m_name, start_session_name);
    // The logo comes first, and its timer leads to the start menu's level, read with it.
    EXPECT_EQ(m_engine.get_current_level_name(), logo_level_name);
    EXPECT_NE(m_engine.m_current_scene->m_object_manager->m_camera_play, nullptr);
    m_engine.m_current_scene = m_engine.find_scene(m_engine.m_resources.get<Level>(start_level_name));
    ASSERT_NE(m_engine.m_current_scene, nullptr);
    EXPECT_NE(m_engine.m_current_scene->m_object_manager->m_camera_play, nullptr);
    // The start menu is open with its five buttons; the menus it opens are there, closed.
    Menu* start = menu_named("startmenu");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->m_draw);
    std::vector<std::string> kinds;
    for (const Button* button : start->m_buttons)
        kinds.push_back(button->type_name());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Start", "Tutorial", "Continue", "Options", "Exit"}));
    for (const char* name : {"optionsmenu", "volumemenu"})
    {
        Menu* menu = menu_named(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_FALSE(menu->m_draw) << name;
        EXPECT_FALSE(menu->m_buttons.empty()) << name;
    }
}

TEST_F(ShippedContentTest, ThePlaySessionOpensItsFirstLevelWithNothingReported)
{
    ReportCapture capture;
    open_play_session();
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    EXPECT_EQ(m_engine.get_current_level_name(), play_level_name);
    Scene& scene = *m_engine.m_current_scene;
    ASSERT_NE(scene.m_player, nullptr);
    ASSERT_NE(scene.m_object_manager->m_camera_play, nullptr);
    EXPECT_NE(scene.m_object_manager->m_camera_editor, nullptr);
    EXPECT_NE(scene.m_object_manager->m_camera_play->m_owner->get_component<CameraLogic>(), nullptr);
    EXPECT_EQ(scene.m_enemies.size(), 3u);
    // The second level, behind the first one's door, is a session of its own.
    EXPECT_EQ(m_engine.m_level_scenes.size(), 1u);
    EXPECT_EQ(m_engine.m_unread_scenes.size(), 0u);
    for (const char* name : {"pausemenu", "optionsmenu", "volumemenu"})
        EXPECT_NE(menu_named(name), nullptr) << name;
}

// The second level's arena spawns its waves inside the yard's walls: a spawn point is its
// spawner's child, and the spawner takes the points' world places.
TEST_F(ShippedContentTest, TheArenaSpawnsItsWavesInsideTheYard)
{
    open_play_session(second_session_name);
    Scene* second = second_level().second;
    ASSERT_NE(second, nullptr);
    ObjectManager& manager = *second->m_object_manager;
    // No spawner before the bell is struck; the strike makes it.
    EXPECT_EQ(manager.find_by_name(arena_spawner_name), nullptr);
    Object* maker = manager.find_by_name("arena spawner maker");
    ASSERT_NE(maker, nullptr);
    maker->get_component<EventBlock>()->end();
    Object* spawner = manager.find_by_name(arena_spawner_name);
    Object* north = manager.find_by_name("arena wall north");
    Object* south = manager.find_by_name("arena wall south");
    Object* west = manager.find_by_name("arena wall west");
    ASSERT_TRUE(spawner != nullptr && north != nullptr && south != nullptr && west != nullptr);
    ASSERT_EQ(spawner->m_children.size(), 2u);
    for (Object* point : spawner->m_children)
    {
        const glm::vec3 at = point->get_world_position();
        const glm::vec3 half = glm::abs(point->get_world_scale()) * 0.5f;
        SCOPED_TRACE(testing::Message() << "spawn point at (" << at.x << ", " << at.y << ", " << at.z << ")");
        EXPECT_GT(at.x - half.x, west->get_world_position().x);
        EXPECT_GT(at.z - half.z, north->get_world_position().z);
        EXPECT_LT(at.z + half.z, south->get_world_position().z);
        EXPECT_GT(at.y, 0.0f) << "enemies would be spawned in the ground";
    }
}

// Beating the arena's last wave ends the tutorial: it leads on to the tutorial's end, whose exit
// loads the hub's session, not back along the route; that level opens there and plays with
// nothing reported.
TEST_F(ShippedContentTest, TheArenasLastWaveLeadsOnToTheTutorialsEndAndItsExitToTheHub)
{
    open_play_session(second_session_name);
    const auto [level, second] = second_level();
    ASSERT_NE(second, nullptr);
    m_engine.m_current_level = level;
    m_engine.m_current_scene = second;
    PlayGlobals globals;
    prepare_play();
    ReportCapture capture;
    enter_current_scene();
    Object* maker = second->m_object_manager->find_by_name("arena spawner maker");
    ASSERT_NE(maker, nullptr);
    maker->get_component<EventBlock>()->end();
    Object* spawner = second->m_object_manager->find_by_name(arena_spawner_name);
    ASSERT_NE(spawner, nullptr);
    EnemySpawner& waves = *spawner->get_component<EnemySpawner>();
    // The third wave was all spawned and is beaten.
    waves.m_wave = 2;
    waves.m_wave_complete = true;
    // The spawner made in this frame takes its first update in the next one.
    for (int i = 0; i < 3 && engine_state().m_run_state != run_state_change_level; ++i)
        play_frame(m_engine, *second);
    ASSERT_EQ(engine_state().m_run_state, run_state_change_level);
    ASSERT_TRUE(engine_state().m_next_level);
    EXPECT_EQ(engine_state().m_next_level->m_name, tutorial_end_name);
    second->end();
    engine_state().m_next_level.clear();
    engine_state().m_run_state = run_state_running;

    const auto [end_level, end] = level_named(tutorial_end_name);
    ASSERT_NE(end, nullptr) << "the tutorial's end is not in the second level's session";
    m_engine.m_current_level = end_level;
    m_engine.m_current_scene = end;
    enter_current_scene();
    ASSERT_NE(end->m_player, nullptr);
    for (int i = 0; i < 60; ++i)
        play_frame(m_engine, *end);
    EXPECT_EQ(engine_state().m_run_state, run_state_running);
    ASSERT_NO_FATAL_FAILURE(go_through_the_hub_exit());
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    m_engine.m_current_scene->end();
}

// Every shipped behaviour tree opens in the tree editor laid out: no two node boxes overlap on the
// canvas, whether the tree ships a layout or not.
TEST_F(ShippedContentTest, EveryShippedTreeOpensInTheTreeEditorWithNoTwoNodesOnOneSpot)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(repository / "resources/blueprints"))
        if (entry.path().extension() == ".tree")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    ReportCapture capture;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        Blueprint tree(name);
        tree.load();
        set_edited_blueprint(&tree);
        const BlueprintEditorState& state = blueprint_editor();
        std::vector<const BlueprintEditor::EditorNode*> nodes;
        for (const auto& [id, node] : state.m_head_tree)
            nodes.push_back(&node);
        for (const BlueprintEditor::EditorTree& free_tree : state.m_free_trees)
            for (const auto& [id, node] : free_tree)
                nodes.push_back(&node);
        EXPECT_GT(state.m_head_tree.size(), 1u); // the tree itself and its nodes
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (std::size_t j = i + 1; j < nodes.size(); ++j)
            {
                const glm::vec2 apart = glm::abs(nodes[i]->m_position - nodes[j]->m_position);
                EXPECT_TRUE(apart.x >= BlueprintEditor::node_width || apart.y >= BlueprintEditor::node_height)
                    << nodes[i]->m_display_name << " and " << nodes[j]->m_display_name << " overlap";
            }
        reset_blueprint_editor(); // nothing is saved over the shipped files
    }
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
}

TEST_F(ShippedContentTest, EveryShippedArchetypeMakesAnObjectLinkedToItWithNothingReported)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(repository / "resources/archetypes"))
        if (entry.path().extension() == ".arch")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    Scene* scene = make_scene_ready();
    m_engine.m_current_scene = scene;
    ReportCapture capture;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        ResourceHandler<Archetype> archetype = m_engine.m_resources.get<Archetype>(name);
        ASSERT_TRUE(archetype);
        Object* made = instantiate(*scene->m_object_manager, archetype);
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->m_components.empty());
        // The instance names its archetype and is linked to it, so that the inspector's send and
        // update and "Update Archs by name" find it.
        EXPECT_EQ(made->m_archetype_name + ".arch", name);
        EXPECT_TRUE(made->m_archetype_linked);
        EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
        capture.clear();
    }
    // The names the game's code looks up are among them.
    for (const char* wanted :
         {"sword attack.arch", "arrow.arch", "pausemenu.arch", "optionsmenufrompause.arch", "volumemenu.arch",
          "optionsmenu.arch", "potion.arch", "splash particles.arch", "upgrademenu.arch", "levelmenu.arch"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    release_scene(scene);
    m_engine.m_current_scene = nullptr;
}

// Every kind of enemy that is shipped (an archetype whose object has EnemyLife) is met on the
// route: placed in a level of one of the route's sessions, sent in a spawner's waves there (also a
// spawner that an object of the level makes, as the arena's bell does), or grown from a seed that
// the boss throws at one of its stage changes.
TEST_F(ShippedContentTest, EveryEnemyKindIsMetOnTheRoute)
{
    // What making the objects without a window reports is not looked at here.
    ReportCapture capture;
    Scene* scratch = make_scene_ready();
    m_engine.m_current_scene = scratch;
    std::set<std::string> kinds;
    for (const auto& entry : std::filesystem::directory_iterator(repository / "resources/archetypes"))
        if (entry.path().extension() == ".arch")
        {
            const std::string name = entry.path().filename().string();
            const Object* made =
                instantiate(*scratch->m_object_manager, m_engine.m_resources.get<Archetype>(name));
            if (made != nullptr && made->get_component<EnemyLife>() != nullptr)
                kinds.insert(name);
        }
    release_scene(scratch);
    m_engine.m_current_scene = nullptr;
    ASSERT_GE(kinds.size(), 2u);

    std::set<std::string> met;
    for (const char* session :
         {play_session_name, second_session_name, hub_session_name, route_forest_session, boss_session_name})
    {
        SCOPED_TRACE(session);
        m_engine.m_pending_session = m_engine.m_resources.get<SessionDataResource>(session);
        ASSERT_TRUE(m_engine.m_pending_session);
        load_session(m_engine);
        for (const auto& [level, scene] : m_engine.m_level_scenes)
        {
            // The boss's seeds and what the level's makers make join the scene: its objects are
            // listed first, what is made is looked at in turn.
            std::vector<Object*> objects;
            for (const auto& [id, object] : scene->m_object_manager->objects())
                objects.push_back(object.get());
            for (size_t i = 0; i < objects.size(); ++i)
            {
                Object* object = objects[i];
                if (object->get_component<EnemyLife>() != nullptr)
                    met.insert(object->m_archetype_name + ".arch");
                if (const EnemySpawner* spawner = object->get_component<EnemySpawner>())
                    for (const ResourceHandler<Archetype>& enemy : spawner->m_enemies_to_spawn)
                        if (enemy)
                            met.insert(enemy->m_name);
                if (const SpawnModel* maker = object->get_component<SpawnModel>();
                    maker && maker->m_archetype_to_spawn)
                    if (Object* made = instantiate(*scene->m_object_manager, maker->m_archetype_to_spawn))
                        objects.push_back(made);
                if (BossLife* boss = object->get_component<BossLife>())
                    for (int choice = 0; choice < 5; ++choice)
                        boss->spawn_seeds(choice);
            }
            for (const auto& [id, object] : scene->m_object_manager->objects())
                if (const EnemySeed* seed = object->get_component<EnemySeed>();
                    seed != nullptr && seed->m_enemy)
                    met.insert(seed->m_enemy->m_name);
        }
    }
    for (const std::string& kind : kinds)
        EXPECT_EQ(met.count(kind), 1u) << kind << " is met nowhere on the route";
}

// What the game's code needs of the archetypes it looks up by name: the vendor's potion is thrown
// through its body and counts as a potion, the fall's splash bursts on its emitter, the upgrade
// shop's Upgrade buttons open the confirmation of their own menu (the links survive the file), and
// the level select loads levels that are shipped.
TEST_F(ShippedContentTest, TheArchetypesLookedUpByNameHoldWhatTheCodeUses)
{
    Scene* scene = make_scene_ready();
    m_engine.m_current_scene = scene;
    ReportCapture capture;
    const auto make = [&](const char* name)
    {
        ResourceHandler<Archetype> archetype = m_engine.m_resources.get<Archetype>(name);
        return archetype ? instantiate(*scene->m_object_manager, archetype) : nullptr;
    };
    Object* potion = make("potion.arch");
    ASSERT_NE(potion, nullptr);
    EXPECT_NE(potion->get_component<Rigidbody>(), nullptr);
    ASSERT_NE(potion->get_component<Drop>(), nullptr);
    EXPECT_EQ(potion->get_component<Drop>()->m_dropType, DropType::potion);
    Object* splash = make("splash particles.arch");
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(splash->get_component<ParticleEmitter>(), nullptr);

    Object* shop = make("upgrademenu.arch");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_name, "upgrademenu");
    ASSERT_NE(shop->get_component<MenuEditor>(), nullptr);
    Menu& menu = shop->get_component<MenuEditor>()->m_menu;
    EXPECT_FALSE(menu.m_draw);
    const auto in_menu = [&](const Button* button)
    { return std::find(menu.m_buttons.begin(), menu.m_buttons.end(), button) != menu.m_buttons.end(); };
    std::vector<std::string> sold;
    int resumes = 0;
    for (Button* button : menu.m_buttons)
    {
        EXPECT_EQ(button->m_owner, &menu);
        resumes += button->m_kind_name == "Resume" ? 1 : 0;
        if (button->m_kind_name != "Upgrade")
            continue;
        const auto* upgrade = static_cast<const ButtonLogic::Upgrade*>(button);
        sold.push_back(upgrade->m_upgrade_name);
        EXPECT_GT(upgrade->m_cost, 0u);
        for (const Button* part : {upgrade->m_sure, upgrade->m_yes, upgrade->m_no, upgrade->m_pop_up})
        {
            EXPECT_TRUE(in_menu(part)) << upgrade->m_upgrade_name;
            EXPECT_TRUE(part != nullptr && !part->m_draw) << upgrade->m_upgrade_name;
        }
    }
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(sold, (std::vector<std::string>{"Dash", "Sword", "Thorn"}));

    Object* levels = make("levelmenu.arch");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->m_name, "levelmenu");
    ASSERT_NE(levels->get_component<MenuEditor>(), nullptr);
    // One button per shipped level (or session) of the route, in the route's order.
    std::vector<std::string> loaded;
    for (const Button* button : levels->get_component<MenuEditor>()->m_menu.m_buttons)
        if (button->m_kind_name == "LoadLevel")
        {
            const std::string& name = static_cast<const ButtonLogic::LoadLevel*>(button)->m_level_name;
            EXPECT_TRUE(m_engine.m_resources.get<Level>(name) ||
                        m_engine.m_resources.get<SessionDataResource>(name))
                << name;
            loaded.push_back(name);
        }
    std::vector<std::string> shipped;
    for (const auto& [caption, name] : route_levels)
        if (m_engine.m_resources.get<Level>(name) || m_engine.m_resources.get<SessionDataResource>(name))
            shipped.push_back(name);
    EXPECT_EQ(loaded, shipped);
    EXPECT_GE(loaded.size(), 3u);
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    release_scene(scene);
    m_engine.m_current_scene = nullptr;
}

// A few seconds of play frames with the stick held, then the sword and the bow: the player
// walks, stays on the ground, the camera follows, the weapons make their objects, the door
// leads to the second level, and nothing is reported.
TEST_F(ShippedContentTest, TheFirstLevelPlaysWithAScriptedGamepad)
{
    open_play_session();
    Scene* scene = m_engine.m_current_scene;
    ASSERT_NE(scene->m_player, nullptr);
    Object* hero = scene->m_player->m_owner;
    const glm::vec3 start = hero->get_world_position();

    PlayGlobals globals;
    engine_state().m_current_scene = scene;
    engine_state().m_current_level = m_engine.m_current_level;
    prepare_play();
    ReportCapture capture;
    scene->start();

    TimeAndInput& input = time_and_input();
    const auto frame = [&]
    {
        editor().m_mode = editor_mode_play;
        scene->m_object_manager->update();
        game_record().update();
        scene->m_object_manager->flush_events();
        m_engine.m_physics.step(*scene);
        scene->m_dispatcher->flush();
        scene->m_object_manager->destroy_pending();
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(input.m_pad_timers), std::end(input.m_pad_timers), 1.0f);
    };
    const auto press = [&](ControllerButton button)
    {
        Pad::pressed[static_cast<int>(button)] = true;
        input.m_pad_timers[static_cast<int>(button)] = 0.0f;
    };
    Pad::stick = {1.0f, 0.0f};
    for (int i = 0; i < 120; ++i)
        frame();
    const glm::vec3 walked = hero->get_world_position();
    Pad::stick = {0.0f, 0.0f};
    for (int i = 0; i < 30; ++i)
        frame();
    Object* camera = scene->m_object_manager->m_camera_play->m_owner;
    const float camera_x = camera->get_world_position().x;
    const auto count_named = [&](const std::string& name)
    {
        int count = 0;
        for (const auto& [id, object] : scene->m_object_manager->objects())
            count += object->m_name == name ? 1 : 0;
        return count;
    };
    // The weapons from the pad, with the player's settings: "y" draws and shoots an arrow that
    // flies off and is gone after its time, "x" swings the sword's hit box next to the player.
    Player& player = *scene->m_player;
    const auto find_named = [&](const std::string& name) -> Object*
    {
        for (const auto& [id, object] : scene->m_object_manager->objects())
            if (object->m_name == name)
                return object.get();
        return nullptr;
    };
    game_record().m_ammo = game_record().m_max_ammo = 5;
    game_record().m_thorn_enabled = true;
    press(ControllerButton::y);
    for (int i = 0; i < 120 && count_named("arrow") == 0; ++i)
        frame();
    EXPECT_EQ(game_record().m_ammo, 4u);
    ASSERT_EQ(count_named("arrow"), 1);
    const glm::vec3 shot_from = find_named("arrow")->get_world_position();
    float flown = 0.0f;
    for (int i = 0; i < 150; ++i)
    {
        frame();
        if (Object* arrow = find_named("arrow"))
            flown = std::max(flown, glm::length(arrow->get_world_position() - shot_from));
    }
    EXPECT_GT(flown, 3.0f);
    EXPECT_EQ(count_named("arrow"), 0);
    press(ControllerButton::x);
    frame();
    EXPECT_EQ(count_named("sword attack"), 1);

    // A minion's shell hurts the player it touches.
    const int life_before = player.m_life.m_hp;
    Object* minion = find_named("minion");
    ASSERT_NE(minion, nullptr);
    minion->m_position = hero->get_world_position() + glm::vec3(0.0f, 0.0f, 1.0f);
    minion->invalidate_transform();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_LT(player.m_life.m_hp, life_before);

    // The door: the player who walks into it leaves, after the fade, for the second level's
    // session, which opens at the second level.
    Object* door = find_named("door");
    ASSERT_NE(door, nullptr);
    hero->m_position = door->get_world_position() + glm::vec3(0.0f, -0.75f, 0.3f);
    hero->invalidate_transform();
    for (int i = 0; i < 150 && engine_state().m_run_state != run_state_load_session; ++i)
        frame();
    EXPECT_EQ(engine_state().m_run_state, run_state_load_session);
    ASSERT_TRUE(engine_state().m_pending_session);
    EXPECT_EQ(engine_state().m_pending_session->m_name, second_session_name);
    engine_state().m_pending_session.clear();
    const ResourceHandler<SessionDataResource> second =
        m_engine.m_resources.get<SessionDataResource>(second_session_name);
    ASSERT_TRUE(second);
    if (!second->is_loaded())
        second->load();
    EXPECT_EQ(second->m_document["Current Level"].asString(), second_level_name);
    engine_state().m_run_state = run_state_running;

    EXPECT_GT(walked.x - start.x, 3.0f);
    // The play camera followed the player.
    EXPECT_GT(camera_x, start.x + 1.0f);
    EXPECT_NEAR(walked.y, start.y, 0.25f);
    EXPECT_NEAR(hero->get_world_position().y, start.y, 0.25f);
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});

    scene->end();
}

TEST_F(ShippedContentTest, TheHubOpensWithItsVendorShopAndLevelSelectAndNothingReported)
{
    ReportCapture capture;
    m_engine.m_pending_session = m_engine.m_resources.get<SessionDataResource>(hub_session_name);
    ASSERT_TRUE(m_engine.m_pending_session);
    load_session(m_engine);
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    EXPECT_EQ(m_engine.get_current_level_name(), hub_level_name);
    Scene& scene = *m_engine.m_current_scene;
    EXPECT_NE(scene.m_player, nullptr);
    int vendors = 0;
    Object* shop = nullptr;
    HUBManager* hub = nullptr;
    for (const auto& [id, object] : scene.m_object_manager->objects())
    {
        vendors += object->get_component<Vendor>() != nullptr ? 1 : 0;
        if (object->find_blueprint(shop_tree_name) != nullptr)
            shop = object.get();
        if (HUBManager* manager = object->get_component<HUBManager>())
            hub = manager;
    }
    EXPECT_EQ(vendors, 1);
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->get_component<Collider>(), nullptr);

    // The pause menu holds the level select; the menus it and the shop open are there, closed.
    Menu* pause = menu_named("pausemenu");
    ASSERT_NE(pause, nullptr);
    std::vector<std::string> kinds;
    for (const Button* button : pause->m_buttons)
        kinds.push_back(button->type_name());
    EXPECT_EQ(kinds, (std::vector<std::string>{"Resume", "SelectLevel", "Options", "Exit"}));
    for (const char* name : {"pausemenu", "upgrademenu", "levelmenu", "optionsmenu", "volumemenu"})
    {
        Menu* menu = menu_named(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_FALSE(menu->m_draw) << name;
    }

    // The arrival from the tutorial's second level: the return point, the bridge it earns and the
    // cameras of the sequence.
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->m_return_point_1, nullptr);
    const SendToHUB* arrival = hub->m_return_point_1->get_component<SendToHUB>();
    ASSERT_NE(arrival, nullptr);
    ASSERT_TRUE(arrival->m_where_should_it_come_from);
    EXPECT_EQ(arrival->m_where_should_it_come_from->m_name, tutorial_end_name);
    ASSERT_NE(hub->m_bridge_1, nullptr);
    EXPECT_FALSE(hub->m_bridge_1->get_component<Model>()->m_visible);
    for (const char* name : {"camera play", "camera animated 1", "camera animated 2", "camera animated 3"})
    {
        const Object* camera = scene.m_object_manager->find_by_name(name);
        ASSERT_NE(camera, nullptr) << name;
        EXPECT_NE(camera->get_component<Camera>(), nullptr) << name;
    }
}

// From the tutorial's end through its exit into the hub: the arrival raises the bridge
// and welcomes the player, the vendor sells its potion, the stall opens the upgrade shop where the
// dash upgrade is bought, and the pause menu's level select leads back to the tutorial.
TEST_F(ShippedContentTest, TheTutorialsExitLeadsToTheHubWhoseVendorShopAndLevelSelectWork)
{
    open_play_session(second_session_name);
    const ResourceHandler<Level> second = m_engine.m_resources.get<Level>(tutorial_end_name);
    Scene* scene = m_engine.find_scene(second);
    ASSERT_NE(scene, nullptr);
    m_engine.m_current_level = second;
    m_engine.m_current_scene = scene;
    PlayGlobals globals;
    prepare_play();
    ReportCapture capture;
    enter_current_scene();
    ASSERT_NO_FATAL_FAILURE(go_through_the_hub_exit());
    scene = m_engine.m_current_scene;
    const auto frames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
            play_frame(m_engine, *scene);
    };
    Object& hero = *scene->m_player->m_owner;
    Object* hub_object = scene->m_object_manager->find_by_name("hub manager");
    ASSERT_NE(hub_object, nullptr);
    const HUBManager& hub = *hub_object->get_component<HUBManager>();
    ASSERT_NE(hub.m_bridge_1, nullptr);
    ASSERT_NE(hub.m_return_point_1, nullptr);

    // The arrival: the player at the return point, frozen while the bridge rises and the welcome
    // shows, then the play camera is back.
    bool welcomed = false;
    bool frozen = true;
    for (int i = 0; i < 2400 && !hub.m_finished; ++i)
    {
        frames(1);
        welcomed = welcomed || queued("Welcome to the hub!");
        frozen = frozen && (hub.m_finished || scene->m_player->m_state == &Player::state_frozen);
    }
    ASSERT_TRUE(hub.m_finished);
    EXPECT_TRUE(welcomed);
    EXPECT_TRUE(frozen);
    EXPECT_LT(glm::length(hero.get_world_position() - hub.m_return_point_1->get_world_position()), 0.5f);
    EXPECT_TRUE(hub.m_bridge_1->get_component<Model>()->m_visible);
    EXPECT_FALSE(hub.m_bridge_1->get_component<Collider>()->m_colliders.front().m_ghost);
    EXPECT_EQ(scene->m_object_manager->m_camera_play->m_owner->m_name, "camera play");
    EXPECT_EQ(scene->m_player->m_state, scene->m_player->m_default_state);

    // The vendor offers its potion to the player standing at it and sells it on "a".
    Object* vendor = scene->m_object_manager->find_by_name("vendor");
    ASSERT_NE(vendor, nullptr);
    game_record().m_tokens = Vendor::potion_price;
    place(hero, glm::vec3(vendor->get_world_position().x + 1.6f, 0.5f, vendor->get_world_position().z));
    frames(5);
    EXPECT_TRUE(queued("A potion, 75 tokens: A buys, LB drinks."));
    // The press that buys casts no vine (the sale is made in the physics step, after the
    // player's logic has read the press).
    const bool had_vine = game_record().m_vine_enabled;
    game_record().m_vine_enabled = true;
    press(ControllerButton::a);
    frames(1);
    EXPECT_EQ(game_record().m_tokens, 0u);
    EXPECT_NE(scene->m_object_manager->find_by_name("potion"), nullptr);
    EXPECT_EQ(scene->m_player->m_vine.m_state, nullptr) << "the press that bought the potion cast the vine";
    EXPECT_NE(scene->m_player->m_state, &Player::state_vine);
    game_record().m_vine_enabled = had_vine;
    frames(5);
    EXPECT_TRUE(queued("Sold out, traveller!"));

    // The stall opens the upgrade shop on "a", with its confirmation closed.
    Object* shop = scene->m_object_manager->find_by_name("upgrade shop");
    ASSERT_NE(shop, nullptr);
    Menu* upgrades = menu_named("upgrademenu");
    ASSERT_NE(upgrades, nullptr);
    place(hero, shop->get_world_position() + glm::vec3(0.0f, -0.25f, 1.75f));
    frames(40);
    EXPECT_FALSE(upgrades->m_draw);
    // One press does one thing: the press that opens the shop casts no vine.
    const bool vine_enabled = game_record().m_vine_enabled;
    game_record().m_vine_enabled = true;
    press(ControllerButton::a);
    frames(3);
    game_record().m_vine_enabled = vine_enabled;
    ASSERT_TRUE(upgrades->m_draw);
    EXPECT_EQ(scene->m_player->m_vine.m_state, nullptr) << "the press that opened the shop cast the vine";
    const auto upgrade_named = [&](const std::string& name) -> ButtonLogic::Upgrade*
    {
        for (Button* button : upgrades->m_buttons)
            if (button->m_kind_name == "Upgrade" &&
                static_cast<ButtonLogic::Upgrade*>(button)->m_upgrade_name == name)
                return static_cast<ButtonLogic::Upgrade*>(button);
        return nullptr;
    };
    ButtonLogic::Upgrade* dash = upgrade_named("Dash");
    ASSERT_NE(dash, nullptr);
    ASSERT_NE(dash->m_sure, nullptr);
    EXPECT_FALSE(dash->m_sure->m_draw);
    EXPECT_EQ(scene->m_player->m_state, &Player::state_frozen);

    // Down to the dash upgrade, "a" asks, "a" on yes buys it with the tokens held.
    game_record().m_tokens = dash->m_cost;
    frames(15);
    press(ControllerButton::down);
    frames(15);
    press(ControllerButton::a);
    frames(15);
    EXPECT_TRUE(dash->m_sure->m_draw);
    press(ControllerButton::a);
    frames(2);
    EXPECT_TRUE(game_record().m_dash_upgrade);
    EXPECT_EQ(game_record().m_tokens, 0u);
    EXPECT_FALSE(dash->m_sure->m_draw);

    // "a" on Resume closes the shop, which that press does not open again.
    frames(15);
    press(ControllerButton::a);
    frames(40);
    EXPECT_FALSE(upgrades->m_draw);
    EXPECT_EQ(scene->m_player->m_state, scene->m_player->m_default_state);

    // Start opens the pause menu; its second button opens the level select, whose first level is
    // the tutorial's first.
    Menu* pause = menu_named("pausemenu");
    Menu* levels = menu_named("levelmenu");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(levels, nullptr);
    press(ControllerButton::start);
    frames(15);
    EXPECT_TRUE(pause->m_draw);
    press(ControllerButton::down);
    frames(15);
    press(ControllerButton::a);
    frames(15);
    EXPECT_FALSE(pause->m_draw);
    EXPECT_TRUE(levels->m_draw);
    press(ControllerButton::a);
    frames(1);
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);
    ASSERT_TRUE(engine_state().m_next_level);
    EXPECT_EQ(engine_state().m_next_level->m_name, play_level_name);
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    scene->end();
}

// From the tutorial's first level through its own exit into the hub: the arrival in the cut-off
// corner raises the stream's bridge and closes the passage behind the player with the rock, with
// no welcome; the player then crosses the new bridge but not the rock.
TEST_F(ShippedContentTest, TheFirstLevelsExitEarnsTheSecondBridgeAndClosesThePassage)
{
    open_play_session();
    PlayGlobals globals;
    prepare_play();
    ReportCapture capture;
    enter_current_scene();
    ASSERT_NO_FATAL_FAILURE(go_through_the_hub_exit());
    Scene* scene = m_engine.m_current_scene;
    Object& hero = *scene->m_player->m_owner;
    const HUBManager* hub = nullptr;
    if (Object* host = scene->m_object_manager->find_by_name("hub manager"))
        hub = host->get_component<HUBManager>();
    ASSERT_NE(hub, nullptr);
    for (const Object* part :
         {hub->m_bridge_1, hub->m_bridge_2, hub->m_blocking_rock_1, hub->m_return_point_2})
        ASSERT_NE(part, nullptr);
    const auto solid_and_seen = [](const Object* object)
    {
        return object->get_component<Model>()->m_visible &&
               !object->get_component<Collider>()->m_colliders.front().m_ghost;
    };
    EXPECT_FALSE(solid_and_seen(hub->m_bridge_2));
    EXPECT_FALSE(solid_and_seen(hub->m_blocking_rock_1));

    bool welcomed = false;
    bool second_camera = false;
    for (int i = 0; i < 2400 && !hub->m_finished; ++i)
    {
        play_frame(m_engine, *scene);
        welcomed = welcomed || queued("Welcome to the hub!");
        second_camera =
            second_camera || scene->m_object_manager->m_camera_play->m_owner->m_name == "camera animated 2";
    }
    ASSERT_TRUE(hub->m_finished);
    EXPECT_EQ(hub->m_second_returns, 1);
    EXPECT_FALSE(welcomed);
    EXPECT_TRUE(second_camera);
    EXPECT_LT(glm::length(hero.get_world_position() - hub->m_return_point_2->get_world_position()), 0.5f);
    EXPECT_TRUE(solid_and_seen(hub->m_bridge_2));
    EXPECT_TRUE(solid_and_seen(hub->m_blocking_rock_1));
    EXPECT_FALSE(solid_and_seen(hub->m_bridge_1));
    EXPECT_EQ(scene->m_object_manager->m_camera_play->m_owner->m_name, "camera play");
    EXPECT_EQ(scene->m_player->m_state, scene->m_player->m_default_state);

    // West over the stream's bridge, level with the ground; east, the rock stops the player short
    // of the passage.
    const glm::vec3 corner = hub->m_return_point_2->get_world_position();
    const auto walk = [&](glm::vec2 stick)
    {
        place(hero, corner);
        Pad::stick = stick;
        for (int i = 0; i < 120; ++i)
            play_frame(m_engine, *scene);
        Pad::stick = {0.0f, 0.0f};
        return hero.get_world_position();
    };
    const glm::vec3 west = walk({-1.0f, 0.0f});
    EXPECT_LT(west.x, hub->m_bridge_2->get_world_position().x - 2.0f);
    EXPECT_NEAR(west.y, corner.y, 0.25f);
    const glm::vec3 east = walk({1.0f, 0.0f});
    Object& rock = *hub->m_blocking_rock_1;
    EXPECT_LT(east.x, rock.get_world_position().x - rock.m_scale.x * 0.5f);
    EXPECT_GT(east.x, corner.x);
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    scene->end();
}

// The first level's ground pieces round its pit meet with no edge left open between them: every
// point of a piece's edge lies on the field's border, on the pit's rim or well inside another
// piece (two tops laid edge to edge leave pixels along the edge where neither is drawn).
TEST_F(ShippedContentTest, TheFirstLevelsGroundPiecesLeaveNoOpenSeam)
{
    open_play_session();
    ObjectManager& objects = *m_engine.m_current_scene->m_object_manager;
    struct Area
    {
        glm::vec2 low, high;
        // Whether p lies in the area, at least margin inside across an edge along x (along_x) or
        // along z; anywhere along it.
        bool covers(glm::vec2 p, bool along_x, float margin) const
        {
            const glm::vec2 m = along_x ? glm::vec2(0.0f, margin) : glm::vec2(margin, 0.0f);
            return p.x >= low.x + m.x && p.x <= high.x - m.x && p.y >= low.y + m.y && p.y <= high.y - m.y;
        }
    };
    const auto area_of = [](Object& object)
    {
        const glm::vec3 at = object.get_world_position();
        const glm::vec3 size = object.get_world_scale();
        return Area{{at.x - size.x * 0.5f, at.z - size.z * 0.5f},
                    {at.x + size.x * 0.5f, at.z + size.z * 0.5f}};
    };
    std::vector<Area> pieces;
    for (const auto& [id, object] : objects.objects())
        if (object->m_name == "ground")
            pieces.push_back(area_of(*object));
    Object* water = objects.find_by_name("pit water");
    ASSERT_NE(water, nullptr);
    const Area pit = area_of(*water);
    ASSERT_GT(pieces.size(), 1u);
    const float border = 15.0f;
    int open = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        const Area& piece = pieces[i];
        const glm::vec2 corners[4] = {
            piece.low, {piece.high.x, piece.low.y}, piece.high, {piece.low.x, piece.high.y}};
        for (int edge = 0; edge < 4; ++edge)
            for (int k = 1; k < 40; ++k)
            {
                const glm::vec2 p =
                    glm::mix(corners[edge], corners[(edge + 1) % 4], static_cast<float>(k) / 40.0f);
                if (std::abs(p.x) > border - 1e-3f || std::abs(p.y) > border - 1e-3f ||
                    pit.covers(p, edge % 2 == 0, -1e-3f))
                    continue;
                bool covered = false;
                for (std::size_t j = 0; j < pieces.size(); ++j)
                    covered = covered || (j != i && pieces[j].covers(p, edge % 2 == 0, 0.1f));
                if (!covered && open++ < 3)
                    ADD_FAILURE() << "the ground's edge at (" << p.x << ", " << p.y << ") is open";
            }
    }
    EXPECT_EQ(open, 0);
}

// The first level's pit: the player who falls into it splashes, is held, and after a moment is
// back at the level's start with one hit point less.
TEST_F(ShippedContentTest, TheFirstLevelsPitSplashesAndRespawnsThePlayer)
{
    open_play_session();
    PlayGlobals globals;
    prepare_play();
    ReportCapture capture;
    enter_current_scene();
    Scene* scene = m_engine.m_current_scene;
    ObjectManager& objects = *scene->m_object_manager;
    ASSERT_NE(scene->m_player, nullptr);
    Player& player = *scene->m_player;
    Object& hero = *player.m_owner;
    const glm::vec3 start = hero.get_world_position();
    Object* catcher = objects.find_by_name("fall catcher");
    ASSERT_NE(catcher, nullptr);
    const RespawnOnFall* respawn = catcher->get_component<RespawnOnFall>();
    ASSERT_NE(respawn, nullptr);
    Object* water = objects.find_by_name("pit water");
    ASSERT_NE(water, nullptr);
    const glm::vec3 pit = water->get_world_position();
    const int life = player.m_life.m_hp;

    place(hero, glm::vec3(pit.x, start.y, pit.z));
    for (int i = 0; i < 120 && objects.find_by_name("splash particles") == nullptr; ++i)
        play_frame(m_engine, *scene);
    Object* splash = objects.find_by_name("splash particles");
    ASSERT_NE(splash, nullptr);
    EXPECT_LT(glm::length(
                  glm::vec2(splash->get_world_position().x - pit.x, splash->get_world_position().z - pit.z)),
              0.5f);
    EXPECT_TRUE(respawn->m_falling);
    EXPECT_EQ(player.m_state, &Player::state_frozen);

    for (int i = 0; i < 120 && respawn->m_falling; ++i)
        play_frame(m_engine, *scene);
    ASSERT_FALSE(respawn->m_falling);
    EXPECT_EQ(player.m_life.m_hp, life - 1);
    EXPECT_EQ(player.m_state, player.m_default_state);
    for (int i = 0; i < 30; ++i)
        play_frame(m_engine, *scene);
    EXPECT_LT(glm::length(hero.get_world_position() - start), 0.3f);
    // A second after the player is back, the play camera has followed it from the pit.
    const Camera* camera = objects.m_camera_play;
    ASSERT_NE(camera, nullptr);
    const CameraLogic* view = camera->m_owner->get_component<CameraLogic>();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 30; ++i)
        play_frame(m_engine, *scene);
    EXPECT_LT(glm::length(glm::vec2(view->m_focus.x - start.x, view->m_focus.z - start.z)), 0.5f)
        << "the camera still looks at the pit";
    // Without a window the splash's particle effect is never made, so its burst finds no effect:
    // that follows from the missing context, like the other reports left out.
    std::vector<std::string> reports = other_reports(capture);
    std::erase(reports, "error: Particle ID was not valid");
    EXPECT_EQ(reports, std::vector<std::string>{});
    scene->end();
}

// The first level's sign stops the player walking at it from the side before the end of its
// board: what is drawn is solid, the board's overhang as well as the post under it.
TEST_F(ShippedContentTest, TheSignStopsThePlayerAtItsBoardsEnd)
{
    open_play_session();
    PlayGlobals globals;
    prepare_play();
    ReportCapture capture;
    enter_current_scene();
    Scene* scene = m_engine.m_current_scene;
    Object& hero = *scene->m_player->m_owner;
    Object* sign = scene->m_object_manager->find_by_name("sign");
    ASSERT_NE(sign, nullptr);
    const glm::vec3 at = sign->get_world_position();
    // The board (sign.dae) is 1.2 wide, centred on the post and 0.05 in front of it.
    const float board_half_width = 0.6f;
    place(hero, glm::vec3(at.x - 2.5f, 0.5f, at.z + 0.05f));
    Pad::stick = {1.0f, 0.0f};
    for (int i = 0; i < 120; ++i)
        play_frame(m_engine, *scene);
    Pad::stick = {0.0f, 0.0f};
    const Collider* body = hero.get_component<Collider>();
    ASSERT_NE(body, nullptr);
    const float half_width = 0.5f * body->m_colliders.front().world_scale().x;
    EXPECT_LT(hero.get_world_position().x, at.x - board_half_width - half_width + 0.05f)
        << "the player walked into the sign's board";
    EXPECT_GT(hero.get_world_position().x, at.x - 2.0f) << "the player did not walk up to the sign";
    scene->end();
}

// A coin thrown as an enemy's death throws it (up and a little away) falls back, stands on the
// first level's ground (its top at y 0) on its edge and keeps turning there; a player who comes
// near takes it for its colour's value. (The coins had no gravity: a thrown one hung in the air.)
TEST_F(ShippedContentTest, AThrownCoinLandsOnTheGroundAndIsTakenThere)
{
    open_play_session();
    PlayGlobals globals;
    prepare_play();
    ReportCapture capture;
    enter_current_scene();
    Scene* scene = m_engine.m_current_scene;
    Object& hero = *scene->m_player->m_owner;
    Game& game = game_record();
    struct Coin
    {
        const char* archetype;
        unsigned int value;
    };
    const Coin coins[] = {{"red token.arch", game.m_red_value},
                          {"blue token.arch", game.m_blue_value},
                          {"token.arch", game.m_yellow_value}};
    for (const Coin& coin : coins)
    {
        SCOPED_TRACE(coin.archetype);
        place(hero, glm::vec3(-6.0f, 0.5f, 10.0f));
        const glm::vec3 from(4.0f, 0.5f, 9.0f);
        Object* thrown = throw_archetype(nullptr, m_engine.m_resources.get<Archetype>(coin.archetype), from,
                                         glm::vec3(1.5f, 13.0f, 0.0f));
        ASSERT_NE(thrown, nullptr);
        const std::uint64_t id = thrown->m_id;
        float highest = 0.0f;
        for (int i = 0; i < 150; ++i)
        {
            play_frame(m_engine, *scene);
            ASSERT_NE(scene->m_object_manager->find(id), nullptr) << "the coin went at frame " << i;
            highest = std::max(highest, thrown->get_world_position().y);
        }
        const glm::vec3 at = thrown->get_world_position();
        EXPECT_GT(highest, 3.0f) << "the coin was not thrown up";
        EXPECT_NEAR(at.y, coin_rest_height, 0.02f) << "the coin does not stand on the ground";
        EXPECT_GT(at.x, from.x) << "the coin did not fly away from where it was thrown";
        const glm::quat turned = thrown->m_rotation;
        play_frame(m_engine, *scene);
        EXPECT_NEAR(thrown->get_world_position().y, at.y, 1e-3f) << "the coin does not rest";
        EXPECT_LT(std::abs(glm::dot(turned, thrown->m_rotation)), 1.0f - 1e-6f) << "the coin stopped turning";

        const unsigned int tokens = game.m_tokens;
        place(hero, glm::vec3(at.x - 2.0f, 0.5f, at.z));
        for (int i = 0; i < 60 && scene->m_object_manager->find(id) != nullptr; ++i)
            play_frame(m_engine, *scene);
        EXPECT_EQ(scene->m_object_manager->find(id), nullptr) << "the player did not take the coin";
        EXPECT_EQ(game.m_tokens, tokens + coin.value);
    }
    EXPECT_EQ(other_reports(capture), std::vector<std::string>{});
    scene->end();
}

// In every session of the route, pick-ups (hearts, coins, potions, arrows) lie where they fell:
// they neither touch each other nor enemies, while they still stand on the ground and reach the
// player.
TEST_F(ShippedContentTest, EverySessionKeepsPickUpsApartButOnTheGroundAndForThePlayer)
{
    const int drop = static_cast<int>(CollisionGroup::drop);
    for (const char* name : {start_session_name, play_session_name, second_session_name, hub_session_name,
                             forest_session_name, boss_session_name, credits_session_name})
    {
        SCOPED_TRACE(name);
        open_play_session(name);
        // The table a level of the session plays with.
        ASSERT_TRUE(m_engine.m_physics.m_collision_table_res);
        const CollisionTable table = m_engine.m_physics.m_collision_table_res->get_table();
        for (const CollisionGroup other : {CollisionGroup::drop, CollisionGroup::enemy})
            EXPECT_EQ(table.response(drop, static_cast<int>(other)), CollisionResponse::skip_detection)
                << static_cast<int>(other);
        for (const CollisionGroup other :
             {CollisionGroup::basic, CollisionGroup::player, CollisionGroup::platform})
            EXPECT_EQ(table.response(drop, static_cast<int>(other)), CollisionResponse::resolve)
                << static_cast<int>(other);
        delete_all_scenes(m_engine);
    }
}

// Every shipped menu on screen: the buttons it shows lie inside its panel, and every button, the
// hidden ones included (the upgrade shop's confirmation beside the panel, its descriptions under
// it), lies inside the window.
TEST_F(ShippedContentTest, TheMenusButtonsLieInsideTheirPanelsAndOnScreen)
{
    Scene* scene = make_scene_ready();
    m_engine.m_current_scene = scene;
    for (const char* name : {"pausemenu.arch", "optionsmenufrompause.arch", "volumemenu.arch",
                             "optionsmenu.arch", "levelmenu.arch", "upgrademenu.arch"})
    {
        SCOPED_TRACE(name);
        ResourceHandler<Archetype> archetype = m_engine.m_resources.get<Archetype>(name);
        ASSERT_TRUE(archetype);
        Object* object = instantiate(*scene->m_object_manager, archetype);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->get_component<MenuEditor>(), nullptr);
        const Menu& menu = object->get_component<MenuEditor>()->m_menu;
        ASSERT_FALSE(menu.m_buttons.empty());
        for (const Button* button : menu.m_buttons)
        {
            SCOPED_TRACE(button->m_text);
            const glm::vec2 low = button->m_position - button->m_scale;
            const glm::vec2 high = button->m_position + button->m_scale;
            if (button->m_draw)
            {
                EXPECT_GE(low.x, -menu.m_scale.x);
                EXPECT_GE(low.y, -menu.m_scale.y);
                EXPECT_LE(high.x, menu.m_scale.x);
                EXPECT_LE(high.y, menu.m_scale.y);
            }
            for (const glm::vec2 corner : {menu.m_position + low, menu.m_position + high})
            {
                EXPECT_LE(std::abs(corner.x), 1.0f);
                EXPECT_LE(std::abs(corner.y), 1.0f);
            }
        }
    }
    release_scene(scene);
    m_engine.m_current_scene = nullptr;
}

namespace
{
// The sound members that shipped content leaves empty on purpose, as "Class member.path", and why.
const std::map<std::string, std::string> silent_on_purpose = {
    {"Player m_movement.m_step_sound", "walking does not play the step sound"},
    {"SlowDownPlayer m_sound", "the slow-down does not play its sound"},
};

// A sound member met in a shipped document: "Class member.path" (nested values and list places
// left out of the path) and whether it is empty.
struct SoundMember
{
    std::string name;
    bool empty;
};

// What a saved component or node is read back from to tell its sound members: only its resource
// references, each empty one naming the probe sound and each named one empty, and the objects and
// lists that hold them; every other value null, which a read leaves as it is.
Json::Value probe_of(const Json::Value& value, const std::string& probe)
{
    if (value.isObject() && value.size() == 1 && value.isMember("Resource Name"))
    {
        Json::Value reference(Json::objectValue);
        reference["Resource Name"] = value["Resource Name"].isNull() ? Json::Value(probe) : Json::Value();
        return reference;
    }
    if (value.isObject())
    {
        Json::Value out(Json::objectValue);
        for (const std::string& key : value.getMemberNames())
            out[key] = probe_of(value[key], probe);
        return out;
    }
    if (value.isArray() &&
        std::any_of(value.begin(), value.end(), [](const Json::Value& v) { return v.isObject(); }))
    {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& element : value)
            out.append(probe_of(element, probe));
        return out;
    }
    return Json::Value();
}

// Walks the saved part and what a fresh object of its class wrote after reading its probe side by
// side. An empty reference that came back naming the probe is an empty sound member; a named one
// that names a sound is a set one. A node's link that is linked takes its value from a variable
// of the tree, so its own value does not count.
void collect_sounds(const Json::Value& saved, const Json::Value& read, const std::string& probe,
                    const std::set<std::string>& sounds, const std::string& path,
                    std::vector<SoundMember>& out)
{
    if (saved.isObject() && saved.size() == 1 && saved.isMember("Resource Name"))
    {
        const Json::Value& name = saved["Resource Name"];
        if (name.isNull() && read.isObject() && read["Resource Name"] == Json::Value(probe))
            out.push_back({path, true});
        else if (name.isString() && sounds.count(name.asString()) != 0)
            out.push_back({path, false});
        return;
    }
    if (saved.isObject())
    {
        for (const std::string& key : saved.getMemberNames())
        {
            const bool level = key == "Value" || key == "Properties";
            const std::string inner = level ? path : path.empty() ? key : path + "." + key;
            collect_sounds(saved[key], read.isObject() ? read[key] : Json::Value(), probe, sounds, inner,
                           out);
        }
    }
    else if (saved.isArray())
    {
        if (saved.size() == 3 && saved[0].isBool() && saved[0].asBool() && saved[1].isString())
            return;
        for (Json::ArrayIndex i = 0; i < saved.size(); ++i)
            collect_sounds(saved[i], read.isArray() ? read[i] : Json::Value(), probe, sounds, path, out);
    }
}

// Every component and behaviour-tree node saved in document, each tagged {"ID": class, "Value"}:
// its sound members, found by reading its probe into a fresh object of its class.
void collect_document_sounds(const Json::Value& document, const std::string& probe,
                             const std::set<std::string>& sounds, std::vector<SoundMember>& out)
{
    if (document.isObject() && document["ID"].isString() && document["Value"].isObject())
    {
        const std::string id = document["ID"].asString();
        const bool component = FactoryManager<Component>::registry().count(id) != 0;
        const bool node = FactoryManager<Node>::registry().count(id) != 0 && id != get_type_name<Blueprint>();
        if (component || node)
        {
            Serializable* fresh = FactoryManager<Serializable>::create(id);
            ASSERT_NE(fresh, nullptr) << id;
            fresh->from_json(probe_of(document["Value"], probe));
            Json::Value read;
            fresh->to_json(read);
            engine_delete(fresh);
            std::vector<SoundMember> found;
            collect_sounds(document["Value"], read, probe, sounds, "", found);
            for (SoundMember& member : found)
                out.push_back({id + " " + member.name, member.empty});
            return;
        }
    }
    if (document.isObject() || document.isArray())
        for (const Json::Value& part : document)
            collect_document_sounds(part, probe, sounds, out);
}
} // namespace

// Every sound member of every component and behaviour-tree node in a shipped level, archetype or
// tree holds a sound, unless it is listed as silent on purpose. The members are told from the
// other resource references by the classes' own readers, so a class placed later is covered too.
TEST_F(ShippedContentTest, EverySoundMemberOfTheShippedComponentsHoldsASound)
{
    std::set<std::string> sounds;
    for (const auto& [name, sound] : m_engine.m_resources.table<Sound>())
        sounds.insert(name);
    ASSERT_FALSE(sounds.empty());
    const std::string probe = *sounds.begin();
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"levels", "archetypes", "blueprints"})
        for (const auto& entry : std::filesystem::directory_iterator(repository / "resources" / folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    ReportCapture capture;
    std::set<std::string> members;
    std::set<std::string> empty;
    for (const std::filesystem::path& file : files)
    {
        Json::Value document;
        if (!read_json_file(file.string(), document))
            continue;
        std::vector<SoundMember> found;
        collect_document_sounds(document, probe, sounds, found);
        for (const SoundMember& member : found)
        {
            members.insert(member.name);
            if (member.empty && silent_on_purpose.count(member.name) == 0)
                empty.insert(member.name + " in " + file.filename().string());
        }
    }
    EXPECT_EQ(empty, std::set<std::string>{});
    // The members are told apart by type: the sound members of the player, the pick-ups, the enemies,
    // the falls, the menus and the ambience are found, an enemy's effect archetype is not one.
    for (const char* wanted :
         {"Player m_hurt_sound", "Player m_movement.m_dash_sound", "Player m_movement.m_step_sound",
          "Player m_sword.m_attacks.m_sound", "Player m_bow.m_shot_sound", "Player m_potion.m_sound_drink",
          "Token m_sound", "Drop m_sound", "EnemyLife m_sound", "BossLife m_sound", "RespawnOnFall m_sound",
          "MenuEditor m_menu.m_hovered_sound", "MenuEditor m_menu.m_clicked_sound",
          "AudioPlaySimple m_to_play"})
        EXPECT_EQ(members.count(wanted), 1u) << wanted;
    EXPECT_EQ(members.count("EnemyLife m_effect"), 0u);
}
