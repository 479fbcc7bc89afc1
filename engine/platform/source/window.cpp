/*
 * Keeps window, input and frame timing in function-local records and free globals that the
 * functions here share. A run installs its hooks, calls create_window, then brackets each frame
 * with frame_begin and frame_end, and finishes with destroy_window. frame_begin samples events,
 * mouse and gamepad, so queries made later in the frame see one consistent set of durations and
 * timers. frame_end measures the frame, so the pad timers and held tests of one frame work with
 * the duration of the frame before it.
 */
#include "engine/platform/window.h"

#include "engine/base/report.h"
#include "engine/platform/quit_signal.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <chrono>
#include <imgui.h>

// Both steps start at 1/60 s, so code that runs before the first frame_end already has a positive
// step.
int64_t frame_start_time = 0;
float real_delta_time = 1.0f / 60.0f;
float delta_time = 1.0f / 60.0f;

namespace
{
// Used directly as an index into ImGui's KeysDown, which here is filed by GLFW key code.
constexpr int key_f11 = 300;
// Must equal the length of TimeAndInput::m_pad_timers, which is indexed up to this bound.
constexpr int pad_button_count = 14;

bool glfw_pad_present()
{
    return glfwJoystickPresent(GLFW_JOYSTICK_1) == GLFW_TRUE;
}

bool glfw_pad_button(int button)
{
    // Pads differ in how many buttons they report: with 10 buttons, index 12 reads as not pressed
    // instead of past the array.
    int count = 0;
    const unsigned char* buttons = glfwGetJoystickButtons(GLFW_JOYSTICK_1, &count);
    return buttons && button >= 0 && button < count && buttons[button] == GLFW_PRESS;
}

const float* glfw_pad_axes(int* count)
{
    return glfwGetJoystickAxes(GLFW_JOYSTICK_1, count);
}

GamepadSource& gamepad_source()
{
    static GamepadSource source{glfw_pad_present, glfw_pad_button, glfw_pad_axes};
    return source;
}
} // namespace

TimeAndInput& time_and_input()
{
    static TimeAndInput record;
    return record;
}

WindowState& window_state()
{
    static WindowState state;
    return state;
}

// Returns the source that was active, so a caller can put it back afterwards.
GamepadSource set_gamepad_source(GamepadSource source)
{
    GamepadSource previous = gamepad_source();
    gamepad_source() = source;
    return previous;
}

bool gamepad_present()
{
    return gamepad_source().present && gamepad_source().present();
}

// count must not be null, since it is written before any check.
const float* gamepad_axes(int* count)
{
    *count = 0;
    if (!gamepad_present() || !gamepad_source().axes)
        return nullptr;
    const float* axes = gamepad_source().axes(count);
    // A source may have written a number before returning null, so the count is cleared again.
    if (axes == nullptr)
        *count = 0;
    return axes;
}

glm::vec2 pad_left_stick()
{
    int count = 0;
    const float* axes = gamepad_axes(&count);
    if (axes == nullptr || count < 2)
        return glm::vec2(0.0f);
    // No dead zone is applied: raw axes (0.25, -1.0) come back as (0.25, 1.0).
    return {axes[0], -axes[1]};
}

int64_t steady_now_ns()
{
    using namespace std::chrono;
    // The clock's epoch is arbitrary, so only differences between two readings mean anything.
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

WindowHooks& window_hooks()
{
    static WindowHooks hooks;
    return hooks;
}

void create_window(int width, int height)
{
    // GLFW accepts the callback before glfwInit, so errors raised by the initialization itself are
    // reported too.
    glfwSetErrorCallback(glfw_error_callback);
    if (!glfwInit())
    {
        report_error("Glfw could not be initialized");
        return;
    }
    // Hints persist between calls, so both window attempts below ask for the same context.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);

    // Full screen on the primary monitor first, a plain window when that is refused. The
    // full-screen flag stays false either way, so the first F11 keeps full screen.
    GLFWwindow* window = glfwCreateWindow(width, height, "Zelk Engine", glfwGetPrimaryMonitor(), nullptr);
    if (!window)
        window = glfwCreateWindow(width, height, "Zelk Engine", nullptr, nullptr);
    if (!window)
    {
        glfwTerminate();
        report_error("Could not create window");
        return;
    }
    window_state().m_window = window;
    // GLEW and every OpenGL call below need a current context on this thread.
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);

    glewExperimental = GL_TRUE;
    glewInit();   // Its result is ignored: GLEW reports a missing extension of a valid core context.
    glGetError(); // glewInit leaves GL_INVALID_ENUM behind on core contexts.
    // Pixel rows are uploaded without padding: a row of three RGB byte pixels is 9 bytes, where
    // OpenGL's default alignment of 4 would read 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Runs last, when the context is current and the OpenGL entry points have been loaded.
    if (void (*open_gui)(GLFWwindow*) = window_hooks().open_gui)
        open_gui(window);
}

