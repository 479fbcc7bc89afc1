// The engine's one state record, its start-up and shutdown, and the outer loop over run states
// with the exact order of one frame.
#pragma once

class Scene;

// What the outer loop does next.
using RunState = int;
inline constexpr RunState run_state_quit = 0;
inline constexpr RunState run_state_running = 1;
inline constexpr RunState run_state_change_level = 2;
inline constexpr RunState run_state_load_session = 4;

// The engine's global state. Subsystems add their members here as they are built: the
// level-to-scene cache, the resource manager, graphics, physics, the level-generation data,
// the session properties and the session and level handles.
struct EngineState
{
    bool m_show_splash = false;
    RunState m_run_state = run_state_running;
    // The scene the frame loop runs. Until levels are cached here it is always a scratch scene
    // that belongs to no level, owned directly: made at start-up, deleted at the end of the
    // outer loop's pass and at shutdown.
    Scene* m_current_scene = nullptr;
    // Set when start-up could not open the window: no frame runs and the program exits with 1.
    bool m_start_failed = false;
};

EngineState& engine_state();

// Start-up: window and contexts, clock, and the subsystems that exist.
void engine_init();
// The outer loop: runs passes while the run state is not quit.
void engine_run();
// Teardown in the reverse order of start-up.
void engine_shutdown();

// One frame, in its fixed order.
void run_frame();

// The steps of one frame. They are function pointers so the loop's order can be checked with
// recording stand-ins; the engine installs the real steps.
struct FrameSteps
{
    void (*begin)() = nullptr;           // window events, ImGui frame, clock start, mouse, gamepad
    void (*editor_frame)() = nullptr;    // editor mode to play (3); flag 0x80 cleared unless ImGui wants keys
    void (*update_objects)() = nullptr;  // ObjectManager::update: LogicUpdateAlways, then LogicUpdate in play
    void (*flush_objects)() = nullptr;   // the queued objects' pending subscription changes
    void (*render)() = nullptr;          // drawing of the current scene and the editor
    void (*flush_scene)() = nullptr;     // the current scene's own dispatcher
    void (*destroy_objects)() = nullptr; // ObjectManager::destroy_pending
    void (*end)() = nullptr;             // frame time and scaled time step
};
FrameSteps& frame_steps();
// The real steps.
FrameSteps default_frame_steps();
