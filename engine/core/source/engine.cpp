#include "engine/core/engine.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/window.h"
#include "engine/editor/editor.h"
#include "engine/graphics/present.h"
#include "engine/utils/random.h"

#include <ctime>
#include <imgui.h>

EngineState& engine_state()
{
    static EngineState state;
    return state;
}

namespace
{
Scene* current_scene()
{
    return engine_state().m_current_scene;
}

void start_editor_frame()
{
    Editor& record = editor();
    record.m_mode = editor_mode_play;
    const ImGuiIO* io = time_and_input().m_io;
    if (io != nullptr && !io->WantCaptureKeyboard && record.has_flags(editor_filter_edited))
        record.clear_flags_silently(editor_filter_edited);
}

void update_objects()
{
    if (Scene* scene = current_scene())
        scene->m_object_manager->update();
}

void flush_object_events()
{
    if (Scene* scene = current_scene())
        scene->m_object_manager->flush_events();
}

void flush_scene_events()
{
    if (Scene* scene = current_scene())
        scene->m_dispatcher->flush();
}

void destroy_queued_objects()
{
    if (Scene* scene = current_scene())
        scene->m_object_manager->destroy_pending();
}

// Empties and deletes the current scene when it is a scratch scene (it belongs to no level).
void release_scratch_scene()
{
    EngineState& engine = engine_state();
    if (engine.m_current_scene == nullptr)
        return;
    engine.m_current_scene->clear();
    // Its particle system is cleared here once particles exist.
    engine_delete(engine.m_current_scene);
    engine.m_current_scene = nullptr;
}
} // namespace

FrameSteps default_frame_steps()
{
    FrameSteps steps;
    steps.begin = frame_begin;
    steps.editor_frame = start_editor_frame;
    steps.update_objects = update_objects;
    steps.flush_objects = flush_object_events;
    steps.render = present_frame;
    steps.flush_scene = flush_scene_events;
    steps.destroy_objects = destroy_queued_objects;
    steps.end = frame_end;
    return steps;
}

FrameSteps& frame_steps()
{
    static FrameSteps steps = default_frame_steps();
    return steps;
}

void engine_init()
{
    EngineState& engine = engine_state();
    // 1. The first scene, a scratch scene that belongs to no level.
    engine.m_current_scene = new Scene;
    // 2. The level handles are cleared here once levels exist.
    seed_random(static_cast<uint32_t>(std::time(nullptr)));
    create_window();
    if (!window_open())
    {
        // Without a window there is no context for anything that follows: no frame runs,
        // nothing of OpenGL or ImGui is started, and the program reports failure on exit.
        engine.m_run_state = run_state_quit;
        engine.m_start_failed = true;
        return;
    }
    // 5. font_library_init comes with the renderer's fonts.
    TimeAndInput& input = time_and_input();
    input.m_io = &ImGui::GetIO();
    input.m_window = window_state().m_window;
    delta_time = 1.0f / 60.0f;
    // 8. scan_resources over the resource manager comes with the resource manager.
    // 9. audio_init comes with audio.
    // 10. Graphics::init comes with the renderer.
    // 11. CollisionTable::init comes with physics.
    // 12. The Game record's two per-run counters are set to 5 once gameplay exists.
    // 13. The scratch scene's particle system and push pool are sized once those exist.
    // 14. hud_gl_init comes with the HUD.
    // 15. editor_init (reads "zelk.config") comes with the editor and sessions.
    engine.m_show_splash = true;
    // 17. The behaviour-tree editor is saved and reset here once it exists.
    // 18. Game::start_run comes with gameplay.
}

void run_frame()
{
    const FrameSteps& steps = frame_steps();
    steps.begin();
    steps.editor_frame();
    steps.update_objects();
    // 5. Game::update comes with gameplay.
    steps.flush_objects();
    // 7. Physics::step comes with physics.
    // 8. audio_update comes with audio.
    steps.render();
    steps.flush_scene();
    steps.destroy_objects();
    steps.end();
}

void engine_run()
{
    EngineState& engine = engine_state();
    // The state is only quit before the first pass when start-up failed; then no pass runs.
    while (engine.m_run_state != run_state_quit)
    {
        // 1. State 4 loads the pending session and 2 changes level once sessions exist.
        // 3. The level-generation data is read again here once level generation exists.
        // 4. start_level: the current scene's start hooks (the collision table is loaded here
        //    once physics exists).
        if (engine.m_current_scene != nullptr)
            engine.m_current_scene->start();
        engine.m_run_state = run_state_running;
        while (engine.m_run_state == run_state_running)
            run_frame();
        // 6. The scene's end hooks.
        if (engine.m_current_scene != nullptr)
            engine.m_current_scene->end();
        // 7. Unless a session is to be loaded, a scratch scene is emptied and deleted (loading
        //    the next level here comes with levels).
        if (engine.m_run_state != run_state_load_session)
            release_scratch_scene();
    }
}

void engine_shutdown()
{
    EngineState& engine = engine_state();
    if (engine.m_start_failed)
    {
        release_scratch_scene(); // made before the window; nothing of OpenGL or ImGui was started
        return;
    }
    // 1. The editor's undo and redo lists are cleared once the editor exists.
    // 2. reset_blueprint_editor comes with behaviour trees.
    // 3. The HUD's vertex arrays and buffer are deleted once the HUD exists.
    // 4-6. Every cached level scene is cleared and deleted here once levels are cached; a
    //      scratch scene still current (the loop ended on a session request) goes now.
    release_scratch_scene();
    // 7. Graphics::shutdown comes with the renderer.
    // 8. The audio system is released once audio exists.
    // 9. font_library_done comes with the renderer's fonts.
    destroy_window();
}
