// InterestPoint: a place that pulls the play camera towards it. While it touches the collider
// of an object with a CameraLogic it is in that camera logic's interest set, weighted by m_weight.
#pragma once

#include "engine/core/component_marker.h"

class InterestPoint : public Component
{
public:
    // Leaves the interest set of the CameraLogic on the play camera's object.
    void leave_scene() override;

    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_collision_ended(const OnCollisionEnded& event);

    /* [property] */ unsigned int m_weight = 1; // weight of this point in the camera's average

    COMPONENT
};
SPELL_CLASS(InterestPoint)
