/*
 * Builds a camera's projection and view matrices and turns the mouse position back into a point in
 * the world. The projection is rebuilt on entering a scene and on window resizes, the view when
 * update_view is called, and mouse_to_world uses whatever both hold at that moment. During static
 * initialization it also installs the hooks through which the core writes, reads and resolves
 * camera references.
 */
#include "engine/components/camera.h"

#include "engine/core/hooks.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/platform/window.h"
#include "engine/serialization/pointer_table.h"

#include <GLFW/glfw3.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cmath>

namespace
{
constexpr float radians_per_degree = 0.017453292f;

// The window's framebuffer size; (0, 0) without a window.
glm::ivec2 framebuffer_size()
{
    glm::ivec2 size(0, 0);
    if (GLFWwindow* window = window_state().m_window)
        glfwGetFramebufferSize(window, &size.x, &size.y);
    return size;
}

// The object manager's two camera references are written and read as pointers to the Camera
// components, which the document's pointer table holds.
[[maybe_unused]] const bool camera_references_installed = []
{
    set_camera_reference_hooks({[](const Camera* camera, Json::Value& json) { write_pointer(camera, json); },
                                [](Camera*& camera, const Json::Value& json)
                                { return read_pointer(camera, json); }});
    core_hooks().camera_owner = [](const Camera& camera) { return camera.m_owner; };
    return true;
}();
} // namespace

Camera* active_camera(const ObjectManager& manager)
{
    return in_play_mode() ? manager.m_camera_play : manager.m_camera_editor;
}

void Camera::enter_scene()
{
    set_perspective();
}

void Camera::leave_scene()
{
    if (m_owner == nullptr || m_owner->m_scene == nullptr)
        return;
    ObjectManager& manager = *m_owner->m_scene->m_object_manager;
    // The manager holds plain pointers, so each one that names this camera is cleared before the
    // camera goes.
    if (manager.m_camera_editor == this)
        manager.m_camera_editor = nullptr;
    if (manager.m_camera_play == this)
        manager.m_camera_play = nullptr;
    if (manager.m_document_camera_editor == this)
        manager.m_document_camera_editor = nullptr;
}

void Camera::on_window_resized(const WindowResized&)
{
    if (m_perspective)
        set_perspective();
    else
        set_orthographic();
}

void Camera::update_view()
{
    m_view = m_owner->inverse_world_matrix();
}

void Camera::set_perspective()
{
    const float aspect = get_window_aspect_ratio();
    // A zero, negative, infinite or NaN ratio keeps the previous projection instead of filling the
    // matrix with unusable values.
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return;
    m_projection = glm::perspective(m_fov * radians_per_degree, aspect, m_near, m_far);
}

void Camera::set_orthographic()
{
    const glm::ivec2 size = framebuffer_size();
    if (size.x <= 0 || size.y <= 0)
        return;
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    // One world unit spans 100 pixels: a framebuffer of 800 by 600 shows x from -4 to 4 and y from
    // -3 to 3.
    m_projection = glm::ortho(-0.005f * w, 0.005f * w, -0.005f * h, 0.005f * h, m_near, m_far);
}

glm::vec3 Camera::mouse_to_world() const
{
    const glm::ivec2 size = framebuffer_size();
    // Without a usable framebuffer the divisions below would be by zero, so the camera's own
    // position is the answer.
    if (size.x <= 0 || size.y <= 0)
        return m_owner->get_world_position();
    const glm::vec2 mouse = time_and_input().m_mouse_position;
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    const float x = (mouse.x / w) * 2.0f - 1.0f;
    // Mouse y grows downwards and clip space y upwards: mouse.y = 0 gives 1 and mouse.y = h gives
    // -1.
    const float y = ((mouse.y - h) / (0.0f - h)) * 2.0f - 1.0f;
    // Depth 1 is the far plane, so the result is the point under the cursor at distance m_far in
    // depth, and the division by w undoes the projection.
    const glm::vec4 q = glm::inverse(m_projection * m_view) * glm::vec4(x, y, 1.0f, 1.0f);
    return glm::vec3(q) / q.w;
}
