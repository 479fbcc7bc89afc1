// CameraMovementFree: flies its camera with the keyboard and the mouse while it is the active
// camera. It requires a Camera on its object. Its handlers are connected now; the
// movement comes with the renderer.
#pragma once

#include "engine/components/camera.h"
#include "engine/core/component_marker.h"

class CameraMovementFree : public Component, public Dependency<Camera>
{
public:
    // The speeds a new camera mover starts with: 30 fast, 8 normal (units per second).
    void initialize() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) {}

    // The own editors: sliders from 0 to 1 labelled "lerp angle" and "lerp mov"; true when the
    // value changed.
    bool show_m_lerp_angle();
    bool show_m_lerp_movement();

    // Move speed while Left Shift is held.
    /* [property] */ float m_fast_speed = 0.0f;
    /* [property] */ float m_speed = 0.0f;
    // Rotation and movement smoothing, 0 to 1.
    /* [property] [custom] */ float m_lerp_angle = 0.0f;
    /* [property] [custom] */ float m_lerp_movement = 0.0f;

    COMPONENT
};
SPELL_CLASS(CameraMovementFree)
