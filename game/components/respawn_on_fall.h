// RespawnOnFall: remembers the last safe tile under the player and, after a fall, puts the
// player back there.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"

class RespawnOnFall : public Component
{
public:
    // Two LogicUpdate handlers, connected in this order; the first does nothing.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_logic_update_respawn(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ float m_distance_to_edge = 1.0f;
    /* [property] */ ResourceHandler<Sound> m_sound; // played when the player falls

    COMPONENT
};
SPELL_CLASS(RespawnOnFall)
