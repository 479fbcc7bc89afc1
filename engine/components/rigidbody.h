// Rigidbody: the body of its object: a velocity, the forces gathered during a frame, a mass
// derived from a density and the object's world scale z, a bounce factor and a per-axis lock on
// what contact resolution does to it. Two parties move a body, never both: when the object has
// a Collider, the physics step integrates the body with gravity and resolves its contacts; when
// it has none, the body's own LogicUpdate handler integrates it, without gravity.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec3.hpp>

class Rigidbody : public Component
{
public:
    // Recomputes the mass (Rigidbody::update_mass).
    void enter_scene() override;

    // The handler of LogicUpdate (play mode only): a body whose object has no Collider gathers
    // its forces into its velocity (no gravity) and integrates itself.
    /* [link] */ void update(const LogicUpdate& event);

    // m_mass = m_density x the owner's world scale z; m_inv_mass = 1 / m_mass for a dynamic
    // body, 0 for a static one. A mass of 0 (zero scale or density) gives an inverse mass of 0,
    // as for a static body, never an infinite one.
    void update_mass();
    // Chooses the density that gives mass at the current world scale. A world scale z of 0
    // cannot carry a mass: reported, nothing changes.
    void set_mass(float mass);
    // The one way to change m_dynamic while the object is in a scene: the owner's collider moves
    // from the scene's list that matches the current flag to the end of the list that matches d
    // (also when the flag does not change); then the mass is recomputed.
    void set_dynamic(bool d);
    // One step of delta_time: position += velocity x delta_time (the owner's transform
    // invalidated, which marks its collider moved), velocity x= drag, then update_mass.
    void integrate();

    // The own editors; none reports a change, so their edits record no undo step. "Gravity" and
    // "Dynamic" (through set_dynamic) are checkboxes; "mass", shown for a dynamic body only,
    // takes an entry above zero through set_mass; "Freeze Collision" has one box per axis,
    // ticked while the axis factor is below 0.5, and writes 0 (ticked) or 1. m_density's and
    // m_inv_mass's draw nothing.
    bool show_m_gravity();
    bool show_m_dynamic();
    bool show_m_density() { return false; }
    bool show_m_mass();
    bool show_m_inv_mass() { return false; }
    bool show_m_freeze_collision();

    // The velocity just before the physics step resolved a contact of this body; not saved.
    glm::vec3 m_prev_velocity = glm::vec3(0.0f);
    // Gravity acts on the body (in the physics step, while dynamic).
    /* [property] [custom] */ bool m_gravity = true;
    // The body moves and reacts; also chooses the scene list of its collider.
    /* [property] [custom] */ bool m_dynamic = true;
    // World units per second, added to the owner's local position.
    /* [property] */ glm::vec3 m_velocity = glm::vec3(0.0f);
    // Gathered since the last integration, which clears it.
    /* [property] */ glm::vec3 m_forces = glm::vec3(0.0f);
    // Applied to the velocity after every integration: 1 keeps it, 0 stops the body.
    /* [property] */ float m_drag = 0.98f;
    // Mass per unit of the owner's world scale z.
    /* [property] [custom] */ float m_density = 1.0f;
    /* [property] [custom] */ float m_mass = 1.0f;
    /* [property] [custom] */ float m_inv_mass = 1.0f;
    // Bounce factor in contact resolution.
    /* [property] */ float m_restitution = 0.98f;
    // Every dynamic body this one touches counts as immovable in that contact, so this body
    // alone takes the correction and the velocity change.
    /* [property] */ bool m_absolute_restitution = false;
    // Per-axis factor on the contact corrections: 1 free, 0 locked.
    /* [property] [custom] */ glm::vec3 m_freeze_collision = glm::vec3(1.0f);

    COMPONENT
};
SPELL_CLASS(Rigidbody)
