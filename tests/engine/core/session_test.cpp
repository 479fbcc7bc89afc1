// Sessions: save and load round trips, the level cache and its faults, level switches,
// "zelk.config", the start-up path and damaged session files.
#include "session_fixtures.h"
#include "support/report_capture.h"

#include "engine/application/startup.h"
#include "engine/editor/editor.h"
#include "engine/resources/resource_reference.h"
#include "engine/resources/session_resources.h"
#include "engine/utils/json_io.h"

#include <gtest/gtest.h>

namespace
{
// Saves and loads sessions in a temporary resource tree and compares the files, the reports and
// the engine state that result. Most tests cache two small levels, save a session, alter its
// document or the files on disk, and load it again through the engine's pending session.
// Throughout, the current scene must stay usable and damaged files must not be overwritten. Other
// tests cover the config file that names the session to open at start-up, and the record of which
// resources a session loads or unloads.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

// An editor action that does nothing.
class NoAction : public Action
{
public:
    void undo(Scene*) override {}
    void redo(Scene*) override {}
};

// Lists the names in the order of the cache, which the tests expect to be by name and not by
// insertion.
std::vector<std::string> cached_names(const EngineState& engine)
{
    std::vector<std::string> names;
    for (const auto& [level, scene] : engine.m_level_scenes)
        names.push_back(level->m_name);
    return names;
}
} // namespace

class SessionFileTest : public SessionTest
{
protected:
    // Two level files (saved in the order b, a) cached in the engine, b current, and a session.
    void open_two_levels()
    {
        // The motor speeds 1 and 2 tell the two scenes apart once they have been loaded again.
        Scene* a = filled_scene(1.0f);
        Scene* b = filled_scene(2.0f);
        ResourceHandler<Level> level_b = make_level("b.level", *b);
        ResourceHandler<Level> level_a = make_level("a.level", *a);
        // From here on the engine's cache holds the scenes, and the fixture's destructor deletes
        // them through delete_all_scenes().
        m_engine->m_level_scenes.emplace(level_b, b);
        m_engine->m_level_scenes.emplace(level_a, a);
        // Level and scene must be set as a pair: the current scene is the one cached for the
        // current level.
        m_engine->m_current_level = level_b;
        m_engine->m_current_scene = b;
    }
    ResourceHandler<SessionDataResource> new_session(const std::string& name)
    {
        return create_session_data(resources(), name);
    }
    // Loads the session as the outer loop does.
    void load(const ResourceHandler<SessionDataResource>& session)
    {
        // load_session() takes no session argument; it opens the one left pending here.
        m_engine->m_pending_session = session;
        load_session(*m_engine);
    }
    std::string session_path(const std::string& name) { return "resources/sessions/" + name; }
};

