/*
 * Sets up an orthographic camera at the isometric angle and moves it with the keys while mouse
 * button 1 is held. Both updates lead to update(), which acts only for the active camera. Movement
 * follows fixed world directions, so it does not depend on the camera's current rotation.
 */
#include "engine/components/camera_movement_isometric.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/quaternion.hpp>

void CameraMovementIsometric::initialize()
{
    if (Camera* camera = dependency<Camera>())
    {
        // The flag is set along with the projection so that a window resize rebuilds the
        // orthographic kind.
        camera->m_perspective = false;
        camera->set_orthographic();
    }
    // The pitch is about -35.26 degrees, whose tangent is 1 / sqrt(2), and the yaw is 45 degrees;
    // together they show the three axes equally foreshortened.
    m_owner->m_rotation = glm::quat(glm::vec3(-0.6154729f, 0.7853982f, 0.0f));
    // The collider hook reads this flag to tell a rotation from a plain move, so it is set before
    // the transform is invalidated.
    m_owner->m_transform_changed = true;
    m_owner->m_position = glm::vec3(0.0f, 10.0f, 0.0f);
    m_owner->invalidate_transform();
}

void CameraMovementIsometric::on_logic_update(const LogicUpdate&)
{
    update();
}

void CameraMovementIsometric::on_logic_update_editor(const LogicUpdateEditor&)
{
    update();
}

void CameraMovementIsometric::update()
{
    const Camera* camera = dependency<Camera>();
    if (camera == nullptr || !input_present() || m_owner->m_scene == nullptr ||
        active_camera(*m_owner->m_scene->m_object_manager) != camera)
        return;
    GLFWwindow* window = window_state().m_window;
    if (!mouse_state(1, PressType::down) || gui_hovered())
    {
        if (window)
            glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        return;
    }
    if (window)
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    const float dt = delta_time;
    glm::vec3& p = m_owner->m_position;
    const auto move = [&](const glm::vec3& direction)
    {
        // Directions are in units per second: (-3, 0, -3) moves about 4.24 units in one second.
        p += dt * direction;
        m_owner->invalidate_transform();
    };
    // With a yaw of 45 degrees the way into the screen runs along negative x and negative z in
    // equal parts.
    if (key_state(GLFW_KEY_W, PressType::down))
        move(glm::vec3(-3.0f, 0.0f, -3.0f));
    if (key_state(GLFW_KEY_S, PressType::down))
        move(glm::vec3(3.0f, 0.0f, 3.0f));
    if (key_state(GLFW_KEY_A, PressType::down))
        move(glm::vec3(-3.0f, 0.0f, 3.0f));
    if (key_state(GLFW_KEY_D, PressType::down))
        move(glm::vec3(3.0f, 0.0f, -3.0f));
    if (key_state(GLFW_KEY_E, PressType::down))
    {
        // E moves like S and also tilts by 0.1 radians, about 5.7 degrees, per second; Q does the
        // reverse.
        m_owner->rotate(glm::quat(glm::vec3(0.1f * dt, 0.0f, 0.0f)));
        m_owner->invalidate_transform();
        move(glm::vec3(3.0f, 0.0f, 3.0f));
    }
    if (key_state(GLFW_KEY_Q, PressType::down))
    {
        m_owner->rotate(glm::quat(glm::vec3(-0.1f * dt, 0.0f, 0.0f)));
        m_owner->invalidate_transform();
        move(glm::vec3(-3.0f, 0.0f, -3.0f));
    }
}
