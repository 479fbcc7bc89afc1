/*
 * Flies the active camera while mouse button 1 is held: mouse movement turns it, and W, A, S, D, Q
 * and E move it. The play and editor updates both lead to update(), which works on state shared by
 * all free cameras. The velocity read from the keys in one call reaches the position in the next.
 */
#include "engine/components/camera_movement_free.h"

#include "engine/core/hooks.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"

#include <GLFW/glfw3.h>
#include <glm/ext/quaternion_float.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

namespace
{
// Shared by every free camera: the turn accumulator r, the velocity v, the last velocity u and
// the last mouse position p.
struct FreeCameraState
{
    glm::vec2 turn{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 last_velocity{0.0f};
    glm::vec2 mouse{0.0f};
};
FreeCameraState shared;

constexpr float radians_per_degree = 0.017453292f;

void set_cursor_mode(int mode)
{
    if (GLFWwindow* window = window_state().m_window)
        glfwSetInputMode(window, GLFW_CURSOR, mode);
}
} // namespace

void CameraMovementFree::initialize()
{
    if (Camera* camera = dependency<Camera>())
    {
        // The flag has to match the projection set here, because a window resize uses it to choose
        // which kind to rebuild.
        camera->m_perspective = true;
        camera->set_perspective();
    }
    m_speed = 8.0f;
    m_lerp_angle = 0.0f;
    m_lerp_movement = 0.0f;
    m_fast_speed = 30.0f;
}

void CameraMovementFree::on_logic_update(const LogicUpdate&)
{
    bool (*tree_editor_open)() = core_hooks().tree_editor_open;
    // A hook that is not installed counts as a closed tree editor, so the camera still moves.
    if (tree_editor_open == nullptr || !tree_editor_open())
        update();
}

void CameraMovementFree::on_logic_update_editor(const LogicUpdateEditor&)
{
    update();
}

void CameraMovementFree::update()
{
    const Camera* camera = dependency<Camera>();
    // Cameras that are not active leave before touching the shared state, which would otherwise be
    // advanced several times per update.
    if (camera == nullptr || !input_present() || m_owner->m_scene == nullptr ||
        active_camera(*m_owner->m_scene->m_object_manager) != camera)
        return;
    FreeCameraState& s = shared;
    // A factor of 0, as set by initialize, drops the old turn entirely; 0.5 would carry half of it
    // into this call.
    s.turn *= m_lerp_angle;
    // At m_lerp_movement 0 the new velocity passes unchanged, and at 1 the last velocity stays in
    // force.
    s.velocity = s.last_velocity + (s.velocity - s.last_velocity) * (1.0f - m_lerp_movement);
    if (!mouse_state(1, PressType::down) || gui_hovered())
    {
        set_cursor_mode(GLFW_CURSOR_NORMAL);
        s.last_velocity = glm::vec3(0.0f);
        s.turn = glm::vec2(0.0f);
        m_mouse_tracking = false;
        return;
    }
    set_cursor_mode(GLFW_CURSOR_DISABLED);
    const glm::vec2 mouse = gui_mouse_position();
    const glm::vec2 moved = mouse - s.mouse;
    s.mouse = mouse;
    // The first call after the button goes down only records the mouse position; using the
    // distance from the old one would make the view jump.
    if (!m_mouse_tracking)
    {
        m_mouse_tracking = true;
        return;
    }
    s.turn += moved;
    // With m_lerp_angle 0 this is -0.1 degrees in radians per unit of mouse movement, so 10 units
    // turn the camera by 1 degree.
    const float a = (m_lerp_angle - 1.0f) * 0.1f * radians_per_degree;
    m_owner->rotate(glm::quat(glm::vec3(0.0f, a * s.turn.x, 0.0f)));
    m_owner->rotate_local(glm::quat(glm::vec3(a * s.turn.y, 0.0f, 0.0f)));
    m_owner->m_position += s.velocity;
    m_owner->invalidate_transform();
    s.last_velocity = s.velocity;
    s.velocity = glm::vec3(0.0f);

    // This is a distance per update: at speed 8 and a delta_time of 0.02 a key adds 0.16, and the
    // position takes it without a further time factor.
    float step = delta_time * m_speed;
    // The velocity was zeroed above, so a gui that takes the keyboard adds no movement while the
    // mouse still turns the camera.
    if (gui_wants_keyboard())
        return;
    if (key_state(GLFW_KEY_LEFT_SHIFT, PressType::down))
        step = delta_time * m_fast_speed;
    const glm::vec3 z = m_owner->get_world_z_axis();
    const glm::vec3 x = m_owner->get_world_x_axis();
    if (key_state(GLFW_KEY_W, PressType::down))
        s.velocity -= step * z;
    if (key_state(GLFW_KEY_S, PressType::down))
        s.velocity += step * z;
    if (key_state(GLFW_KEY_A, PressType::down))
        s.velocity -= step * x;
    if (key_state(GLFW_KEY_D, PressType::down))
        s.velocity += step * x;
    if (key_state(GLFW_KEY_Q, PressType::down))
        s.velocity.y += step;
    if (key_state(GLFW_KEY_E, PressType::down))
        s.velocity.y -= step;
}
