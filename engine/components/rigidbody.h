// Rigidbody: the mass, velocity and forces of its object. Its handler is
// connected now; the integration and contact resolution come with the physics step.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec3.hpp>

class Rigidbody : public Component
{
public:
    // Moves a body whose object has no Collider (with the physics step).
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}

    // The one way to change m_dynamic while the object is in a scene: the owner's collider moves
    // from the scene's list that matches the current flag to the end of the list that matches d
    // (also when the flag does not change).
    void set_dynamic(bool d);

    // The own editors; none reports a change, so their edits record no undo step. "Gravity" and
    // "Dynamic" (through set_dynamic) are checkboxes; "mass" takes an entry above zero, which
    // also sets m_inv_mass; "Freeze Collision" has one box per axis, ticked while the axis factor
    // is below 0.5, and writes 0 (ticked) or 1. m_density's and m_inv_mass's draw nothing.
    bool show_m_gravity();
    bool show_m_dynamic();
    bool show_m_density() { return false; }
    bool show_m_mass();
    bool show_m_inv_mass() { return false; }
    bool show_m_freeze_collision();

    /* [property] [custom] */ bool m_gravity = true;
    /* [property] [custom] */ bool m_dynamic = true;
    // World units per second.
    /* [property] */ glm::vec3 m_velocity = glm::vec3(0.0f);
    // Gathered since the last integration.
    /* [property] */ glm::vec3 m_forces = glm::vec3(0.0f);
    /* [property] */ float m_drag = 0.98f;
    /* [property] [custom] */ float m_density = 1.0f;
    /* [property] [custom] */ float m_mass = 1.0f;
    /* [property] [custom] */ float m_inv_mass = 1.0f;
    /* [property] */ float m_restitution = 0.98f;
    /* [property] */ bool m_absolute_restitution = false;
    // Per-axis factor on the contact corrections: 1 free, 0 locked.
    /* [property] [custom] */ glm::vec3 m_freeze_collision = glm::vec3(1.0f);

    COMPONENT
};
SPELL_CLASS(Rigidbody)
