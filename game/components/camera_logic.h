// CameraLogic: the play camera that follows the player from above, pulled towards interest
// points and kept inside the level's bounds. It requires a Camera and a Collider on its object.
#pragma once

#include "engine/core/component_marker.h"

class Camera;
class Collider;

class CameraLogic : public Component, public Dependency<Camera, Collider>
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_distance = 6.5f;   // horizontal distance from the focus, world units
    /* [property] */ float m_height = 13.5f;    // height above the focus, world units
    /* [property] */ float m_zoom_coef = 3.0f;  // strength of the field-of-view change
    /* [property] */ float m_rotation = 0.0f;   // direction of the offset around the vertical axis, degrees
    /* [property] */ float m_lerp_coef = 0.06f; // smoothing per frame at 60 frames per second

    COMPONENT
};
SPELL_CLASS(CameraLogic)
