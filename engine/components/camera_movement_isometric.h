// CameraMovementIsometric: moves its camera in the isometric editor view while it is the active
// camera. It requires a Camera on its object. Its handlers are connected now; the
// movement comes with the renderer.
#pragma once

#include "engine/components/camera.h"
#include "engine/core/component_marker.h"

class CameraMovementIsometric : public Component, public Dependency<Camera>
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    // The same as on_logic_update, in the editor.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event)
    {
        on_logic_update(LogicUpdate{});
    }

    COMPONENT
};
SPELL_CLASS(CameraMovementIsometric)
