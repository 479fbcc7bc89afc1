/*
 * Gives menus and other UI code one place to read the gamepad, mouse, cursor and current scene.
 * Input is read afresh on each call and nothing is cached here. Cursor positions come out in
 * normalized device coordinates, with y upward, so they can be tested against element rectangles
 * given in the same space.
 */
#include "game/core/ui_support.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"

#include <GLFW/glfw3.h>

float left_stick_axis(int axis)
{
    int count = 0;
    const float* axes = gamepad_axes(&count);
    if (axes == nullptr || axis < 0 || axis >= count)
        return 0.0f;
    // The raw vertical axis grows downward; menus and movement read it upward.
    return axis == 1 ? -axes[axis] : axes[axis];
}

bool pad_just_pressed(int button)
{
    return pad_state(button, PressType::triggered);
}

bool mouse_clicked()
{
    return mouse_state(0, PressType::triggered);
}

float mouse_wheel()
{
    return input_mouse_wheel();
}

glm::vec2 cursor_ndc()
{
    const TimeAndInput& input = time_and_input();
    float width = 0.0f;
    float height = 0.0f;
    // The window's framebuffer size takes precedence; the GUI display size serves only when there
    // is no window.
    if (GLFWwindow* window = window_state().m_window)
    {
        int w = 0;
        int h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        width = static_cast<float>(w);
        height = static_cast<float>(h);
    }
    else if (input_present())
    {
        const glm::vec2 size = gui_display_size();
        width = size.x;
        height = size.y;
    }
    if (width <= 0.0f || height <= 0.0f)
        return glm::vec2(-2.0f); // no surface: a point outside every element
    const glm::vec2 cursor = input.m_mouse_position;
    // On a 1280 by 720 surface a cursor at (320, 180) gives (-0.5, 0.5). The y term is flipped
    // because the cursor's y grows downward.
    return glm::vec2(cursor.x / width * 2.0f - 1.0f, 1.0f - 2.0f * cursor.y / height);
}

bool strictly_inside(const glm::vec2& point, const glm::vec2& centre, const glm::vec2& half)
{
    // Points on an edge count as outside, so a zero half size contains nothing.
    return centre.x - half.x < point.x && point.x < centre.x + half.x && centre.y - half.y < point.y &&
           point.y < centre.y + half.y;
}

Scene* ui_current_scene()
{
    return engine_state().m_current_scene;
}

Object* find_in_current_scene(const char* name)
{
    Scene* scene = ui_current_scene();
    return scene != nullptr && scene->m_object_manager ? scene->m_object_manager->find_by_name(name)
                                                       : nullptr;
}

void restore_time_scale()
{
    TimeAndInput& input = time_and_input();
    input.m_time_scale = input.m_normal_time_scale;
}
