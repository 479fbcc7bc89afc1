#include "engine/graphics/imgui_glue.h"

#include "engine/graphics/gui_render.h"
#include "engine/platform/window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <iterator>

namespace
{
struct GlueState
{
    GLFWwindow* window = nullptr;
    double time = 0.0;
    GLFWcursor* cursors[ImGuiMouseCursor_COUNT] = {};
    // Presses of the three mouse buttons seen since the last frame: a click that ends before
    // the next frame starts still counts as one frame held.
    bool mouse_just_pressed[3] = {};
    // The same for keys: a key that went down since the last frame is down for the next frame
    // even when it came up before it. keys_held is the keyboard's own state; keys_tapped marks
    // the keys the last frame showed down after they had come up, to be let go at this frame.
    static constexpr int key_count = static_cast<int>(IM_ARRAYSIZE(ImGuiIO::KeysDown));
    bool keys_held[key_count] = {};
    bool keys_just_pressed[key_count] = {};
    bool keys_tapped[key_count] = {};
};

GlueState glue;

void update_modifiers(ImGuiIO& io)
{
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

void key_callback(GLFWwindow*, int key, int, int action, int)
{
    imgui_glue_key(key, action);
}

// Lets go of the keys the last frame showed down only for their tap, and marks this poll's taps.
void update_keys(ImGuiIO& io)
{
    for (int key = 0; key < GlueState::key_count; ++key)
    {
        if (glue.keys_tapped[key] && !glue.keys_just_pressed[key])
            io.KeysDown[key] = glue.keys_held[key];
        glue.keys_tapped[key] = glue.keys_just_pressed[key] && !glue.keys_held[key];
        glue.keys_just_pressed[key] = false;
    }
    update_modifiers(io);
}

void char_callback(GLFWwindow*, unsigned int c)
{
    // The GUI's characters are 16-bit; other code points are dropped rather than garbled.
    if (c >= 1 && c <= 0xFFFF)
        ImGui::GetIO().AddInputCharacter(c);
}

void mouse_button_callback(GLFWwindow*, int button, int action, int)
{
    imgui_glue_mouse_button(button, action);
}

void scroll_callback(GLFWwindow*, double x, double y)
{
    ImGuiIO& io = ImGui::GetIO();
    io.MouseWheelH += static_cast<float>(x);
    io.MouseWheel += static_cast<float>(y);
}

const char* get_clipboard(void* window)
{
    return glfwGetClipboardString(static_cast<GLFWwindow*>(window));
}

void set_clipboard(void* window, const char* text)
{
    glfwSetClipboardString(static_cast<GLFWwindow*>(window), text);
}

void update_cursor()
{
    ImGuiIO& io = ImGui::GetIO();
    if (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange)
        return;
    const ImGuiMouseCursor wanted = ImGui::GetMouseCursor();
    if (wanted == ImGuiMouseCursor_None || io.MouseDrawCursor)
    {
        glfwSetInputMode(glue.window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
        return;
    }
    GLFWcursor* cursor = glue.cursors[wanted] ? glue.cursors[wanted] : glue.cursors[ImGuiMouseCursor_Arrow];
    glfwSetCursor(glue.window, cursor);
    glfwSetInputMode(glue.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
}
} // namespace

void imgui_glue_init(GLFWwindow* window)
{
    glue.window = window;
    glue.time = 0.0; // the first frame's step is 1/60 s
    std::fill(std::begin(glue.keys_held), std::end(glue.keys_held), false);
    std::fill(std::begin(glue.keys_just_pressed), std::end(glue.keys_just_pressed), false);
    std::fill(std::begin(glue.keys_tapped), std::end(glue.keys_tapped), false);
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "zelk_glfw";
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;

    const int key_map[][2] = {
        {ImGuiKey_Tab, GLFW_KEY_TAB},
        {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
        {ImGuiKey_RightArrow, GLFW_KEY_RIGHT},
        {ImGuiKey_UpArrow, GLFW_KEY_UP},
        {ImGuiKey_DownArrow, GLFW_KEY_DOWN},
        {ImGuiKey_PageUp, GLFW_KEY_PAGE_UP},
        {ImGuiKey_PageDown, GLFW_KEY_PAGE_DOWN},
        {ImGuiKey_Home, GLFW_KEY_HOME},
        {ImGuiKey_End, GLFW_KEY_END},
        {ImGuiKey_Insert, GLFW_KEY_INSERT},
        {ImGuiKey_Delete, GLFW_KEY_DELETE},
        {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE},
        {ImGuiKey_Space, GLFW_KEY_SPACE},
        {ImGuiKey_Enter, GLFW_KEY_ENTER},
        {ImGuiKey_Escape, GLFW_KEY_ESCAPE},
        {ImGuiKey_KeyPadEnter, GLFW_KEY_KP_ENTER},
        {ImGuiKey_A, GLFW_KEY_A},
        {ImGuiKey_C, GLFW_KEY_C},
        {ImGuiKey_V, GLFW_KEY_V},
        {ImGuiKey_X, GLFW_KEY_X},
        {ImGuiKey_Y, GLFW_KEY_Y},
        {ImGuiKey_Z, GLFW_KEY_Z},
    };
    for (const auto& entry : key_map)
        io.KeyMap[entry[0]] = entry[1];

    io.GetClipboardTextFn = get_clipboard;
    io.SetClipboardTextFn = set_clipboard;
    io.ClipboardUserData = window;

    // Seven cursors; the shapes GLFW has no standard cursor for use the arrow.
    glue.cursors[ImGuiMouseCursor_Arrow] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    glue.cursors[ImGuiMouseCursor_TextInput] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
    glue.cursors[ImGuiMouseCursor_ResizeAll] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    glue.cursors[ImGuiMouseCursor_ResizeNS] = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
    glue.cursors[ImGuiMouseCursor_ResizeEW] = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
    glue.cursors[ImGuiMouseCursor_ResizeNESW] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    glue.cursors[ImGuiMouseCursor_ResizeNWSE] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);

    glfwSetKeyCallback(window, key_callback);
    glfwSetCharCallback(window, char_callback);
    glfwSetMouseButtonCallback(window, mouse_button_callback);
    glfwSetScrollCallback(window, scroll_callback);

    // ImGui needs a built font atlas before its first frame; the first frame uploads it.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void imgui_glue_new_frame()
{
    gui_prepare_device_objects();
    ImGuiIO& io = ImGui::GetIO();
    int width = 0;
    int height = 0;
    int fb_width = 0;
    int fb_height = 0;
    glfwGetWindowSize(glue.window, &width, &height);
    glfwGetFramebufferSize(glue.window, &fb_width, &fb_height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    if (width > 0 && height > 0)
        io.DisplayFramebufferScale =
            ImVec2(static_cast<float>(fb_width) / width, static_cast<float>(fb_height) / height);

    const double now = glfwGetTime();
    // The GUI needs a step above 0: a timer that has not moved counts as a first frame.
    io.DeltaTime = glue.time > 0.0 && now > glue.time ? static_cast<float>(now - glue.time) : 1.0f / 60.0f;
    glue.time = now;

    if (glfwGetWindowAttrib(glue.window, GLFW_FOCUSED))
    {
        if (io.WantSetMousePos)
        {
            glfwSetCursorPos(glue.window, static_cast<double>(io.MousePos.x),
                             static_cast<double>(io.MousePos.y));
        }
        else
        {
            double x = 0.0;
            double y = 0.0;
            glfwGetCursorPos(glue.window, &x, &y);
            io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
        }
    }
    else
    {
        // No mouse: an unfocused window hovers nothing.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    for (int button = 0; button < 3; ++button)
    {
        io.MouseDown[button] =
            glue.mouse_just_pressed[button] || glfwGetMouseButton(glue.window, button) == GLFW_PRESS;
        glue.mouse_just_pressed[button] = false;
    }
    update_keys(io);

    std::fill(std::begin(io.NavInputs), std::end(io.NavInputs), 0.0f);
    io.BackendFlags &= ~ImGuiBackendFlags_HasGamepad;
    if ((io.ConfigFlags & ImGuiConfigFlags_NavEnableGamepad) && gamepad_present())
    {
        // Gamepad 0 as the engine reads it everywhere else (from its replaceable source).
        constexpr int button_count = static_cast<int>(ControllerButton::left) + 1;
        unsigned char buttons[button_count];
        for (int button = 0; button < button_count; ++button)
            buttons[button] = pad_button_down(button) ? GLFW_PRESS : GLFW_RELEASE;
        int axis_count = 0;
        const float* axes = gamepad_axes(&axis_count);
        gui_gamepad_navigation(axes, axis_count, buttons, button_count, io.NavInputs);
        io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    }
    update_cursor();
    ImGui::NewFrame();
}

void gui_gamepad_navigation(const float* axes, int axis_count, const unsigned char* buttons, int button_count,
                            float* nav_inputs)
{
    const struct
    {
        ImGuiNavInput input;
        int button;
    } button_rows[] = {
        {ImGuiNavInput_Activate, 0},  {ImGuiNavInput_Cancel, 1},    {ImGuiNavInput_Menu, 2},
        {ImGuiNavInput_Input, 3},     {ImGuiNavInput_DpadLeft, 13}, {ImGuiNavInput_DpadRight, 11},
        {ImGuiNavInput_DpadUp, 10},   {ImGuiNavInput_DpadDown, 12}, {ImGuiNavInput_FocusPrev, 4},
        {ImGuiNavInput_FocusNext, 5}, {ImGuiNavInput_TweakSlow, 4}, {ImGuiNavInput_TweakFast, 5},
    };
    for (const auto& row : button_rows)
    {
        if (buttons != nullptr && row.button < button_count && buttons[row.button] == GLFW_PRESS)
            nav_inputs[row.input] = 1.0f;
    }
    // From the start value (no deflection) to the end value (full deflection); -0.3 to 0.3 is
    // a dead zone.
    const struct
    {
        ImGuiNavInput input;
        int axis;
        float start;
        float end;
    } axis_rows[] = {
        {ImGuiNavInput_LStickLeft, 0, -0.3f, -0.9f},
        {ImGuiNavInput_LStickRight, 0, 0.3f, 0.9f},
        {ImGuiNavInput_LStickUp, 1, 0.3f, 0.9f},
        {ImGuiNavInput_LStickDown, 1, -0.3f, -0.9f},
    };
    for (const auto& row : axis_rows)
    {
        const float value = axes != nullptr && row.axis < axis_count ? axes[row.axis] : row.start;
        const float t = std::min((value - row.start) / (row.end - row.start), 1.0f);
        if (t > nav_inputs[row.input])
            nav_inputs[row.input] = t;
    }
}

void imgui_glue_mouse_button(int button, int action)
{
    if (action == GLFW_PRESS && button >= 0 && button < 3)
        glue.mouse_just_pressed[button] = true;
}

void imgui_glue_key(int key, int action)
{
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 0 && key < GlueState::key_count)
    {
        if (action == GLFW_PRESS)
        {
            io.KeysDown[key] = true;
            glue.keys_held[key] = true;
            glue.keys_just_pressed[key] = true;
        }
        if (action == GLFW_RELEASE)
        {
            glue.keys_held[key] = false;
            // A key that went down since the last frame stays down until the next one.
            if (!glue.keys_just_pressed[key])
                io.KeysDown[key] = false;
        }
    }
    update_modifiers(io);
}

void imgui_glue_shutdown()
{
    gui_destroy_device_objects();
    for (GLFWcursor*& cursor : glue.cursors)
    {
        if (cursor)
            glfwDestroyCursor(cursor);
        cursor = nullptr;
    }
    if (glue.window)
    {
        glfwSetKeyCallback(glue.window, nullptr);
        glfwSetCharCallback(glue.window, nullptr);
        glfwSetMouseButtonCallback(glue.window, nullptr);
        glfwSetScrollCallback(glue.window, nullptr);
    }
    glue.window = nullptr;
}
