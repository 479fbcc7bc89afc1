// CameraMovementIsometric: a fixed-angle orthographic camera that pans along the ground
// diagonals with W, S, A, D (3 units per second on each axis) while it is the active camera and
// the right mouse button is held. It requires a Camera on its object.
#pragma once

#include "engine/components/camera.h"
#include "engine/core/component_marker.h"

class CameraMovementIsometric : public Component, public Dependency<Camera>
{
public:
    // Orthographic projection, the isometric angle (pitch -35.264 degrees, yaw 45) and the
    // position (0, 10, 0).
    void initialize() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The same as on_logic_update, in the editor.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);
    // One frame of panning; nothing unless its Camera is the active camera.
    void update();

    COMPONENT
};
SPELL_CLASS(CameraMovementIsometric)
