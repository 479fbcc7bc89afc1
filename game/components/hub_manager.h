// HUBManager: the hub's arrival sequence: camera animations, the bridges the player has earned
// and the intro dialogue. A return through m_return_point_1 earns bridge 1, one through
// m_return_point_2 earns bridge 2; earned bridges stay earned for the rest of the program run.
//
// An arrival hands the play camera to "camera animated 1" (or "camera animated 2" after the
// second return) and plays its TransformAnimator to the middle; the earned bridges rise during a
// 3 s hold, the animation runs to its end and, on the first return, the intro dialogue plays
// over "camera animated 3" before "camera play" takes over again. The player is frozen
// meanwhile. A visit without an arrival shows the earned bridges raised at once.
#pragma once

#include "engine/core/component_marker.h"

#include <cstdint>

class TransformAnimator;

class HUBManager : public Component
{
public:
    // Once the four cameras ("camera play", "camera animated 1" to "3") are in the scene: an
    // arrival through a return point earns its bridge and runs the sequence; without one the
    // earned bridges are shown.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // One frame of the intro dialogue: camera "camera animated 3" to the middle of its animation,
    // the pages of the own GenerateDialogue queued for 3 s (gamepad "a" skips the wait), then the
    // rest of the animation. True once it is over.
    bool intro_dialogue_step();

    // Makes the bridge solid and visible and starts its one-shot animation 0 (instantly when
    // at_once: its selected animation's speed is raised so that the rise ends in one frame).
    static void raise_bridge(Object* bridge, bool at_once);
    // Clears the earned bridges and the dialogue flags (their state at program start).
    static void reset_progress();

    // Objects of the hub's level, saved as references (left out of archetypes).
    /* [property] */ Object* m_bridge_1 = nullptr; // raised by returning through m_return_point_1
    /* [property] */ Object* m_bridge_2 = nullptr; // raised by returning through m_return_point_2
    /* [property] */ Object* m_bridge_3 = nullptr;
    /* [property] */ Object* m_return_point_1 = nullptr; // objects carrying the SendToHUB of an arrival
    /* [property] */ Object* m_return_point_2 = nullptr;
    /* [property] */ Object* m_blocking_rock_1 = nullptr; // solid and visible during the second return

    Object* m_camera_play = nullptr;
    Object* m_camera_animated_1 = nullptr;
    Object* m_camera_animated_2 = nullptr;
    Object* m_camera_animated_3 = nullptr;
    std::int64_t m_second_returns = 0;
    bool m_animation_started = false;
    bool m_half_reached = false;
    bool m_sequence_done = false;
    bool m_dialogue_half_reached = false;
    bool m_dialogue_started = false;
    bool m_camera_set_up = false;
    bool m_arrived_this_visit = false;
    bool m_finished = false;                 // the play camera and the player's state were given back
    TransformAnimator* m_animator = nullptr; // the camera animation in use; null when none
    float m_hold_time = 3.0f;                // seconds the camera waits while the bridges rise
    float m_hold_timer = 0.0f;
    float m_dialogue_time = 3.0f; // seconds the dialogue pages are shown
    float m_dialogue_timer = 0.0f;

    // Shared by every HUBManager; they outlive scenes.
    static inline bool s_bridge_1_earned = false;
    static inline bool s_bridge_2_earned = false;
    static inline bool s_dialogue_done = false;
    static inline bool s_dialogue_first_time = true;

    COMPONENT

private:
    // Whether the object's SendToHUB reports that the player arrived through it.
    static bool arrived_through(const Object* return_point);
    void show_earned_bridges();
    // Plays the sequence's camera work of this frame; true when it ended this frame.
    bool run_sequence();
    // The play camera becomes the object's Camera; a camera object without one is reported and
    // the play camera stays.
    void hand_camera_to(Object* camera);
    // m_animator := the object's TransformAnimator, clock and key indices back at 0; without one
    // (reported) the sequence's waits for the clock end at once.
    void use_animator_of(Object* camera);
    // One step of m_animator (started records the first), then whether its clock reached
    // fraction of its end time. True at once without an animator.
    bool step_animator_to(float fraction, bool& started);
    void set_animator_paused(bool paused);
    // The player's state: frozen, or back to its default state.
    void freeze_player(bool frozen);
    // Play camera back to "camera play", the player back to its default state.
    void finish();
};
SPELL_CLASS(HUBManager)
