// Camera: a perspective or orthographic view from its object. Its handler is
// connected now; the projections and the view matrix come with the renderer.
#pragma once

#include "engine/core/component_marker.h"

class Camera : public Component
{
public:
    // Rebuilds the projection for the new window size (with the renderer; nothing raises it yet).
    /* [link] */ void on_window_resized(const WindowResized& event) {}

    // The own editors of the rows, which rebuild the projection on a change; they come with the
    // renderer's projections, until then each draws nothing and reports no change.
    bool show_m_fov() { return false; }
    bool show_m_perspective() { return false; }
    // The buttons "Set editor camera" and "Set play camera".
    bool show_m_set_camera() { return false; }
    bool show_m_near() { return false; }
    bool show_m_far() { return false; }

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
