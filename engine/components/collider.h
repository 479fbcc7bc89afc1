// Collider: gives its object a physical shape made of Collider_Mesh shapes, a collision group,
// and the bookkeeping of the contacts it is in. It requires a Rigidbody on its object. While the
// object is in a scene the collider is in one of the scene's two collider lists, chosen by its
// body's dynamic flag; the physics step refreshes its shapes' bounds, records its contacts in
// m_contacts and, at the end of every step, lets it sweep them (which raises OnCollisionEnded).
//
// Why the contact map is dropped when the shape list changes: the map of every collider is keyed
// by the other collider's shapes, which live by value in that collider's vector, so adding or
// removing a shape moves them. Before the list changes, the entries on both sides are dropped,
// without events; a pair still touching starts again at the next step.
#pragma once

#include "engine/base/contact.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component_marker.h"
#include "engine/physics/collider_mesh.h"
#include "engine/utils/types.h"

#include <map>
#include <vector>

class Collider : public Component, public Dependency<Rigidbody>
{
public:
    // Bounds states: the shapes follow the owner (0), the owner moved (1), its scale or rotation
    // changed too (2).
    static constexpr int bounds_current = 0;
    static constexpr int bounds_moved = 1;
    static constexpr int bounds_reshaped = 2;

    // Bounds state 2.
    Collider();

    // A newly added collider: one box shape named "Collider" fitted to the owner's model, and
    // the group basic.
    void initialize() override;
    // Joins the scene's dynamic or static collider list (Scene::add_collider); every shape is
    // owned by this collider.
    void enter_scene() override;
    // Leaves the list that matches its body's current dynamic flag (the list's last entry moves
    // into its place; nothing when it is not there), and its shapes leave the contact maps of
    // the colliders it touches, without events. Its own map stays as it is.
    void leave_scene() override;

    // Appends a default shape of that type (Collider_Mesh::sphere, aabb, plane).
    void add_collider(int type);
    // Appends a copy of shape, owned by this collider and fitted to the owner's model; the
    // bounds state becomes 2. The contacts are dropped first (see above).
    void push_collider(Collider_Mesh shape);
    // Erases shape index (the later ones move down); the contacts are dropped first. An index
    // past the end is reported as an internal error and changes nothing.
    void remove_collider(unsigned index);
    // Erases every shape; the contacts are dropped first and the bounds state becomes 2.
    void clear_colliders();

    // The end-of-step pass over the contact map, in key order: an entry that ended in the last
    // step is erased; one not renewed in this step raises OnCollisionEnded on the owner (unless
    // the owner is inactive) and is marked ended; the others age by one step. Handlers may
    // change any collider's map meanwhile.
    void sweep_contacts();
    // Takes this collider's shapes out of the maps of the colliders it touches and empties its
    // own map, without events.
    void drop_contacts();
    // Whether the collider is in a scene's collider list (between enter_scene and leave_scene).
    bool in_scene() const { return m_in_scene; }
    // Takes the collider out of its scene's collider list: the one that matches its body's
    // dynamic flag, or the other one when the flag was changed without Rigidbody::set_dynamic
    // (a collider must never stay listed once it is gone). The list's last entry moves into its
    // place; nothing happens when neither list holds it.
    void remove_from_scene_list();

    // The own editors: the "Colliders" tab with one tree node per shape, "Remove" and
    // "Create Collider" (true when a shape was created), and the "Collision Group" picker
    // (returns false).
    bool show_m_colliders();
    bool show_m_collision_group();

    // The contacts of this collider's shapes, keyed by the other shape (ordered by address).
    std::map<Collider_Mesh*, ContactEntry> m_contacts;
    int m_bounds_state = bounds_reshaped;
    /* [property] [custom] */ std::vector<Collider_Mesh> m_colliders;
    // The group of every shape whose own group is _derived_from_parent.
    /* [property] [custom] */ CollisionGroup m_collision_group = CollisionGroup::basic;

    COMPONENT

private:
    // The scene list this collider is in, by its body's current flag (null outside a scene).
    std::vector<Collider*>* scene_list() const;
    // Takes this collider's shapes out of the maps of the colliders it touches.
    void forget_own_shapes_in_others();

    bool m_in_scene = false;
};
SPELL_CLASS(Collider)
