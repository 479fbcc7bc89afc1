// The engine's start-up and shutdown, and the outer loop over run states with the exact order of
// one frame.
#pragma once

#include "engine/core/engine.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string>

// How start-up opens the audio: the sound device, the silent output (no device is opened), or
// not at all (the caller starts and stops it).
enum class EngineAudio
{
    device,
    silent,
    none,
};

// What a start of the engine may differ in. The defaults, with a seed from the clock, are the
// program's own start (engine_init); the tests and the frame benchmark start in small windows,
// with the silent audio and a fixed seed, often on an EngineState of their own.
struct EngineStartOptions
{
    // The window's size. The window asks for full screen on the primary monitor; m_plain_window
    // makes it a plain window of that size right away.
    int m_window_width = 1920;
    int m_window_height = 1080;
    bool m_plain_window = false;
    // Whether ImGui reads and writes its layout file "imgui.ini" in the working folder.
    bool m_imgui_layout_file = true;
    // Seeds the random generator before anything is made; none leaves it as it is.
    std::optional<std::uint32_t> m_random_seed;
    EngineAudio m_audio = EngineAudio::device;
    // The render targets are remade at this size when set; otherwise they keep the graphics' own.
    std::optional<glm::vec2> m_render_size;
    // The program's own parts: the scratch scene it starts in, the input record, the HUD, the
    // editor (with the behaviour-tree editor closed) and, with m_splash, the splash screen.
    bool m_editor_and_hud = true;
    bool m_splash = true;
    // The game's start (GameLink::start).
    bool m_start_game = true;
    // A session resource opened last: its first level's scene becomes the program's current
    // scene and starts, in play mode. Empty: none (the run loop opens the pending session).
    std::string m_session;
};

// Starts engine with options: the scratch scene, the seed, the window and ImGui, the fonts, the
// clock's step, the resources (engine's manager becomes the current one), the audio, the
// renderer, the collision table, the HUD and editor, the game, the session. False when the window
// could not be opened (engine's start then failed: its run state is quit) or the session did not
// open.
bool engine_start(EngineState& engine, const EngineStartOptions& options);
// The program's start-up: engine_start on engine_state() with the defaults, seeded from the clock.
void engine_init();
// The outer loop: runs passes while the run state is not quit.
void engine_run();
// Teardown in the reverse order of start-up.
void engine_shutdown();

// One frame, in its fixed order.
void run_frame();

// The outer loop's level steps. change_level switches to m_next_level (re-entering the current
// level when none is set), building and caching its scene when needed; a switch with neither a
// next nor a current level warns "trying to load an unexisting level" and changes nothing.
void change_level();
// Scene::start on the current scene; the collision table is loaded here with physics. With no
// current scene (an empty session) a scratch scene with the default objects is made first, with
// a warning.
void start_level();
// The outer loop's last step for a pass: unless a session is to be loaded, a scratch scene is
// emptied and deleted, and a next level that is not loaded is loaded.
void end_level_pass();

// The steps of one frame. They are function pointers so the loop's order can be checked with
// recording stand-ins; the engine installs the real steps.
struct FrameSteps
{
    void (*begin)() = nullptr;           // window events, ImGui frame, clock start, mouse, gamepad
    void (*editor_frame)() = nullptr;    // editor mode to play (3); flag 0x80 cleared unless ImGui wants keys
    void (*update_objects)() = nullptr;  // ObjectManager::update: LogicUpdateAlways, then LogicUpdate in play
    void (*flush_objects)() = nullptr;   // the queued objects' pending subscription changes
    void (*physics)() = nullptr;         // the physics step over the current scene's colliders
    void (*audio)() = nullptr;           // audio_update
    void (*render)() = nullptr;          // the editor's windows built, then the scene and them drawn
    void (*flush_scene)() = nullptr;     // the current scene's own dispatcher
    void (*destroy_objects)() = nullptr; // ObjectManager::destroy_pending
    void (*end)() = nullptr;             // frame time and scaled time step
};
FrameSteps& frame_steps();
// The real steps.
FrameSteps default_frame_steps();
