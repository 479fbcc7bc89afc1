// Arrow: the flying shot of the player's bow, on the root of the arrow archetype. It aims at
// the nearest target in a cone in front of it and dies after a time or on its first hit.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/core/push_pool.h"
#include "engine/resources/json_resources.h"

class Arrow : public Component
{
public:
    // Aims: the nearest enemy or target within m_range and m_angle of the arrow's forward axis
    // (its own forward when there is none), and flies there on a push of the scene.
    void enter_scene() override;
    // Lets go of the flight push.
    void leave_scene() override;

    // Dies after m_time_alive.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // Dies on touching anything but the player, a drop or a "basic" shape; an upgraded arrow
    // leaves m_explosion there first.
    /* [link] */ void on_collision(const OnCollisionStarted& event);
    // Leaves m_destroyed_particles where the arrow is and destroys it.
    void die();

    /* [property] */ float m_max_speed = 8.0f;     // flight speed reached, units per second
    /* [property] */ float m_start_speed = 4.0f;   // speed at launch, units per second
    /* [property] */ float m_acceleration = 40.0f; // units per second squared
    /* [property] */ float m_time_alive = 2.0f;    // life time, seconds
    /* [property] */ float m_range = 10.0f;        // farthest target considered, units
    /* [property] */ float m_angle = 45.0f;        // widest angle to a target, degrees
    /* [property] */ ResourceHandler<Archetype> m_destroyed_particles; // left where the arrow dies
    /* [property] */ bool m_upgraded = false;                          // a hit also leaves m_explosion
    /* [property] */ ResourceHandler<Archetype> m_explosion;

    // Not saved.
    float m_life_timer = 0.0f;
    PushHandle m_push;
    bool m_dead = false; // die has run; the object goes at the end of the frame

    COMPONENT
};
SPELL_CLASS(Arrow)
