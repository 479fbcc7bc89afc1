// The records the physics step, the narrow phase and the colliders share about contacts: the
// result of one contact test, the per-collider contact entry with its state, and the rule that
// gives a shape its effective collision group. Kept free of the collider classes, since the
// collision events (engine/core/events.h) carry a Contact.
#pragma once

#include <glm/vec3.hpp>

class Collider_Mesh;

// One contact test's result, in world space.
struct Contact
{
    bool m_hit = false;         // the two shapes touch
    glm::vec3 m_point{0.0f};    // the contact point
    glm::vec3 m_normal{0.0f};   // unit, from the first shape of the test towards the second
    float m_penetration = 0.0f; // overlap depth along the normal, positive when touching
};

// The state of one entry of a collider's contact map. The step writes new_this_step and
// kept_this_step (raising Started and Persisted), the end-of-step sweep ages the entries,
// raises Ended for those not renewed, and erases them one step later.
enum ContactState : int
{
    new_this_step = 0,   // started in this step
    new_last_step = 1,   // started in the previous step
    kept_this_step = 2,  // touched again in this step
    kept_last_step = 3,  // touched in the previous step as a continuation
    ended_last_step = 4, // did not touch in the previous step; erased at the next sweep
};

// One entry of a collider's contact map, keyed by the other shape.
struct ContactEntry
{
    int m_state = new_this_step; // a ContactState
    Contact m_contact;           // as last started or persisted, its normal towards this collider
};

// The shape's own group, or its collider's group when the shape's group is
// _derived_from_parent (1). A shape without a collider keeps its own value.
int effective_group(const Collider_Mesh* shape);