void destroy_window()
{
    WindowState& state = window_state();
    if (!state.m_window)
        return;
    // The GUI goes first because glfwTerminate destroys the window and its OpenGL context.
    // Clearing the pointers afterwards makes the input queries return their empty values and a
    // second call return early.
    if (void (*close_gui)() = window_hooks().close_gui)
        close_gui();
    glfwTerminate();
    state.m_window = nullptr;
    time_and_input().m_window = nullptr;
    time_and_input().m_io = nullptr;
}

bool window_open()
{
    return window_state().m_window != nullptr;
}

float get_window_aspect_ratio()
{
    if (!window_state().m_window)
        return 0.0f;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_state().m_window, &width, &height);
    return height == 0 ? 0.0f : static_cast<float>(width) / static_cast<float>(height);
}

void set_fullscreen(bool on)
{
    WindowState& state = window_state();
    if (on == state.m_fullscreen || !state.m_window)
        return;
    // The placement has to be read before the switch; afterwards GLFW would report the full-screen
    // geometry.
    if (!state.m_fullscreen)
    {
        glfwGetWindowPos(state.m_window, &state.m_windowed_x, &state.m_windowed_y);
        glfwGetFramebufferSize(state.m_window, &state.m_windowed_width, &state.m_windowed_height);
    }
    state.m_fullscreen = on;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    const int refresh = mode ? mode->refreshRate : GLFW_DONT_CARE;
    if (on && monitor && mode)
        glfwSetWindowMonitor(state.m_window, monitor, 0, 0, mode->width, mode->height, refresh);
    else if (!on)
        glfwSetWindowMonitor(state.m_window, nullptr, state.m_windowed_x, state.m_windowed_y,
                             state.m_windowed_width, state.m_windowed_height, refresh);
    // The window starts with interval 0; from the first switch on, buffer swaps wait for the
    // vertical refresh.
    glfwSwapInterval(1);
}

void frame_begin()
{
    TimeAndInput& input = time_and_input();
    // Events are polled before the GUI's new frame, so that frame is built from fresh input.
    glfwPollEvents();
    if (void (*new_gui_frame)() = window_hooks().new_gui_frame)
        new_gui_frame();
    // The measured span starts here, so the polling and GUI work above do not count towards
    // real_delta_time.
    frame_start_time = steady_now_ns();
    // Must precede the update below, or both positions would be equal and the mouse movement lost.
    input.m_previous_mouse_position = input.m_mouse_position;
    if (input.m_io)
        input.m_mouse_position = {input.m_io->MousePos.x, input.m_io->MousePos.y};
    if (gamepad_present())
        update_pad_timers();
    // A quit signal (SIGTERM, Ctrl+C) ends the program as closing the window does.
    if ((input.m_window && glfwWindowShouldClose(input.m_window)) || quit_signal_received())
    {
        // The frame carries on after this call, and the hook runs again each frame while the
        // condition holds, so it must tolerate repeats.
        if (void (*quit_requested)() = window_hooks().quit_requested)
            quit_requested();
    }
    // ImGui's duration is exactly 0 only in the first frame a key is down, so holding F11 switches
    // once.
    if (input.m_io && input.m_io->KeysDown[key_f11] && input.m_io->KeysDownDuration[key_f11] == 0.0f)
        set_fullscreen(!window_state().m_fullscreen);
}

void update_frame_clock(int64_t now_ns)
{
    // Subtracting as integers keeps nanosecond precision. 16,000,000 ns gives 0.016 s, and with a
    // time scale of 0.5 delta_time becomes 0.008. At 250,000,000 ns real_delta_time becomes 0.25
    // while delta_time stays 0.008; a time scale changed during such a frame also waits for the
    // next shorter one.
    real_delta_time = static_cast<float>(static_cast<double>(now_ns - frame_start_time) * 1e-9);
    if (real_delta_time > 0.1f)
        return; // a hitch, a breakpoint or a message box does not make one huge step
    delta_time = time_and_input().m_time_scale * real_delta_time;
}

