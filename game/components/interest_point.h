// InterestPoint: a place that pulls the play camera towards it while the player is near.
#pragma once

#include "engine/core/component_marker.h"

class InterestPoint : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_collision_ended(const OnCollisionEnded& event);

    /* [property] */ unsigned int m_weight = 1; // weight of this point in the camera's average

    COMPONENT
};
SPELL_CLASS(InterestPoint)
