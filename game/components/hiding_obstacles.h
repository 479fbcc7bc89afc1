// Obstacles that come and go: thorns that hide and show again in a cycle (ThornLogic), and
// walls that pop between solid and ghost with a dust effect (PoppingWall).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"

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

class PoppingWall : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ bool m_ghost = false;            // ghost flag given to the wall's shapes at the next pop
    /* [property] */ bool m_visible = true;           // visible flag given to its model at the next pop
    /* [property] */ ParticleEmitterData m_data;      // dust effect of a pop
    /* [property] */ bool m_update_particles = false; // a pop waits to be applied

    COMPONENT
};
SPELL_CLASS(PoppingWall)
