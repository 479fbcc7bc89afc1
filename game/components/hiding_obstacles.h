// Obstacles that come and go: thorns that hide and show again in a cycle (ThornLogic), and
// walls that pop between solid and ghost with a dust effect (PoppingWall).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"
#include "game/gameplay/event_action.h"

class ThornLogic : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_hide_time = 0.0f;    // seconds hidden
    /* [property] */ float m_visible_time = 0.0f; // seconds out
    /* [property] */ float m_offset_time = 0.0f;  // delay before the first cycle

    COMPONENT
};
SPELL_CLASS(ThornLogic)

// A wall popped by its event: the beginning and the end of the event both pop it. A pop
// raises the dust, and a quarter of a second later the wall takes m_ghost and m_visible, which
// then flip for the next pop; so the first pop applies the saved values, the second their
// opposites.
class PoppingWall : public Component, public EventAction
{
public:
    void begin_event() override { pop(); }
    void end_event() override { pop(); }
    void pop();

    // 0.25 s after a pop: every shape of the Collider takes m_ghost, the Model takes m_visible
    // (each skipped when missing), and both values flip.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ bool m_ghost = false;            // ghost flag given to the wall's shapes at the next pop
    /* [property] */ bool m_visible = true;           // visible flag given to its model at the next pop
    /* [property] */ ParticleEmitterData m_data;      // dust effect of a pop
    /* [property] */ bool m_update_particles = false; // a pop waits to be applied

    ParticleID m_effect_id; // the dust emitter of the last pop; -1 for none
    float m_timer = 0.0f;   // seconds since the last pop

    COMPONENT
};
SPELL_CLASS(PoppingWall)
