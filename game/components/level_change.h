// LevelChange: a door that fades the screen out and changes to m_next_level when the player
// enters it. In the new level the screen fades in, and the door that leads back to the level the
// player came from places the player three units in front of itself (along its first child's
// forward axis). One transition runs at a time: its flags and level handles are shared by all
// doors, while each door keeps its own fade timer.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

class LevelChange : public Component
{
public:
    // In play mode: fades of 0.5 s, the timer at 0 and a fade-in from full; in any other mode the
    // screen is left clear.
    void enter_scene() override;

    // Runs the shared fade-in (placing the player at the door back) and fade-out (switching to
    // the target level when it is over).
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The walking or dashing player starts the fade-out, from the current intensity, unless the
    // door is closed or leads nowhere.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    // Clears the shared flags and level handles (done once at program start by their
    // initialisation; tests start from it).
    static void reset_transition();

    // The fade-in from full, shared by every door.
    void begin_fade_in();

    /* [property] */ ResourceHandler<Level> m_next_level; // the level the door leads to
    /* [property] */ float m_fade_in = 2.0f;              // seconds of the fade-in
    /* [property] */ float m_fade_out = 2.0f;             // seconds of the fade-out
    /* [property] */ bool m_closed = false;               // a closed door ignores the player

    float m_timer = 0.0f; // seconds into this door's fade

    // Shared by every door.
    static inline bool s_fading_in = false;
    static inline bool s_fading_out = false;
    static inline ResourceHandler<Level> s_target_level;   // where the fade-out leads
    static inline ResourceHandler<Level> s_previous_level; // the level the player came from

    COMPONENT
};
SPELL_CLASS(LevelChange)

// The renderer's full-screen fade, 0 clear to 1 full; nothing without a renderer.
void set_fade_intensity(float intensity);
// The start of a transition component's scene: in play mode its fades become 0.5 s with the timer
// at 0, and true; in any other mode the screen is left clear, and false.
bool start_transition_fades(float& fade_in, float& fade_out, float& timer);