TEST_F(SessionFileTest, ASessionRoundTripsItsLevelsSettingsPropertiesAndResources)
{
    m_tree.write("resources/archetypes/used.arch", "[0, null]");
    m_tree.write("resources/archetypes/idle.arch", "[0, null]");
    scan();
    // Holding this handle is what gets used.arch recorded as true when the session is saved;
    // idle.arch has no holder and is recorded as false.
    ResourceHandler<Archetype> used = resources().get<Archetype>("used.arch");
    open_two_levels();
    m_engine->m_graphics.m_ssao_kernel_size = 16;
    m_engine->m_graphics.m_ssao_radius = 0.75f;
    m_engine->m_physics.m_it_count = 3;
    m_engine->m_physics.m_gravity = glm::vec3(0.0f, -9.5f, 0.0f);
    m_engine->m_physics.m_show_colliders = false;
    m_engine->m_session_properties.m_max_money = 250;
    m_engine->m_session_properties.m_style = Season::winter;
    m_engine->m_session_properties.m_simple = false;
    m_engine->m_session_properties.m_music_complex.m_name = "event:/music";

    ResourceHandler<SessionDataResource> session = new_session("play.session_data");
    // A key that saving does not write itself, to show that the existing document is updated and
    // not built anew.
    session->m_document["Extra"] = "kept";
    ReportCapture capture;
    save_session(*m_engine, session);
    // The message is evaluated on failure only, so the first text is not read while the list is
    // empty.
    EXPECT_EQ(capture.count(), 0u) << capture.texts()[0];
    EXPECT_EQ(m_engine->m_current_session, session);

    // Reads the file back, so that what was written is checked and not the document in memory.
    const Json::Value document = parse(m_tree.read(session_path("play.session_data")));
    // The names are sorted although b was cached first.
    EXPECT_EQ(document["Levels"], parse(R"([["a.level", "b.level"], null])"));
    EXPECT_EQ(document["Current Level"].asString(), "b.level");
    EXPECT_EQ(document["Extra"].asString(), "kept");
    EXPECT_EQ(document["Graphics"][0]["ID"].asString(), "Graphics");
    // jsoncpp returns member names in sorted order, so this compares the exact set of saved
    // fields.
    EXPECT_EQ(document["Graphics"][0]["Value"].getMemberNames(),
              (std::vector<std::string>{"m_percentage_close_filtering", "m_ssao_bias", "m_ssao_kernel_size",
                                        "m_ssao_radius"}));
    EXPECT_EQ(document["Physics"][0]["Value"]["ItCount"].asUInt(), 3u);
    // The season is stored as its number, so renumbering the enum would change the meaning of
    // saved sessions.
    EXPECT_EQ(document["Properties"][0]["Value"]["SessionProperties::m_style"].asInt(), 2);
    EXPECT_TRUE(document["Resources"]["Archetype"]["used.arch"].asBool());
    EXPECT_FALSE(document["Resources"]["Archetype"]["idle.arch"].asBool());
    // The level cache holds a handle to a.level, which makes it count as used.
    EXPECT_TRUE(document["Resources"]["Level"]["a.level"].asBool());
    EXPECT_EQ(document["Resources"].size(), 15u);
    EXPECT_TRUE(m_tree.exists("resources/levels/a.level"));

    // A fresh engine opens it from disk.
    delete_all_scenes(*m_engine);
    auto fresh = std::make_unique<EngineState>(m_tree.path("resources"));
    fresh->m_resources.scan_resources();
    // The fresh engine's manager has to be installed before load_session() runs. The fixture's one
    // is put back at the end of the test, once the fresh engine is gone.
    set_current_resource_manager(&fresh->m_resources);
    fresh->m_pending_session = fresh->m_resources.get<SessionDataResource>("play.session_data");
    capture.clear();
    load_session(*fresh);
    EXPECT_EQ(capture.count(), 0u);
    EXPECT_EQ(cached_names(*fresh), (std::vector<std::string>{"a.level", "b.level"}));
    EXPECT_EQ(fresh->get_current_level_name(), "b.level");
    EXPECT_EQ(fresh->m_current_scene, fresh->find_scene(fresh->m_current_level));
    EXPECT_EQ(fresh->m_graphics.m_ssao_kernel_size, 16);
    EXPECT_EQ(fresh->m_graphics.m_ssao_radius, 0.75f);
    EXPECT_EQ(fresh->m_physics.m_it_count, 3u);
    EXPECT_EQ(fresh->m_physics.m_gravity, glm::vec3(0.0f, -9.5f, 0.0f));
    EXPECT_FALSE(fresh->m_physics.m_show_colliders);
    EXPECT_EQ(fresh->m_session_properties.m_max_money, 250u);
    EXPECT_EQ(fresh->m_session_properties.m_style, Season::winter);
    EXPECT_FALSE(fresh->m_session_properties.m_simple);
    EXPECT_EQ(fresh->m_session_properties.m_music_complex.m_name, "event:/music");
    // These states follow from the flags saved above: true loads the resource, false leaves it
    // unloaded.
    EXPECT_TRUE(fresh->m_resources.table<Archetype>().find("used.arch")->is_loaded());
    EXPECT_FALSE(fresh->m_resources.table<Archetype>().find("idle.arch")->is_loaded());
    SerMotor* motor =
        fresh->m_current_scene->m_object_manager->find_by_name("base")->get_component<SerMotor>();
    // Speed 2 belongs to b, so the current scene really came from b.level.
    EXPECT_EQ(motor->m_speed, 2.0f);
    // Same order as in the fixture's destructor: scenes first, then the engine, then the installed
    // manager, which would otherwise point into a deleted engine.
    delete_all_scenes(*fresh);
    fresh.reset();
    set_current_resource_manager(&resources());
}

