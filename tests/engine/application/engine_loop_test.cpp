// The outer loop and the frame order, with recording stand-ins for the frame's steps, and real
// frames over a scratch scene with stand-ins only for the window and the drawing.
#include "engine/application/engine_loop.h"
#include "engine/core/engine.h"

#include "engine/core/core_fixtures.h"

#include "engine/platform/window.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <string>
#include <vector>

namespace
{
// Shared by the recording steps below and emptied in SetUp, so that each test sees only its own
// calls.
std::vector<std::string> calls;
int frames_left = 0;

void record_begin()
{
    calls.push_back("begin");
    // Quit is requested in the frame that brings the count to 0: with 3, in the third. A count
    // already at 0 goes negative without asking for quit, so tests that call run_frame directly
    // need not set it.
    if (--frames_left == 0)
        engine_state().m_run_state = run_state_quit; // as a window close request does
}
void record_editor_frame()
{
    calls.push_back("editor_frame");
}
void record_update_objects()
{
    calls.push_back("update_objects");
}
void record_flush_objects()
{
    calls.push_back("flush_objects");
}
void record_physics()
{
    calls.push_back("physics");
}
void record_audio()
{
    calls.push_back("audio");
}
void record_render()
{
    calls.push_back("render");
}
void record_flush_scene()
{
    calls.push_back("flush_scene");
}
void record_destroy_objects()
{
    calls.push_back("destroy_objects");
}
void record_end()
{
    calls.push_back("end");
}

FrameSteps recording_steps()
{
    // The order must follow the fields of FrameSteps. The steps share one type, so the compiler
    // would not notice two of them swapped.
    return {record_begin, record_editor_frame, record_update_objects, record_flush_objects,   record_physics,
            record_audio, record_render,       record_flush_scene,    record_destroy_objects, record_end};
}

// The engine's own steps, with the window's and the renderer's replaced.
FrameSteps headless_steps()
{
    FrameSteps steps = default_frame_steps();
    // The recording begin still counts frames_left down, which is what lets engine_run come to an
    // end with these steps.
    steps.begin = record_begin;
    steps.render = record_render;
    steps.end = record_end;
    return steps;
}

class EngineLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = frame_steps();
        calls.clear();
    }
    void TearDown() override
    {
        // The step table is global, so the saved copy goes back before the next test. A scene
        // still current is deleted here, so a test that holds its scene in a ScenePtr must clear
        // m_current_scene itself, or the scene would be deleted twice.
        frame_steps() = m_saved;
        engine_delete(engine_state().m_current_scene);
        engine_state().m_current_scene = nullptr;
    }

    FrameSteps m_saved;
};

TEST_F(EngineLoop, RunsFramesInOrderUntilQuit)
{
    frame_steps() = recording_steps();
    frames_left = 3;
    engine_state().m_run_state = run_state_running;

    engine_run();

    // A quit request takes effect only after the whole frame has run.
    const std::vector<std::string> one = {
        "begin", "editor_frame", "update_objects", "flush_objects",   "physics",
        "audio", "render",       "flush_scene",    "destroy_objects", "end"};
    std::vector<std::string> expected;
    // Three frames of ten steps make 30 entries. Quit is set in the third begin, yet that frame's
    // other nine steps are expected as well.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(engine_state().m_run_state, run_state_quit);
}

TEST_F(EngineLoop, NoPassRunsWhenStartUpLeftTheStateAtQuit)
{
    frame_steps() = recording_steps();
    // The state is already quit before the loop is entered, so not even one begin may be recorded.
    engine_state().m_run_state = run_state_quit;
    engine_run();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EngineLoop, DefaultStepsAreTheEnginesOwn)
{
    const FrameSteps steps = default_frame_steps();
    for (auto step :
         {steps.begin, steps.editor_frame, steps.update_objects, steps.flush_objects, steps.physics,
          steps.audio, steps.render, steps.flush_scene, steps.destroy_objects, steps.end})
        EXPECT_NE(step, nullptr);
}

TEST_F(EngineLoop, AFrameSetsPlayModeAndReachesAComponentThroughItsObjectsForwarder)
{
    frame_steps() = headless_steps();
    ScenePtr scene = make_scene();
    engine_state().m_current_scene = scene.get();
    editor().m_mode = editor_mode_editing;
    Object* object = scene->m_object_manager->create_object();
    FxTicker* ticker = object->add_component<FxTicker>();

    run_frame(); // the forwarders go live at this frame's scene flush
    EXPECT_EQ(editor().m_mode, editor_mode_play);
    // The component was added before this frame, yet it gets no update until the forwarders are
    // live; the second frame brings both counters to 1.
    EXPECT_EQ(ticker->m_updates, 0);
    run_frame();
    EXPECT_EQ(ticker->m_always, 1);
    EXPECT_EQ(ticker->m_updates, 1);

    // Destroyed during a frame: still there until the frame's end.
    object->destroy();
    // destroy() only marks the object as far as the list shows: it still holds one entry here, and
    // the next frame empties it.
    EXPECT_EQ(scene->m_object_manager->objects().size(), 1u);
    run_frame();
    EXPECT_TRUE(scene->m_object_manager->objects().empty());
    // The ScenePtr deletes the scene when the test body ends, so TearDown must not find it still
    // current.
    engine_state().m_current_scene = nullptr;
}

