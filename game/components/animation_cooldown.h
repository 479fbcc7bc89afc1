// AnimationCooldown: replays its object's model animation a while after it has ended.
#pragma once

#include "engine/core/component_marker.h"

class AnimationCooldown : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_cooldown = 1.0f;   // seconds between the end of the animation and its replay
    /* [display] */ bool m_keep_looping = true; // edited in the inspector, never saved

    COMPONENT
};
SPELL_CLASS(AnimationCooldown)