TEST_F(SessionFileTest, AnEmptyCurrentLevelPicksTheSmallestName)
{
    open_two_levels();
    ResourceHandler<SessionDataResource> session = new_session("s.session_data");
    save_session(*m_engine, session);
    // Changes the document in memory, not the file, and load_session() uses it as it stands. The
    // session was saved with b.level current, so ending on a.level shows that the fallback chose
    // it.
    session->m_document["Current Level"] = "";
    ReportCapture capture;
    load(session);
    EXPECT_EQ(capture.count(), 0u);
    EXPECT_EQ(m_engine->get_current_level_name(), "a.level");
    EXPECT_EQ(m_engine->m_current_scene, m_engine->find_scene(m_engine->m_current_level));
}

TEST_F(SessionFileTest, MissingLevelsAndAnUncachedCurrentLevelFallBackWithReports)
{
    open_two_levels();
    ResourceHandler<SessionDataResource> session = new_session("s.session_data");
    save_session(*m_engine, session);

    {
        session->m_document["Levels"] = parse(R"([["a.level", "gone.level"], null])");
        session->m_document["Current Level"] = "gone.level";
        ReportCapture capture;
        load(session);
        // Stops the test here if the number is wrong, because the texts are indexed next.
        ASSERT_EQ(capture.count(), 3u);
        EXPECT_EQ(capture.texts()[0], "error: Scene loading null level");
        EXPECT_EQ(capture.texts()[1],
                  "warning: The session lists the level gone.level, which has no resource");
        EXPECT_EQ(cached_names(*m_engine), std::vector<std::string>{"a.level"});
        // The requested current level could not be cached, so the one level that was cached takes
        // its place.
        EXPECT_EQ(m_engine->get_current_level_name(), "a.level");
    }
    {
        session->m_document["Levels"] = parse(R"([["gone.level"], null])");
        ReportCapture capture;
        load(session);
        EXPECT_EQ(capture.count(), 3u);
        // With no level left, the engine still gets a scene, but it stands outside the cache and
        // has no current level.
        EXPECT_TRUE(m_engine->m_level_scenes.empty());
        ASSERT_NE(m_engine->m_current_scene, nullptr);
        EXPECT_FALSE(m_engine->m_current_level);
        // The default level has 10 objects, the same number the start-up test expects.
        EXPECT_EQ(m_engine->m_current_scene->m_object_manager->objects().size(), 10u);
    }
}

TEST_F(SessionFileTest, ACorruptLevelIsCachedEmptyAndNeverSavedOverTheFile)
{
    open_two_levels();
    ResourceHandler<SessionDataResource> session = new_session("s.session_data");
    save_session(*m_engine, session);
    // The cached scenes must go, and the loaded b.level be unloaded after its file is overwritten;
    // otherwise loading could use the good copy in memory and not meet the damage.
    delete_all_scenes(*m_engine);
    // Cut off in the middle of an array, so it cannot be parsed.
    const std::string broken = "{\"version\": 1, \"Level\": [[";
    m_tree.write("resources/levels/b.level", broken);
    resources().table<Level>().find("b.level")->unload();

    ReportCapture capture;
    load(session);
    EXPECT_GE(capture.count(), 2u); // the parse failure and the scene left empty
    // The level that failed keeps its place in the cache with an empty scene, so the next save
    // still lists it in the session.
    EXPECT_EQ(cached_names(*m_engine), (std::vector<std::string>{"a.level", "b.level"}));
    capture.clear();
    save_session(*m_engine, session);
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Level b.level was not saved: its file could not be read"});
    // Saving the empty scene would have wiped out what might still be recovered from the file by
    // hand.
    EXPECT_EQ(m_tree.read("resources/levels/b.level"), broken);
    // Both names are still listed, although b.level itself was skipped.
    EXPECT_EQ(parse(m_tree.read(session_path("s.session_data")))["Levels"][0].size(), 2u);
}

