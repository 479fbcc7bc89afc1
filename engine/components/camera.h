// Camera: a point of view from its object. It holds the view matrix (the inverse of its owner's
// world transform) and a perspective or orthographic projection. The scene's object manager names
// a play camera and an editor camera; the renderer draws with the one of the current editor
// mode (the play camera in play mode).
#pragma once

#include "engine/core/component_marker.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Camera : public Component
{
public:
    // Always takes the perspective projection, whatever m_perspective says.
    void enter_scene() override;
    // Clears the object manager's editor and play cameras when they name this camera.
    void leave_scene() override;

    // Rebuilds the projection that m_perspective names for the new window size.
    /* [link] */ void on_window_resized(const WindowResized& event);

    // m_view = the inverse of the owner's world transform; the renderer calls it once a frame.
    void update_view();
    // glm::perspective (m_fov in degrees, the window's aspect, m_near, m_far). Skipped, keeping
    // the projection, while the aspect is not a positive finite number (a minimised window).
    void set_perspective();
    // glm::ortho (-0.005 w, 0.005 w, -0.005 h, 0.005 h, m_near, m_far) over the window's
    // framebuffer size: 100 pixels per world unit. Skipped while the window has no area.
    void set_orthographic();
    // The world point under the mouse on the far plane; the owner's position without a window.
    glm::vec3 mouse_to_world() const;

    // The own editors of the rows, which rebuild the projection on a change (no undo).
    bool show_m_fov();
    bool show_m_perspective();
    // The buttons "Set editor camera" and "Set play camera".
    bool show_m_set_camera();
    bool show_m_near();
    bool show_m_far();

    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};
    // Vertical field of view in degrees.
    /* [property] [custom] */ float m_fov = 60.0f;
    /* [property] [custom] */ bool m_perspective = false;
    // Names the row of the two camera buttons; never saved.
    /* [display] [custom] */ bool m_set_camera = false;
    /* [property] [custom] */ float m_near = 0.01f;
    /* [property] [custom] */ float m_far = 1000.0f;

    COMPONENT
};
SPELL_CLASS(Camera)

class ObjectManager;

// The active camera of a scene's object manager: its play camera while the editor mode is play,
// else its editor camera; null when that one is unset.
Camera* active_camera(const ObjectManager& manager);
