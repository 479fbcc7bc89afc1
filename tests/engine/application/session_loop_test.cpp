// The outer loop's session and level steps on the engine's own state: a session load (state 4),
// level changes (state 2) over the level-to-scene cache, and an abandoned change.
#include "engine/application/engine_loop.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/resources/session_resources.h"
#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> visited; // the current level's name at every frame
// Wanted levels, front first. record_frame takes one per frame, and an empty list ends the run.
std::vector<ResourceHandler<Level>> requests;

void no_step() {}
// Runs as the last frame step. It notes the level before queueing the next request, so each name
// is the level the frame ran in, not the one it asks for; n requests therefore give n + 1 names.
void record_frame()
{
    EngineState& engine = engine_state();
    visited.push_back(engine.get_current_level_name());
    if (requests.empty())
    {
        engine.m_run_state = run_state_quit;
        return;
    }
    // The request is passed on before the erase, because front() refers to an element that the
    // erase removes.
    queue_level_change(engine, requests.front());
    requests.erase(requests.begin());
}

// Runs the global engine in a temporary working folder with stand-in frame steps.
class SessionLoopTest : public testing::Test
{
protected:
    // Points the global engine at the temporary tree. The folder, the frame steps and the current
    // manager are process-wide, so each old value is kept for the destructor.
    SessionLoopTest() : m_previous_folder(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_tree.path());
        m_tree.make_folder("resources/levels");
        m_tree.make_folder("resources/sessions");
        m_previous_steps = frame_steps();
        frame_steps() = {no_step, no_step, no_step, no_step, no_step,
                         no_step, no_step, no_step, no_step, record_frame};
        m_previous_manager = set_current_resource_manager(&engine_state().m_resources);
        visited.clear();
        requests.clear();
    }
    // The engine outlives the test, so scenes, session and level handles and the run state are
    // reset here for the next one. The old working folder is restored before m_tree, a member, is
    // destroyed after this body.
    ~SessionLoopTest() override
    {
        delete_all_scenes(engine_state());
        engine_state().m_current_session.clear();
        engine_state().m_pending_session.clear();
        engine_state().m_next_level.clear();
        engine_state().m_run_state = run_state_running;
        frame_steps() = m_previous_steps;
        set_current_resource_manager(m_previous_manager);
        std::filesystem::current_path(m_previous_folder);
    }

    TempTree m_tree;
    std::filesystem::path m_previous_folder;
    FrameSteps m_previous_steps;
    ResourceManager* m_previous_manager = nullptr;
};
} // namespace

TEST_F(SessionLoopTest, ASessionLoadThenLevelChangesReuseTheCachedScenes)
{
    EngineState& engine = engine_state();
    ResourceManager& resources = engine.m_resources;
    for (const char* name : {"a.level", "b.level"})
    {
        // Each level is made from a scene with a single object, which is why the last check of the
        // test expects one object in the loaded scene.
        Scene* scene = make_scene_ready();
        scene->m_object_manager->create_object()->m_name = name;
        create_level(resources, name, *scene);
        release_scene(scene);
    }
    ResourceHandler<SessionDataResource> session = create_session_data(resources, "loop.session_data");
    session->m_document["Levels"] = write_session_levels({"a.level", "b.level"});
    session->m_document["Current Level"] = "b.level";

    engine.m_current_scene = make_scene_ready(); // the start-up scratch scene
    engine.m_pending_session = session;
    engine.m_run_state = run_state_load_session;
    ResourceHandler<Level> a = resources.get<Level>("a.level");
    // Frame 1 runs in b.level and asks for a; frame 2 runs in a.level and asks for a again; frame
    // 3, still in a.level, asks for b; frame 4 finds the list empty and quits.
    requests = {a, a, resources.get<Level>("b.level")};
    ReportCapture capture;
    engine_run();
    EXPECT_EQ(capture.count(), 0u);
    EXPECT_EQ(visited, (std::vector<std::string>{"b.level", "a.level", "a.level", "b.level"}));
    // Three changes leave one entry per level: returning to b.level adds none, and the scratch
    // scene is not counted.
    EXPECT_EQ(engine.m_level_scenes.size(), 2u);
    EXPECT_EQ(engine.m_current_session, session);
    EXPECT_EQ(engine.m_current_scene->m_object_manager->objects().size(), 1u);
}

TEST_F(SessionLoopTest, AnAbandonedLevelChangeKeepsTheScratchScene)
{
    EngineState& engine = engine_state();
    Scene* scratch = make_scene_ready();
    scratch->m_object_manager->create_object()->m_name = "kept";
    engine.m_current_scene = scratch;
    {
        ReportCapture capture;
        // No next level is set, so the change is given up with a warning and the current scene
        // pointer stays as it was.
        change_level();
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: trying to load an unexisting level"});
        EXPECT_EQ(engine.m_current_scene, scratch);
    }
    // The run state decides what end_level_pass does with a scene that is in no cache entry: a
    // level change that is still pending keeps it, quitting deletes it and nulls the pointer.
    engine.m_run_state = run_state_change_level;
    end_level_pass();
    EXPECT_EQ(engine.m_current_scene, scratch);
    EXPECT_NE(scratch->m_object_manager->find_by_name("kept"), nullptr);
    engine.m_run_state = run_state_quit;
    end_level_pass();
    EXPECT_EQ(engine.m_current_scene, nullptr);
}

TEST_F(SessionLoopTest, StartingWithoutAnySceneFallsBackToTheDefaultObjects)
{
    EngineState& engine = engine_state();
    ReportCapture capture;
    // With neither a current scene nor a level set, start_level warns and builds the default scene
    // instead of failing.
    start_level();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: No scene to start, opening default level"});
    ASSERT_NE(engine.m_current_scene, nullptr);
    EXPECT_EQ(engine.m_current_scene->m_object_manager->objects().size(), 10u);
}