TEST_F(SessionFileTest, DamagedSessionFilesAreReportedAndLeftOnDisk)
{
    open_two_levels();
    ResourceHandler<SessionDataResource> good = new_session("good.session_data");
    save_session(*m_engine, good);
    const std::string text = m_tree.read(session_path("good.session_data"));
    // Thousands of arrays opened and not closed, to test how the reader copes with deep nesting.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "[";
    // In order: a file cut in half, a document that is not an object, wrong types in every
    // section, wrong types inside entries, a number where an entry should be, and the deep
    // nesting.
    const std::vector<std::string> inputs = {
        text.substr(0, text.size() / 2),
        "[1, 2, 3]",
        R"({"Levels": "a.level", "Current Level": 5, "Graphics": [{"Value": []}], "Physics": 7,
            "Properties": [{"Value": {"SessionProperties::m_style": "x"}}], "Resources": [1]})",
        R"({"Levels": [["a.level"], null], "Physics": [{"Value": {"CollisionTableRes": 1}}, 7],
            "Properties": [42, [{"Key": 1}]]})",
        R"({"Levels": [["a.level"], null], "Physics": [42, null]})",
        deep,
    };
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const std::string name = "bad" + std::to_string(i) + ".session_data";
        m_tree.write(session_path(name), inputs[i]);
    }
    // One scan after all the files are written, so that the lookups below find them.
    scan();
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const std::string name = "bad" + std::to_string(i) + ".session_data";
        ReportCapture capture;
        // The loads follow one another on the same engine, so each starts from whatever the one
        // before left behind.
        load(resources().get<SessionDataResource>(name));
        EXPECT_NE(m_engine->m_current_scene, nullptr) << name;
        // Loading must not write back, even when it had to replace or ignore parts of the
        // document.
        EXPECT_EQ(m_tree.read(session_path(name)), inputs[i]) << name;
    }
}

TEST_F(SessionFileTest, SavingKeepsTheOldFilesWhenALevelCannotBeWritten)
{
    open_two_levels();
    ResourceHandler<SessionDataResource> session = new_session("s.session_data");
    save_session(*m_engine, session);
    const std::string before = m_tree.read(session_path("s.session_data"));
    // A folder in place of a level file makes its write fail.
    std::filesystem::remove(m_tree.path("resources/levels/a.level"));
    // The inner folder keeps a.level from being empty, so it can neither be opened as a file nor
    // be replaced by renaming one over it.
    m_tree.make_folder("resources/levels/a.level/x");
    ReportCapture capture;
    save_session(*m_engine, session);
    EXPECT_GE(capture.count(), 1u);
    EXPECT_FALSE(m_tree.read(session_path("s.session_data")).empty());
    // Only the level list is compared: a.level stays in it although its file could not be written.
    EXPECT_EQ(parse(m_tree.read(session_path("s.session_data")))["Levels"], parse(before)["Levels"]);
}

