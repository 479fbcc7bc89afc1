// Arrow: the flying shot of the player's bow, on the root of the arrow archetype. It aims at
// the nearest target in a cone in front of it and dies after a time or on its first hit.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

class Arrow : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision(const OnCollisionStarted& event);

    /* [property] */ float m_max_speed = 8.0f;     // flight speed reached, units per second
    /* [property] */ float m_start_speed = 4.0f;   // speed at launch, units per second
    /* [property] */ float m_acceleration = 40.0f; // units per second squared
    /* [property] */ float m_time_alive = 2.0f;    // life time, seconds
    /* [property] */ float m_range = 10.0f;        // farthest target considered, units
    /* [property] */ float m_angle = 45.0f;        // widest angle to a target, degrees
    /* [property] */ ResourceHandler<Archetype> m_destroyed_particles; // left where the arrow dies
    /* [property] */ bool m_upgraded = false;                          // a hit also leaves m_explosion
    /* [property] */ ResourceHandler<Archetype> m_explosion;

    COMPONENT
};
SPELL_CLASS(Arrow)
