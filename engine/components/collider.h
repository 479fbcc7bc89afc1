// Collider: gives its object a physical shape made of Collider_Mesh shapes and a collision
// group. It requires a Rigidbody on its object. While the object is in a
// scene the collider is in one of the scene's two collider lists, chosen by its body's dynamic
// flag. The contacts, the bounds and the editors come with the physics step.
#pragma once

#include "engine/components/rigidbody.h"
#include "engine/core/component_marker.h"
#include "engine/physics/collider_mesh.h"
#include "engine/utils/types.h"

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

    // A newly added collider: one box shape named "Collider" and the group basic. Sizing the
    // shape from the owner's model comes with the physics step.
    void initialize() override;
    // Joins the scene's dynamic or static collider list (Scene::add_collider).
    void enter_scene() override;
    // Leaves the list that matches its body's current dynamic flag: the list's last entry moves
    // into its place; nothing when it is not there.
    void leave_scene() override;

    // Appends a default shape of that type (Collider_Mesh::sphere, aabb, plane).
    void add_collider(int type);
    // Appends a copy of shape, owned by this collider; the bounds state becomes 2.
    void push_collider(Collider_Mesh shape);

    // The own editors (the "Colliders" tab of the child shapes, the "Collision Group" combo); they
    // come with the physics step's shape editors, until then each draws nothing and reports no
    // change.
    bool show_m_colliders() { return false; }
    bool show_m_collision_group() { return false; }

    int m_bounds_state = bounds_reshaped;
    /* [property] [custom] */ std::vector<Collider_Mesh> m_colliders;
    // The group of every shape whose own group is _derived_from_parent.
    /* [property] [custom] */ CollisionGroup m_collision_group = CollisionGroup::basic;

    COMPONENT
};
SPELL_CLASS(Collider)
