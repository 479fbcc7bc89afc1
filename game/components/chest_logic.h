// ChestLogic: a chest that opens when a sword hits it and throws its drops a moment later.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"
#include "game/gameplay/drop_generator.h"

class ChestLogic : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_force_y = 0.0f;         // vertical launch speed of the drops, units per second
    /* [property] */ float m_force = 0.0f;           // horizontal launch speed of the drops, units per second
    /* [property] */ float m_time_until_drop = 0.0f; // seconds from opening to dropping
    /* [property] */ bool m_infinite = false;        // closes again after dropping
    /* [property] */ ResourceHandler<Sound> m_effect; // played when it opens and when it drops
    /* [property] */ DropGenerator m_drops;

    COMPONENT
};
SPELL_CLASS(ChestLogic)
