// The glue between the engine and GLFW: the one window with its OpenGL and ImGui contexts, the
// full-screen switch, the frame clock that every update reads, and keyboard and gamepad queries.
#pragma once

#include "engine/utils/types.h"

#include <cstdint>
#include <glm/vec2.hpp>

struct GLFWwindow;
struct ImGuiIO;

// The frame's time and input record.
struct TimeAndInput
{
    float m_normal_time_scale = 1.0f; // restored when a pause or a slow-down ends
    float m_time_scale = 1.0f;        // real frame time to scaled time step; 0 pauses gameplay
    ImGuiIO* m_io = nullptr;          // keyboard state and mouse position of this frame
    GLFWwindow* m_window = nullptr;
    glm::vec2 m_mouse_position{0.0f, 0.0f};
    glm::vec2 m_previous_mouse_position{0.0f, 0.0f};
    // One hold timer per gamepad button: seconds held (> 0), minus seconds released (< 0),
    // exactly 0 in the frame the button changed state or before it was ever sampled.
    float m_pad_timers[14] = {};
};

// The window's full-screen state and the windowed placement to return to.
struct WindowState
{
    GLFWwindow* m_window = nullptr;
    bool m_fullscreen = false;
    int m_windowed_x = 0;
    int m_windowed_y = 0;
    int m_windowed_width = 0;
    int m_windowed_height = 0;
};

TimeAndInput& time_and_input();
WindowState& window_state();

// Steady-clock time in nanoseconds taken at the start of the frame.
extern int64_t frame_start_time;
// Unscaled duration of the last frame, in seconds.
extern float real_delta_time;
// Scaled time step that every update reads, in seconds.
extern float delta_time;

// Opens the window (full screen on the primary monitor, windowed when that fails), makes its
// OpenGL 4.4 core context current, resolves the OpenGL entry points and creates the ImGui
// context with its platform glue. Reports and returns without a window when GLFW or the window
// cannot be created. The size is 1920 x 1080 by default; tests ask for small windows.
void create_window(int width = 1920, int height = 1080);

struct GLFWwindow;

// What the window asks of the layers above it, which install their functions when the program
// starts (engine/application/source/window_glue.cpp): the GUI's context and platform glue made for
// a new window and released with it, the GUI's new frame at every frame's start, and the end of
// the run when the window was asked to close or a quit signal arrived. An empty hook does nothing.
struct WindowHooks
{
    void (*open_gui)(GLFWwindow* window) = nullptr;
    void (*close_gui)() = nullptr;
    void (*new_gui_frame)() = nullptr;
    void (*quit_requested)() = nullptr;
};
WindowHooks& window_hooks();
// Releases the ImGui glue and context, and GLFW. Does nothing when there is no window.
void destroy_window();
// Whether create_window made a window.
bool window_open();
// Framebuffer width / height, 0 when the height is 0 (or there is no window).
float get_window_aspect_ratio();
// Switches between full screen on the primary monitor and the saved windowed placement.
void set_fullscreen(bool on);

// First and last step of every frame. frame_begin ends the run (state 0) when the window was asked
// to close or a quit signal arrived (quit_signal.h).
void frame_begin();
void frame_end();
// The clock part of frame_end, given the current steady-clock time in nanoseconds:
// a frame over 0.1 s keeps the previous time step.
void update_frame_clock(int64_t now_ns);
// Steady-clock time in nanoseconds.
int64_t steady_now_ns();

// Keyboard query for a GLFW key code in one press mode, read from this frame's ImGui state.
bool key_state(int key, PressType mode);
inline bool key_state(Key key, PressType mode)
{
    return key_state(static_cast<int>(key), mode);
}
// Mouse query for a button (0 left, 1 right, 2 middle) in one press mode, by the keyboard's rules.
bool mouse_state(int button, PressType mode);
inline bool mouse_state(MouseButton button, PressType mode)
{
    return mouse_state(static_cast<int>(button), mode);
}
// The rest of this frame's mouse and GUI state, from the same ImGui record. Whether there is a
// record at all (none without a window); the mouse over any GUI window; the GUI taking the
// keyboard (a text field has focus); the mouse position in window pixels; the wheel's turn this
// frame; the GUI's display size. Each reads 0 or false without a record.
bool input_present();
bool gui_hovered();
bool gui_wants_keyboard();
glm::vec2 gui_mouse_position();
float input_mouse_wheel();
glm::vec2 gui_display_size();
// Gamepad 0 query for a button index 0..13 in one press mode; false without a gamepad.
bool pad_state(int button, PressType mode);
inline bool pad_state(ControllerButton b, PressType mode)
{
    return pad_state(static_cast<int>(b), mode);
}
// Whether gamepad 0 is present and the button reads pressed / released.
bool pad_button_down(int button);
bool pad_button_up(int button);
// Advances the 14 hold timers by real_delta_time (called by frame_begin when a pad is present).
void update_pad_timers();

// Where gamepad 0 is read from: GLFW's joystick 0 by default; tests install their own.
struct GamepadSource
{
    bool (*present)() = nullptr;
    bool (*button_pressed)(int button) = nullptr;
    // The axis positions (-1 to 1) and their number; null when none can be read.
    const float* (*axes)(int* count) = nullptr;
};
GamepadSource set_gamepad_source(GamepadSource source);
bool gamepad_present();
// The axes of gamepad 0 and their number in count; null with count 0 without a gamepad.
const float* gamepad_axes(int* count);
// The left stick of gamepad 0 (axes 0 and 1) with x to the right and y up (the raw vertical axis
// negated); (0, 0) without a gamepad or with fewer than two axes.
glm::vec2 pad_left_stick();