TEST_F(SessionFileTest, LevelChangesAndUnloadingCachedScenes)
{
    open_two_levels();
    {
        ReportCapture capture;
        queue_level_change(*m_engine, ResourceHandler<Level>());
        // The space at the end belongs to the expected message.
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{"warning: trying to load a level that doesn't exist "});
        EXPECT_EQ(m_engine->m_run_state, run_state_running);
        EXPECT_FALSE(m_engine->m_next_level);
    }
    ResourceHandler<Level> a = resources().get<Level>("a.level");
    // One action in each list, so that clearing just one of them would be noticed.
    editor().m_history.m_undo.push_back(new NoAction);
    editor().m_history.m_redo.push_back(new NoAction);
    queue_level_change(*m_engine, a);
    EXPECT_TRUE(editor().m_history.m_undo.empty());
    EXPECT_TRUE(editor().m_history.m_redo.empty());
    // The change is only queued: b stays the current level in the checks that follow, and the run
    // state tells the outer loop to switch.
    EXPECT_EQ(m_engine->m_run_state, run_state_change_level);
    EXPECT_EQ(m_engine->m_next_level, a);

    {
        ReportCapture capture;
        // Kept to show that the refused unload leaves the very same scene in place, not a reloaded
        // one.
        Scene* current = m_engine->m_current_scene;
        unload_level_scene(*m_engine, m_engine->m_current_level);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: Removing current level"});
        EXPECT_EQ(m_engine->find_scene(m_engine->m_current_level), current);
    }
    // a can go even though it is queued as the next level; being the current level is what blocks
    // unloading.
    unload_level_scene(*m_engine, a);
    EXPECT_EQ(cached_names(*m_engine), std::vector<std::string>{"b.level"});
    unload_level_scene(*m_engine, a); // nothing left to unload
    EXPECT_EQ(cached_names(*m_engine), std::vector<std::string>{"b.level"});
}

TEST_F(SessionFileTest, TheSessionsOwnDocumentIsNeverUnloadedByItsRecord)
{
    open_two_levels();
    ResourceHandler<SessionDataResource> session = new_session("s.session_data");
    save_session(*m_engine, session);
    // Asks to unload the very document that load_session() is reading. If it were obeyed, the
    // level list could vanish in the middle of the load.
    session->m_document["Resources"]["SessionDataResource"]["s.session_data"] = false;
    load(session);
    EXPECT_TRUE(session->is_loaded());
    EXPECT_EQ(cached_names(*m_engine), (std::vector<std::string>{"a.level", "b.level"}));
}

TEST_F(SessionFileTest, ZelkConfigHoldsExactlyTheSessionName)
{
    const std::string config = m_tree.path("zelk.config");
    // No file yet gives a result without a value, which differs from a file with unusable content.
    EXPECT_FALSE(read_zelk_config(config));
    ASSERT_TRUE(write_zelk_config("play.session_data", config));
    // The name is written without a line ending, so the comparison is exact.
    EXPECT_EQ(m_tree.read("zelk.config"), "play.session_data");
    EXPECT_EQ(read_zelk_config(config), "play.session_data");
    // Only the first line counts, and the carriage return of a Windows line ending is stripped
    // from it.
    m_tree.write("zelk.config", "other.session_data\r\nsecond line");
    EXPECT_EQ(read_zelk_config(config), "other.session_data");
}

TEST_F(SessionFileTest, StartUpOpensTheConfiguredSessionOrTheDefaultLevel)
{
    const std::string config = m_tree.path("zelk.config");
    {
        ReportCapture capture;
        Scene* scene = make_scene_ready();
        editor_init(*m_engine, *scene, config);
        // A missing config file is a normal first start, so the default level opens without a
        // warning.
        EXPECT_EQ(capture.count(), 0u);
        EXPECT_EQ(scene->m_object_manager->objects().size(), 10u);
        Object* cameras = scene->m_object_manager->find_by_name("cameras");
        ASSERT_EQ(cameras->m_children.size(), 2u);
        EXPECT_EQ(cameras->m_children[0]->m_name, "camera play");
        EXPECT_EQ(cameras->m_children[1]->m_name, "camera editor");
        EXPECT_EQ(scene->m_object_manager->find_by_name("plane")->m_scale, glm::vec3(10.0f, 0.1f, 10.0f));
        // Once the icon component is registered, its colour comes from the default settings.
        for (const ComponentEntry& entry :
             scene->m_object_manager->find_by_name("level settings")->m_components)
            if (entry.m_type_name == "IconHierarchy")
            {
                Json::Value json;
                entry.m_component->to_json(json);
                // Colour channels run from 0 to 1, so 115 of 255 is about 0.451; the tolerance
                // covers a value stored as float.
                EXPECT_NEAR(json["Properties"]["m_color"][0].asDouble(), 115.0 / 255.0, 1e-6);
            }
        EXPECT_EQ(m_engine->m_run_state, run_state_running);
        // This scene was made by the test and not put into the engine's cache, so the fixture
        // would not delete it.
        release_scene(scene);
    }
    // Unlike the missing file above, a config file that leads to no known session gives a warning
    // before the default level opens.
    for (const char* line : {"unknown.session_data", ""})
    {
        m_tree.write("zelk.config", line);
        ReportCapture capture;
        Scene* scene = make_scene_ready();
        editor_init(*m_engine, *scene, config);
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{
                      "warning: Session on config file could not be loaded, opening default level"});
        EXPECT_EQ(scene->m_object_manager->objects().size(), 10u);
        release_scene(scene);
    }
    // An empty object is enough, because start-up does not load the session yet.
    m_tree.write("resources/sessions/known.session_data", "{}");
    scan();
    m_tree.write("zelk.config", "known.session_data");
    Scene* scene = make_scene_ready();
    editor_init(*m_engine, *scene, config);
    // The scene stays empty: start-up just leaves the session pending and sets the run state, and
    // the loading happens later.
    EXPECT_TRUE(scene->m_object_manager->objects().empty());
    EXPECT_EQ(m_engine->m_run_state, run_state_load_session);
    EXPECT_EQ(m_engine->m_pending_session->m_name, "known.session_data");
    release_scene(scene);
}

