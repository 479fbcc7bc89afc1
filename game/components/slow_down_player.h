// SlowDownPlayer: slows the player down for a while once it touches the object.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"

class SlowDownPlayer : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<Sound> m_sound;
    /* [property] */ float m_slowDown_time = 1.5f;   // seconds the slow-down lasts
    /* [property] */ int m_slowDown_percentage = 50; // speed reduction, percent

    COMPONENT
};
SPELL_CLASS(SlowDownPlayer)