void frame_end()
{
    update_frame_clock(steady_now_ns());
}

namespace
{
// A key or mouse button of this frame's ImGui state in one press mode: triggered is the frame
// it went down, released the frame it came up, held from the second frame down.
bool press_state(bool down, float duration, float previous_duration, PressType mode)
{
    switch (mode)
    {
    case PressType::down:
        return down;
    case PressType::up:
        return !down;
    case PressType::triggered:
        return down && duration == 0.0f;
    case PressType::released:
        return !down && previous_duration > 0.0f;
    case PressType::held:
        // A first-frame duration of 0 is below any positive real_delta_time, which keeps triggered
        // and held apart.
        return down && duration >= real_delta_time;
    }
    return false;
}
} // namespace

bool key_state(int key, PressType mode)
{
    const ImGuiIO* io = time_and_input().m_io;
    // The lower bound also rejects GLFW's unknown key, which is -1.
    if (!io || key < 0 || key >= static_cast<int>(IM_ARRAYSIZE(io->KeysDown)))
        return false;
    return press_state(io->KeysDown[key], io->KeysDownDuration[key], io->KeysDownDurationPrev[key], mode);
}

bool mouse_state(int button, PressType mode)
{
    const ImGuiIO* io = time_and_input().m_io;
    if (!io || button < 0 || button >= static_cast<int>(IM_ARRAYSIZE(io->MouseDown)))
        return false;
    return press_state(io->MouseDown[button], io->MouseDownDuration[button],
                       io->MouseDownDurationPrev[button], mode);
}

bool input_present()
{
    return time_and_input().m_io != nullptr;
}

bool gui_hovered()
{
    // ImGui's query needs a current context, so the record is tested first and the call skipped
    // without one.
    return input_present() && ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
}

bool gui_wants_keyboard()
{
    const ImGuiIO* io = time_and_input().m_io;
    return io != nullptr && io->WantCaptureKeyboard;
}

glm::vec2 gui_mouse_position()
{
    const ImGuiIO* io = time_and_input().m_io;
    return io != nullptr ? glm::vec2(io->MousePos.x, io->MousePos.y) : glm::vec2(0.0f);
}

float input_mouse_wheel()
{
    const ImGuiIO* io = time_and_input().m_io;
    return io != nullptr ? io->MouseWheel : 0.0f;
}

glm::vec2 gui_display_size()
{
    const ImGuiIO* io = time_and_input().m_io;
    return io != nullptr ? glm::vec2(io->DisplaySize.x, io->DisplaySize.y) : glm::vec2(0.0f);
}

bool pad_button_down(int button)
{
    return gamepad_present() && gamepad_source().button_pressed && gamepad_source().button_pressed(button);
}

bool pad_button_up(int button)
{
    // Not the plain negation of pad_button_down: without a gamepad both are false. A present pad
    // whose source has no button function reads as up.
    return gamepad_present() && !(gamepad_source().button_pressed && gamepad_source().button_pressed(button));
}

bool pad_state(int button, PressType mode)
{
    if (!gamepad_present() || button < 0 || button >= pad_button_count)
        return false;
    const float timer = time_and_input().m_pad_timers[button];
    switch (mode)
    {
    case PressType::down:
        return pad_button_down(button);
    case PressType::up:
        return pad_button_up(button);
    case PressType::triggered:
        // The timer is 0 on a press and on a release alike, so the button's current reading
        // decides which one it was.
        return timer == 0.0f && pad_button_down(button);
    case PressType::released:
        return timer == 0.0f && pad_button_up(button);
    case PressType::held:
        // real_delta_time does not change between update_pad_timers and frame_end, so the first
        // step added after a press already satisfies this.
        return timer >= real_delta_time;
    }
    return false;
}

void update_pad_timers()
{
    float* timers = time_and_input().m_pad_timers;
    for (int i = 0; i < pad_button_count; ++i)
    {
        // The sign records the state and a change of sign passes through 0. With 0.016 s frames, a
        // button released for a while and then pressed goes from -0.5 to 0, then 0.016, then
        // 0.032; on release it returns to 0, then -0.016. From the initial 0, the first sample
        // steps straight to plus or minus one frame.
        if (pad_button_down(i))
            timers[i] = timers[i] >= 0.0f ? timers[i] + real_delta_time : 0.0f;
        else
            timers[i] = timers[i] <= 0.0f ? timers[i] - real_delta_time : 0.0f;
    }
}
