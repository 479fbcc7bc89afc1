#include "engine/core/engine.h"

#include "engine/core/window.h"
#include "engine/graphics/present.h"
#include "engine/utils/random.h"

#include <ctime>
#include <imgui.h>

EngineState& engine_state()
{
    static EngineState state;
    return state;
}

FrameSteps default_frame_steps()
{
    FrameSteps steps;
    steps.begin = frame_begin;
    steps.render = present_frame;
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
    // 1-2. The first (scratch) scene and the cleared level handles come with scenes.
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
    // 13. The scratch scene's particle system and push pool are sized once scenes exist.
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
    // 2. The editor's mode is set to play (3) once the editor record exists.
    // 3. Editor flag 0x80 is cleared when ImGui does not want the keyboard.
    // 4. ObjectManager::update on the current scene comes with scenes.
    // 5. Game::update comes with gameplay.
    // 6. The queued objects' dispatchers are flushed once objects exist.
    // 7. Physics::step comes with physics.
    // 8. audio_update comes with audio.
    steps.render();
    // 10. The current scene's own dispatcher is flushed once scenes exist.
    // 11. ObjectManager::destroy_pending comes with scenes.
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
        // 4. start_level runs the current scene's start hooks once scenes exist.
        engine.m_run_state = run_state_running;
        while (engine.m_run_state == run_state_running)
            run_frame();
        // 6-7. The scene's end hooks and the scratch-scene release come with scenes.
    }
}

void engine_shutdown()
{
    EngineState& engine = engine_state();
    if (engine.m_start_failed)
        return; // nothing of OpenGL or ImGui was started
    // 1. The editor's undo and redo lists are cleared once the editor exists.
    // 2. reset_blueprint_editor comes with behaviour trees.
    // 3. The HUD's vertex arrays and buffer are deleted once the HUD exists.
    // 4-6. Every cached scene is cleared and deleted once scenes exist.
    // 7. Graphics::shutdown comes with the renderer.
    // 8. The audio system is released once audio exists.
    // 9. font_library_done comes with the renderer's fonts.
    destroy_window();
}
