// Obstacles that come and go: thorns that hide and show again in a cycle (ThornLogic), and
// walls that pop between solid and ghost with a dust effect (PoppingWall).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"
#include "game/gameplay/event_action.h"

#include <glm/vec3.hpp>

class Collider;
class Collider_Mesh;
class Model;

// Thorns that start out, wait m_offset_time, then cycle: out for m_visible_time, retracting with
// animation 0, hidden for m_hide_time, coming out with animation 1. While an animation plays, the
// first shape of the owner's Collider slides one unit down (retracting) or up (coming out) in
// step with it, so the hitbox follows the thorns.
class ThornLogic : public Component
{
public:
    // Takes the owner's Collider and Model, and the first shape's offset as the slide's start.
    // A missing Collider shape or Model is reported; that part is then left out.
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_hide_time = 0.0f;    // seconds hidden
    /* [property] */ float m_visible_time = 0.0f; // seconds out
    /* [property] */ float m_offset_time = 0.0f;  // delay before the first cycle

    bool m_started = false;        // the first cycle began (m_offset_time is over)
    float m_timer = 0.0f;          // seconds in the current phase
    bool m_hidden = false;         // the thorns start out
    bool m_sliding = false;        // the hitbox is on its way to m_base_offset +- one unit
    glm::vec3 m_base_offset{0.0f}; // the first shape's offset where the current slide began
    Collider* m_collider = nullptr;
    Model* m_model = nullptr;

    COMPONENT

private:
    // The first shape of m_collider (taken again when the Collider came after this component).
    Collider_Mesh* hitbox();
    // Puts the hitbox at the end of its slide (one unit from m_base_offset), which becomes the
    // next slide's start.
    void end_slide(Collider_Mesh& shape);
    // The next phase: the model plays animation from its start, un-paused, and a slide begins.
    void start_phase(unsigned int animation);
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
