// MinionBehavior: a minion that wakes, patrols around its home, chases the player and charges.
#pragma once

#include "engine/core/component_marker.h"

// Distances in world units, speeds in units per second, times in seconds.
class MinionBehavior : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_patrol_area = 0.0f; // radius around home of the patrol targets
    /* [property] */ float m_range = 0.0f;       // a player in front is sensed within it
    /* [property] */ float m_min_range = 0.0f;   // the player is sensed within it in any direction
    /* [property] */ float m_atk_range = 0.0f;   // a charge starts within it
    /* [property] */ float m_charge_time = 0.0f; // aiming before the dash
    /* [property] */ float m_dash_speed = 0.0f;  // target speed of the dash
    /* [property] */ float m_patrol_speed = 0.0f;
    /* [property] */ float m_chase_speed = 0.0f;
    /* [property] */ float m_accelleration = 0.0f; // rate of the walk, units per second squared
    /* [property] */ float m_max_turn = 0.0f;      // turning speed factor
    /* [property] */ float m_cooldown = 1.0f;      // walking between two attacks

    COMPONENT
};
SPELL_CLASS(MinionBehavior)
