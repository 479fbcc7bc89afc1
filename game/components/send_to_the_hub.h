// The way back to the hub: the exit that fades out and loads the hub's session (SendToHUB),
// and the hub's welcome on arrival (WelcomeToHub).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

class SendToHUB : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<SessionDataResource> m_next_session; // loaded by this exit
    // Players arriving from this level are placed on this object.
    /* [property] */ ResourceHandler<Level> m_where_should_it_come_from;
    /* [property] */ bool m_fade_on_enter = true; // fade in when entering a scene
    /* [property] */ float m_fade_in = 2.0f;      // seconds
    /* [property] */ float m_fade_out = 2.0f;     // seconds

    COMPONENT
};
SPELL_CLASS(SendToHUB)

class WelcomeToHub : public Component
{
public:
    COMPONENT
};
SPELL_CLASS(WelcomeToHub)
