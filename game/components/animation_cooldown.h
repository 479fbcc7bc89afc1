// AnimationCooldown: replays its object's model animation a while after it has ended.
#pragma once

#include "engine/core/component_marker.h"

class Model;

class AnimationCooldown : public Component
{
public:
    // Takes the owner's Model; without one, or without animations, the replay is switched off.
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_cooldown = 1.0f;   // seconds between the end of the animation and its replay
    /* [display] */ bool m_keep_looping = true; // edited in the inspector, never saved

    float m_timer = 0.0f;     // seconds since the animation finished
    Model* m_model = nullptr; // the owner's model

    COMPONENT
};
SPELL_CLASS(AnimationCooldown)
