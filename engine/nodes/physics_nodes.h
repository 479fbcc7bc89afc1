// The nodes that ask the physics about their tree's owner: a ray cast that publishes its hits,
// a walk over the owner's contacts filtered by when they happened and by group, a cooldown gate,
// and the removal of the owner's model, collider and body.
//
// The two decorators publish their outputs only through bound links: an unbound output keeps its
// own value. They run their child once per accepted hit or contact, and the child's result does
// not change theirs.
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"
#include "engine/physics/ray.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>

#include <vector>

// Casts a ray (from a point or the owner, by direction or towards an end point, or through the
// mouse cursor) and for each accepted hit writes the bound outputs and runs its child: the nearest
// hit, or every hit nearest first. Failure when nothing is hit.
class RaycastNode : public Node
{
public:
    static constexpr int category = 6; // physics_node
    RaycastNode() : Node(node_decorator, "RayCast") {}
    int update() override;

    // The ray of the single and multiple modes. A target that is an object, or a ray type outside
    // the enumeration, is reported and gives the all-zero ray (which hits nothing).
    Ray build_ray();
    // The object filter of the casts: the owner is skipped when it casts; with the group filter,
    // a candidate is judged by the effective group of its collider's first shape.
    bool object_filter(const Object* candidate);

    // The own editors of the mode-dependent members; none reports a change.
    bool show_m_caster();
    bool show_m_ray_start();
    bool show_m_target();
    bool show_m_ray_type();
    bool show_m_ray_dir();
    bool show_m_ray_end();
    bool show_m_filter_by_group();
    bool show_m_cast_filter();

    /* [property] */ Link<RayCastType> m_cast_type;
    /* [property] [custom] */ Link<CastActor> m_caster;
    /* [property] [custom] */ Link<glm::vec3> m_ray_start;
    /* [property] [custom] */ Link<CastActor> m_target;
    /* [property] [custom] */ Link<RayType> m_ray_type;
    /* [property] [custom] */ Link<glm::vec3> m_ray_dir;
    /* [property] [custom] */ Link<glm::vec3> m_ray_end;
    /* [property] [custom] */ Link<bool> m_filter_by_group;
    /* [property] [custom] */ Link<CollisionGroup> m_cast_filter;
    /* [property] */ Link<glm::vec3> m_out_point;
    /* [property] */ Link<glm::vec3> m_out_normal;
    /* [property] */ Link<float> m_out_distance;

    NODE
};
SPELL_CLASS(RaycastNode)

// Walks the contacts of the owner's Collider (started, continuing and ended in the last step, as
// m_collision_time asks), optionally only those whose other shape is of a listed group (once per
// matching list entry), writes the bound outputs and runs the child for each. Success when one
// was handled; failure without a Collider or without an accepted contact.
class OnCollisionNode : public Node
{
public:
    static constexpr int category = 6; // physics_node
    OnCollisionNode() : Node(node_decorator, "On Collision") {}
    const char* description() const override { return "Executes the child if the collision happened"; }
    const char* success_text() const override { return "If the child returned success"; }
    const char* failure_text() const override { return "If the child returned failure"; }
    const char* running_text() const override { return "If the child returned running"; }
    int update() override;

    /* [property] */ Link<CollisionTime> m_collision_time;
    /* [property] */ Link<bool> m_filter_by_group;
    /* [property] */ Link<std::vector<CollisionGroup>> m_collision_filter;
    /* [property] */ Link<glm::vec3> m_out_point;
    /* [property] */ Link<glm::vec3> m_out_normal;    // towards the owner
    /* [property] */ Link<float> m_out_penetration;   // overlap depth
    /* [property] */ Link<glm::vec3> m_out_other_vel; // the other body's velocity before resolution

    NODE
};
SPELL_CLASS(OnCollisionNode)

// A cooldown gate: one update succeeds and arms the timer with m_cooldown seconds; the updates
// fail until it has run down.
class CollisionWithSpawnNode : public Node
{
public:
    static constexpr int category = 4; // task
    CollisionWithSpawnNode() : Node(node_leaf, "CollisionWithSpawn") {}
    int update() override;

    /* [property] */ Link<float> m_cooldown; // seconds
    float m_timer = 0.0f;                    // seconds left; not saved, not reset on enter

    NODE
};
SPELL_CLASS(CollisionWithSpawnNode)

// Removes the owner's Model, then its Collider, then its Rigidbody (each when present); always
// success.
class RemoveModelColliderNode : public Node
{
public:
    static constexpr int category = 0; // core
    RemoveModelColliderNode() : Node(node_leaf, "RemoveModelColliderNode") {}
    const char* description() const override { return "This node destroys the collider and model"; }
    const char* success_text() const override { return "Always returns success"; }
    int update() override;

    NODE
};
SPELL_CLASS(RemoveModelColliderNode)
