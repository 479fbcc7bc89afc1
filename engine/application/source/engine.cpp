#include "engine/core/engine.h"
#include "engine/application/engine_loop.h"

#include "engine/application/present.h"
#include "engine/application/startup.h"
#include "engine/audio/backend/audio.h"
#include "engine/base/report.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/game_link.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/undo_history.h"
#include "engine/platform/quit_signal.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/utils/random.h"

#include <GLFW/glfw3.h>
#include <ctime>
#include <imgui.h>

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

// The physics step over the current scene's colliders; it moves bodies in play mode only.
void step_physics()
{
    if (Scene* scene = current_scene())
        engine_state().m_physics.step(*scene);
}

// The editor's windows are built here, after the frame's update, physics and audio, so that what
// they show and what their edits change is this frame's state; the renderer then draws them.
void render_frame()
{
    draw_editor_frame();
    present_frame();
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
    if (engine.m_current_scene == nullptr || engine.m_current_level)
        return;
    release_scene(engine.m_current_scene);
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
    steps.physics = step_physics;
    steps.audio = audio_update;
    steps.render = render_frame;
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

bool engine_start(EngineState& engine, const EngineStartOptions& options)
{
    if (options.m_editor_and_hud)
    {
        // The first scene, a scratch scene that belongs to no level.
        engine.m_current_scene = make_scene_ready();
        engine.m_current_level.clear();
        engine.m_next_level.clear();
    }
    if (options.m_random_seed)
        seed_random(*options.m_random_seed);
    create_window(options.m_window_width, options.m_window_height);
    if (!window_open())
    {
        // Without a window there is no context for anything that follows: no frame runs,
        // nothing of OpenGL or ImGui is started, and the program reports failure on exit.
        engine.m_run_state = run_state_quit;
        engine.m_start_failed = true;
        return false;
    }
    if (options.m_plain_window)
    {
        glfwSetWindowMonitor(window_state().m_window, nullptr, 0, 0, options.m_window_width,
                             options.m_window_height, 0);
        glfwPollEvents();
    }
    if (!options.m_imgui_layout_file)
        ImGui::GetIO().IniFilename = nullptr;
    init_font_library();
    if (options.m_editor_and_hud)
    {
        TimeAndInput& input = time_and_input();
        input.m_io = &ImGui::GetIO();
        input.m_window = window_state().m_window;
    }
    delta_time = 1.0f / 60.0f;
    set_current_resource_manager(&engine.m_resources);
    engine.m_resources.scan_resources();
    if (options.m_audio != EngineAudio::none)
        audio_init(options.m_audio == EngineAudio::silent ? audio::init_silent_output : audio::init_normal);
    engine.m_graphics.init();
    if (options.m_render_size && engine.m_graphics.m_render_size != *options.m_render_size)
    {
        engine.m_graphics.m_render_size = *options.m_render_size;
        engine.m_graphics.recreate_render_targets();
    }
    engine.m_physics.m_collision_table.init();
    GameLink* game = game_link();
    if (options.m_editor_and_hud)
    {
        // The scratch scene's particle system and push pool were sized by make_scene_ready.
        // The HUD's programs and quad.
        if (game != nullptr)
            game->init_hud();
        editor_init(engine, *engine.m_current_scene);
        engine.m_show_splash = options.m_splash;
        if (blueprint_editor().m_open)
            close_blueprint_editor();
    }
    if (options.m_start_game && game != nullptr)
        game->start();
    if (options.m_session.empty())
        return true;
    engine.m_pending_session = engine.m_resources.get<SessionDataResource>(options.m_session);
    if (!engine.m_pending_session)
        return false;
    load_session(engine);
    if (engine.m_current_scene == nullptr)
        return false;
    engine_state().m_current_scene = engine.m_current_scene;
    engine.m_current_scene->start();
    editor().m_mode = editor_mode_play;
    return true;
}

void engine_init()
{
    // First, so that a quit signal during start-up ends the program at the first frame.
    install_quit_signal_handlers();
    EngineStartOptions options;
    options.m_random_seed = static_cast<uint32_t>(std::time(nullptr));
    engine_start(engine_state(), options);
}

void run_frame()
{
    const FrameSteps& steps = frame_steps();
    steps.begin();
    steps.editor_frame();
    steps.update_objects();
    if (GameLink* game = game_link())
        game->update();
    steps.flush_objects();
    steps.physics();
    steps.audio();
    steps.render();
    steps.flush_scene();
    steps.destroy_objects();
    steps.end();
}

void change_level()
{
    EngineState& engine = engine_state();
    // Check first: an abandoned switch keeps the current scene.
    if (!engine.m_next_level)
    {
        if (!engine.m_current_level)
        {
            report_warning("trying to load an unexisting level");
            return;
        }
        engine.m_next_level = engine.m_current_level;
    }
    release_scratch_scene();
    Level& next = *engine.m_next_level;
    if (!next.is_loaded())
        next.load();
    Scene* scene = engine.find_scene(engine.m_next_level);
    if (scene == nullptr)
    {
        scene = make_scene_ready();
        engine.m_current_scene = scene;
        if (load_level_into(engine.m_resources, next, *scene))
        {
            scene->m_object_manager->attach_all();
        }
        else
        {
            engine.m_unread_scenes.insert(scene);
            report_warning("Level " + next.m_name +
                           " could not be read; its scene is empty and will not be saved");
        }
        engine.m_level_scenes.emplace(engine.m_next_level, scene);
    }
    engine.m_current_scene = scene;
    engine.m_current_level = engine.m_next_level;
    engine.m_next_level.clear();
}

void start_level()
{
    EngineState& engine = engine_state();
    if (engine.m_current_scene == nullptr)
    {
        report_warning("No scene to start, opening default level");
        engine.m_current_level.clear();
        engine.m_current_scene = make_scene_ready();
        create_default_level(engine.m_resources, *engine.m_current_scene);
    }
    engine.m_current_scene->start();
    // The first session's music starts with its first level; later sessions switch it on load.
    if (GameLink* game = game_link())
        game->level_started();
    // The level's collision table, when the physics names one; otherwise the table stays.
    Physics& physics = engine.m_physics;
    if (physics.m_collision_table_res)
        physics.m_collision_table = physics.m_collision_table_res->get_table();
}

void end_level_pass()
{
    EngineState& engine = engine_state();
    if (engine.m_run_state == run_state_load_session)
        return;
    if (!engine.m_current_level)
    {
        // A level change with no level to go to is abandoned by change_level: its scratch scene
        // must survive it.
        if (engine.m_run_state != run_state_change_level || engine.m_next_level)
            release_scratch_scene();
    }
    else if (engine.m_next_level && !engine.m_next_level->is_loaded())
        engine.m_next_level->load();
}

void engine_run()
{
    EngineState& engine = engine_state();
    // The state is only quit before the first pass when start-up failed; then no pass runs.
    while (engine.m_run_state != run_state_quit)
    {
        if (engine.m_run_state == run_state_load_session)
            load_session(engine);
        if (engine.m_run_state == run_state_change_level)
            change_level();
        // The run loop has no reload state yet, so the data is read again before every start.
        reload_level_generation_data(engine.m_level_generation);
        start_level();
        engine.m_run_state = run_state_running;
        while (engine.m_run_state == run_state_running)
            run_frame();
        if (engine.m_current_scene != nullptr)
            engine.m_current_scene->end();
        end_level_pass();
    }
}

void engine_shutdown()
{
    EngineState& engine = engine_state();
    if (engine.m_start_failed)
    {
        delete_all_scenes(engine); // made before the window; nothing of OpenGL or ImGui was started
        return;
    }
    clear_actions(editor().m_history.m_undo);
    clear_actions(editor().m_history.m_redo);
    reset_blueprint_editor();
    drop_dragged_node();
    if (GameLink* game = game_link())
        game->shutdown_hud();
    // 4-6. Every cached scene, and a scratch scene still current, is cleared and deleted.
    delete_all_scenes(engine);
    engine.m_graphics.shutdown();
    audio_shutdown();
    shutdown_font_library();
    destroy_window();
}
