// HUBManager: the hub's arrival sequence: camera animations, the bridges the player has earned
// and the intro dialogue. A return through m_return_point_1 earns bridge 1, one through
// m_return_point_2 earns bridge 2; earned bridges stay earned for the rest of the program run.
#pragma once

#include "engine/core/component_marker.h"

#include <cstdint>

class HUBManager : public Component
{
public:
    // Once the four cameras ("camera play", "camera animated 1" to "3") are in the scene: an
    // arrival through a return point earns its bridge; the earned bridges are raised.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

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
    bool m_arrived_this_visit = false;
    bool m_sequence_done = false;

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
};
SPELL_CLASS(HUBManager)
