// CameraMovementFree: flies its camera with the keyboard and the mouse while it is the active
// camera and the right mouse button is held: the mouse turns the view (0.1 degree per pixel over
// a whole glide), W, S, A, D move along the view, Q and E up and down, Left Shift speeds up. It
// requires a Camera on its object.
//
// The smoothing state (turn accumulator, velocity, last velocity, last mouse position) is shared
// by every free camera of the process, so a drag carries over from one camera to another.
#pragma once

#include "engine/components/camera.h"
#include "engine/core/component_marker.h"

class CameraMovementFree : public Component, public Dependency<Camera>
{
public:
    // Perspective projection, speeds 30 fast and 8 normal (units per second), no smoothing.
    void initialize() override;

    // update, unless the behaviour-tree editor is open.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);
    // One frame of mouse look and movement; nothing unless its Camera is the active camera.
    void update();

    // The own editors: sliders from 0 to 1 labelled "lerp angle" and "lerp mov"; true when the
    // value changed.
    bool show_m_lerp_angle();
    bool show_m_lerp_movement();

    // A previous mouse position of the current drag is known.
    bool m_mouse_tracking = false;
    // Move speed while Left Shift is held.
    /* [property] */ float m_fast_speed = 0.0f;
    /* [property] */ float m_speed = 0.0f;
    // Rotation and movement smoothing, 0 to 1.
    /* [property] [custom] */ float m_lerp_angle = 0.0f;
    /* [property] [custom] */ float m_lerp_movement = 0.0f;

    COMPONENT
};
SPELL_CLASS(CameraMovementFree)