TEST_F(SessionFileTest, TheResourceRecordUnloadsLoadsAndDrawsOneFramePerEntry)
{
    for (const char* name : {"on.arch", "off.arch", "one.arch", "zero.arch", "free.arch", "odd.arch"})
        m_tree.write(std::string("resources/archetypes/") + name, "[0, null]");
    scan();
    ResourceTable<Archetype>& table = resources().table<Archetype>();
    // off, zero and odd start loaded, to show which of them get unloaded; on, one and free start
    // unloaded.
    table.find("off.arch")->load();
    table.find("zero.arch")->load();
    table.find("odd.arch")->load();
    // Flags may be booleans or numbers. The record also holds a string flag, a name without a
    // resource, and a list where an object belongs, none of which may cause a report.
    const Json::Value record = parse(R"({"Archetype": {"on.arch": true, "off.arch": false, "one.arch": 1,
        "zero.arch": 0, "odd.arch": "no", "gone.arch": true}, "Texture": [1]})");

    std::vector<bool> frames;
    // Only the hook that receives the splash flag is replaced. The lambda refers to the local list
    // of frames, so the previous hooks must be restored before the test returns.
    LoadingScreenHooks previous =
        set_loading_screen_hooks({nullptr, [&](bool splash) { frames.push_back(splash); }, nullptr});
    ReportCapture capture;
    unload_unflagged(resources(), record);
    load_flagged_with_screen(resources(), record, true);
    set_loading_screen_hooks(std::move(previous));
    EXPECT_EQ(capture.count(), 0u);
    // off and zero draw a frame too, though there is nothing to load for them. gone.arch, the
    // string entry and free.arch, which has no entry, draw none. The value true is the splash flag
    // passed in above.
    EXPECT_EQ(frames,
              std::vector<bool>(4, true)); // on, off, one, zero: the entries of known resources with a value
    EXPECT_TRUE(table.find("on.arch")->is_loaded());
    EXPECT_FALSE(table.find("off.arch")->is_loaded());
    EXPECT_TRUE(table.find("one.arch")->is_loaded());
    EXPECT_FALSE(table.find("zero.arch")->is_loaded());
    EXPECT_FALSE(table.find("free.arch")->is_loaded()); // no entry: untouched
    EXPECT_TRUE(table.find("odd.arch")->is_loaded());   // an entry of another kind counts as none

    Json::Value written = record;
    write_resource_flags(resources(), written);
    EXPECT_TRUE(written["Archetype"]["gone.arch"].asBool()); // kept: the record only grows
    // The flag follows held references and not the loaded state: on.arch is loaded at this point
    // and still turns from true to false.
    EXPECT_FALSE(written["Archetype"]["on.arch"].asBool());  // no reference held
    // The malformed list was replaced by an object, so flags can be stored under it.
    EXPECT_TRUE(written["Texture"].isObject());
}
