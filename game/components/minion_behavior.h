// MinionBehavior: a minion that wakes, patrols around its home, chases the player and charges.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/core/push_pool.h"

#include <glm/vec3.hpp>

struct Animation;
class Model;

// Distances in world units, speeds in units per second, times in seconds.
class MinionBehavior : public Component
{
public:
    // Home is where it enters; it sleeps for 2 s with its first animation paused. leave_scene
    // ends its push.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    // Chases a player within m_min_range, or within m_range in front; otherwise patrols.
    void sense();
    // A new patrol target within m_patrol_area of home.
    void pick_patrol_target();
    // Walks towards m_target, turning its push a little each frame.
    void steer();
    // Aims for m_charge_time, dashes 0.3 s more, then brakes and recovers.
    void attack();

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

    PushHandle m_push;           // the walk or the dash
    float m_timer = 0.0f;        // asleep, then walking time since the last attack
    float m_attack_timer = 0.0f; // the charge, then the recovery left
    glm::vec3 m_home{0.0f, 0.0f, 0.0f};
    glm::vec3 m_target{0.0f, 0.0f, 0.0f};
    bool m_push_active = false;
    bool m_chasing = false;
    bool m_attacking = false;
    bool m_started = false; // awake
    bool m_moving = false;  // walking since the first animation ended
    Object* m_player_object = nullptr;

private:
    Object* find_player() const;
    static Animation* selected_animation(Model& model);
    // The walking animation (the model's second), null without one.
    Animation* walk_animation() const;
    // Ends the push when it is still live, leaving the empty handle.
    void release_push();

    COMPONENT
};
SPELL_CLASS(MinionBehavior)