TEST_F(EngineLoop, APassStartsAndEndsTheScratchSceneAndThenDeletesIt)
{
    frame_steps() = headless_steps();
    // Released from its ScenePtr because engine_run deletes the scene at the end of the pass; an
    // owner kept here would delete it a second time.
    Scene* scene = make_scene().release();
    engine_state().m_current_scene = scene;
    scene->m_object_manager->create_object()->add_component<FxEye>();
    // Cleared after the component is added, so the log compared below holds only hooks called
    // during the pass.
    hook_log().clear();
    frames_left = 2;
    engine_state().m_run_state = run_state_running;

    engine_run();

    EXPECT_EQ(hook_log(), (std::vector<std::string>{"FxEye.start", "FxEye.end", "FxEye.leave"}));
    EXPECT_EQ(engine_state().m_current_scene, nullptr);
}
TEST_F(EngineLoop, AFrameClearsTheFilterFlagOnlyWhenImGuiLeavesTheKeyboard)
{
    frame_steps() = headless_steps();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini shared by tests run side by side
    ImGuiIO& io = ImGui::GetIO();
    ImGuiIO* saved_io = time_and_input().m_io;
    time_and_input().m_io = &io;
    // Both flags are set anew in each round. With the keyboard wanted the filter flag must stay,
    // without it the flag must go, and the blueprint flag must outlast both rounds.
    for (const bool wants_keyboard : {true, false})
    {
        editor().set_flags(editor_filter_edited | editor_blueprint_open);
        // ImGui::NewFrame would work this value out again. record_begin does not call it, so the
        // frame sees what is written here.
        io.WantCaptureKeyboard = wants_keyboard;
        run_frame();
        EXPECT_EQ(editor().has_flags(editor_filter_edited), wants_keyboard) << wants_keyboard;
        EXPECT_TRUE(editor().has_flags(editor_blueprint_open));
    }
    editor().clear_flags(editor_blueprint_open);
    // The io belongs to the context, so the old pointer goes back before the context is destroyed.
    time_and_input().m_io = saved_io;
    ImGui::DestroyContext(context);
}

// The real render step builds the editor's windows: after the frame's update, physics and audio,
// not at the frame's start.
TEST_F(EngineLoop, TheEditorsWindowsAreBuiltInTheRenderStepAfterPhysicsAndAudio)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // No window backend fills these in, and NewFrame needs a display size, a positive time step
    // and a built font atlas. Asking for the texture data builds the atlas; the pixels themselves
    // are not used.
    io.DisplaySize = ImVec2(64.0f, 64.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // The render step stays the engine's own, since it is the one under test. The editor frame,
    // flush and destroy steps also stay and record nothing, so six names are expected instead of
    // ten.
    FrameSteps steps = default_frame_steps();
    steps.begin = []
    {
        calls.push_back("begin");
        ImGui::NewFrame();
    };
    steps.update_objects = record_update_objects;
    steps.physics = record_physics;
    steps.audio = record_audio;
    steps.end = record_end;
    frame_steps() = steps;
    ScenePtr scene = make_scene();
    engine_state().m_current_scene = scene.get();
    Editor& record = editor();
    const std::vector<EditorSpace> saved_spaces = record.m_spaces;
    EditorSpace probe;
    probe.m_name = "probe_space";
    probe.m_tabs.push_back({"probe", [] { calls.push_back("editor_windows"); }});
    // Replaces the editor's whole list, so the probe's tab is the only one built. The saved list
    // goes back at the end because the editor record outlives the test.
    record.m_spaces = {probe};

    // A space first opens collapsed, out of the game's way; expanded, its tab is built each frame.
    run_frame();
    // The window has to exist before it can be expanded by name, hence the frame run first.
    // Clearing the calls then leaves only the second frame to compare.
    ImGui::SetWindowCollapsed("probe_space", false);
    calls.clear();
    run_frame();

    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "update_objects", "physics", "audio",
                                               "editor_windows", "end"}));
    // ImGui sets this flag in NewFrame and drops it when the frame is ended, so false shows that
    // the frame opened in begin was closed.
    EXPECT_FALSE(ImGui::GetCurrentContext()->WithinFrameScope) << "the render step closed the frame";
    record.m_spaces = saved_spaces;
    engine_state().m_current_scene = nullptr;
    ImGui::DestroyContext(context);
}
} // namespace
