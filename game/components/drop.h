// Drop: a pick-up thrown by a DropGenerator. It is drawn to the player after a moment and,
// when the player touches it, gives its reward by m_dropType and disappears.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

class Drop : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ DropType m_dropType = DropType::playerAmmo; // what the pick-up gives
    /* [property] */ unsigned int m_dropped_ammo = 0;            // arrows given by playerAmmo
    /* [property] */ unsigned int m_heals = 0;                   // life given by health; 0 heals fully
    /* [property] */ ResourceHandler<Sound> m_sound;             // played when picked up
    /* [property] */ ResourceHandler<Archetype> m_particles;     // effect left where it was picked up
    /* [property] */ bool m_magnetism_active = false;            // drawn to the player
    /* [property] */ float m_max_time = 2.0f;                    // seconds before the attraction can start
    /* [property] */ float m_acc_drop = 0.0f;  // target speed of the attraction, units per second
    /* [property] */ float m_dist_drop = 0.0f; // distance to the player that starts the attraction
    /* [property] */ float m_vel_drop = 0.0f;  // starting speed of the attraction, units per second
    /* [property] */ float m_peak_drop = 0.0f; // rate of the attraction, units per second squared
    /* [property] */ float m_dist_y = 1.0f;    // height above the player that the pick-up aims at

    COMPONENT
};
SPELL_CLASS(Drop)
