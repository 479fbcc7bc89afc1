// The way back to the hub: the exit that fades out and loads the hub's session (SendToHUB),
// and the hub's welcome on arrival (WelcomeToHub).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

// The exit that loads m_next_session (the hub). Touching it fades out, refills the player's
// life and loads the session; in the new session the SendToHUB whose
// m_where_should_it_come_from names the level the player left places the player on itself and
// marks itself arrived (the hub manager reads that). One transition runs at a time: its flags
// and origin level are shared by every SendToHUB; each keeps its own fade timer.
class SendToHUB : public Component
{
public:
    // In play mode: fades of 0.5 s, the timer at 0, a fade-in when m_fade_on_enter; in any other
    // mode the screen is left clear.
    void enter_scene() override;

    // Runs the shared fade-in (placing an arriving player) and fade-out (loading the session).
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // Only the walking player (not a dashing one) starts the fade-out.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    // Clears the shared flags and origin level (their state at program start).
    static void reset_transition();

    /* [property] */ ResourceHandler<SessionDataResource> m_next_session; // loaded by this exit
    // Players arriving from this level are placed on this object.
    /* [property] */ ResourceHandler<Level> m_where_should_it_come_from;
    /* [property] */ bool m_fade_on_enter = true; // fade in when entering a scene
    /* [property] */ float m_fade_in = 2.0f;      // seconds
    /* [property] */ float m_fade_out = 2.0f;     // seconds

    bool m_arrived = false; // the player arrived through this exit
    float m_timer = 0.0f;   // seconds into this exit's fade

    // Shared by every SendToHUB.
    static inline bool s_fading_in = false;
    static inline bool s_fading_out = false;
    static inline bool s_arriving = false;               // a session load brings the player
    static inline ResourceHandler<Level> s_origin_level; // the level the player left

    COMPONENT
};
SPELL_CLASS(SendToHUB)

class WelcomeToHub : public Component
{
public:
    COMPONENT
};
SPELL_CLASS(WelcomeToHub)
