// SignLogic: a sign whose model animation plays forwards when the player comes near and
// backwards when the player leaves.
#pragma once

#include "engine/core/component_marker.h"

class Model;

class SignLogic : public Component
{
public:
    // Takes the owner's Model; entering the scene rests the sign at the start of animation 0.
    void initialize() override;
    void enter_scene() override;

    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_collision_ended(const OnCollisionEnded& event);

    /* [property] */ float m_animation_speed = 4.0f; // the animation plays at this speed times 24

    Model* m_model = nullptr;

    COMPONENT
};
SPELL_CLASS(SignLogic)
