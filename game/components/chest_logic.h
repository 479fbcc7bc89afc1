// ChestLogic: a chest that opens when a sword hits it and throws its drops a moment later, forward
// only (ForwardDrops).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"
#include "game/gameplay/drop_generator.h"

class ChestLogic : public Component, public ForwardDrops
{
public:
    // Gives m_drops its owner and starts the closed animation (0) from its beginning.
    void enter_scene() override;

    // A sword hit on a closed chest that has not dropped opens it: m_effect plays and the
    // opening animation (1) starts.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_force_y = 0.0f;         // vertical launch speed of the drops, units per second
    /* [property] */ float m_force = 0.0f;           // horizontal launch speed of the drops, units per second
    /* [property] */ float m_time_until_drop = 0.0f; // seconds from opening to dropping
    /* [property] */ bool m_infinite = false;        // closes again after dropping
    /* [property] */ ResourceHandler<Sound> m_effect; // played when it opens and when it drops
    /* [property] */ DropGenerator m_drops;

    // Each frame after an infinite chest dropped: plays the opening animation backwards, and once
    // it is back at its start the chest is closed and can be opened again (true then).
    bool close_step();

    // Not saved.
    bool m_opened = false;
    bool m_dropped = false;
    bool m_closing = false; // an infinite chest is playing its opening animation backwards
    float m_timer = 0.0f;   // seconds since opening

    COMPONENT
};
SPELL_CLASS(ChestLogic)
