// Drop: a pick-up thrown by a DropGenerator. It is drawn to the player after a moment and,
// when the player touches it, gives its reward by m_dropType and disappears.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/core/push_pool.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>

class Rigidbody;

class Drop : public Component
{
public:
    // Finds its Rigidbody and the scene's player object.
    void enter_scene() override;
    // Lets go of the attraction push.
    void leave_scene() override;

    // A touch by the player (or the dashing player) gives the reward, plays m_sound, leaves
    // m_particles and destroys the pick-up.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    // With m_magnetism_active: after m_max_time, once the player is within m_dist_drop, a push
    // draws the pick-up to m_dist_y above the player, re-aimed every frame.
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

    // Not saved.
    Object* m_player_object = nullptr;
    Rigidbody* m_rigidbody = nullptr;
    float m_timer = 0.0f; // seconds waited before the attraction may start
    glm::vec3 m_target{0.0f, 0.0f, 0.0f};
    PushHandle m_push; // the attraction, once it has started
    bool m_attracted = false;
    bool m_can_attract = true;

    COMPONENT
};
SPELL_CLASS(Drop)
