// Vendor: sells the player a potion while the player touches it, and hops.
#pragma once

#include "engine/core/component_marker.h"
#include "game/gameplay/render_request.h"

#include <glm/vec3.hpp>

class Vendor : public Component
{
public:
    // Notes the height the hops start from.
    void enter_scene() override;

    // The same offer on a collision start and while it persists.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_collision_persisted(const OnCollisionPersisted& event);
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The inspector's editors of both boxes.
    bool show_m_selling_box();

    /* [property] */ glm::vec3 m_jump_force{0.0f, 0.0f, 0.0f};
    /* [property] */ float m_time_between_jumps = 0.0f;    // the hop phase must exceed it before a hop
    /* [property] [custom] */ RenderRequest m_selling_box; // shown while the vendor has its potion
    /* [hold] */ RenderRequest m_no_more_potions;          // shown once the potion is sold

    bool m_has_potion = true;   // the one potion is not sold yet
    float m_hop_phase = 0.0f;   // advances 8 per second; a hop on each positive half of its sine
    float m_base_height = 0.0f; // world height on entering the scene

    // What one potion costs.
    static constexpr unsigned int potion_price = 75;

private:
    // The one body of both collision handlers.
    void offer(const OnCollision& event);
    // Sells the potion on the frame the gamepad's "a" goes down, when the tokens suffice.
    void try_to_sell();

    COMPONENT
};
SPELL_CLASS(Vendor)
