// The inspector rows of Camera (its show_* members).
#include "engine/components/camera.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/widgets.h"

#include <imgui.h>

bool Camera::show_m_fov()
{
    const bool changed = show_value(m_fov, "fov");
    if (changed && m_perspective)
        set_perspective();
    return changed;
}

bool Camera::show_m_perspective()
{
    const bool changed = show_value(m_perspective, "perspective");
    if (changed)
    {
        if (m_perspective)
            set_perspective();
        else
            set_orthographic();
    }
    return changed;
}

bool Camera::show_m_set_camera()
{
    ImGui::Indent(18.0f);
    const bool editor_pressed = ImGui::Button("Set editor camera");
    ImGui::SameLine(175.0f);
    const bool play_pressed = ImGui::Button("Set play camera");
    ImGui::Unindent(18.0f);
    if ((editor_pressed || play_pressed) && m_owner != nullptr && m_owner->m_scene != nullptr)
    {
        ObjectManager& manager = *m_owner->m_scene->m_object_manager;
        if (editor_pressed)
            manager.m_camera_editor = this;
        if (play_pressed)
            manager.m_camera_play = this;
    }
    return false;
}

// The projection follows the new value; the edit is not reported as a change of the walk.
bool Camera::show_m_near()
{
    if (show_value(m_near, "near"))
        on_window_resized(WindowResized{});
    return false;
}

// The projection follows the new value; the edit is not reported as a change of the walk.
bool Camera::show_m_far()
{
    if (show_value(m_far, "far"))
        on_window_resized(WindowResized{});
    return false;
}
