// SignLogic: a sign whose model animation plays forwards when the player comes near and
// backwards when the player leaves.
#pragma once

#include "engine/core/component_marker.h"

class SignLogic : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_collision_ended(const OnCollisionEnded& event);

    /* [property] */ float m_animation_speed = 4.0f; // the animation plays at this speed times 24

    COMPONENT
};
SPELL_CLASS(SignLogic)
