// Physics: the engine's one physics system, kept in the engine state record. Once a frame the
// main loop hands it the current scene; the step integrates the bodies of the dynamic colliders,
// runs a fixed number of collision passes (bounds refresh, pair finding filtered by the collision
// table, narrow phase, resolution, Started and Persisted events), lets every collider sweep its
// contacts (Ended events) and records the collider shapes for the debug pass. It also answers
// ray casts against the current scene's shapes, and its settings are what a session stores
// under "Physics".
#pragma once

#include "engine/physics/collision_table.h"
#include "engine/physics/ray.h"
#include "engine/physics/shape_grid.h"
#include "engine/reflection/serializable.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Collider;
class Collider_Mesh;
class Scene;
struct Contact;

class Physics : public Serializable
{
public:
    // Writes "CollisionTableRes" ({"Resource Name": name}), "ItCount" (unsigned), "Gravity"
    // ([x, y, z]) and "ShowColliders" (boolean).
    void to_json(Json::Value& value) const override;
    // "ItCount" and "ShowColliders" are read from scalars only, "Gravity" as a vector and
    // "CollisionTableRes" through the engine's resource manager (an unknown name gives null).
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Physics"; }

    // The group names of the physics table, in enum order (the group pickers' list).
    std::vector<std::string> collision_group_names() const { return m_collision_table.names(); }

    // ---- The step -------------------------------------------------------------------------

    // One frame of physics over the scene's collider lists, with delta_time. In play mode: the
    // bodies of the active dynamic colliders gather gravity and their forces and integrate (while
    // m_update_rigidbodies); then, while m_resolve_collisions, m_it_count passes of
    // refresh_bounds and detect_collisions and one sweep_all_contacts. Outside play mode nothing
    // moves, and a table without names gets them. In every mode the shapes are recorded for the
    // debug pass while m_show_colliders. Collision handlers run inside the step; components and
    // objects they remove stay in memory until it returns, and a collider that left its scene is
    // not tested again.
    void step(Scene& scene);

    // The bounds of every shape of the active colliders flagged as moved or reshaped, dynamic
    // list first; the flag goes back to 0.
    void refresh_bounds(Scene& scene);
    // One pass: every shape of every active dynamic collider against the shapes of the dynamic
    // colliders after it and of all static ones, over copies of the lists; pairs that the table
    // lets through and whose bounds overlap are tested and handled (process_contact). The
    // pairs are found through the shape grid, or by testing each one while m_test_every_pair.
    void detect_collisions(Scene& scene);
    // Whether the table lets the pair be tested: false for skip_detection and ignore.
    bool pair_enabled(const Collider_Mesh& a, const Collider_Mesh& b) const;
    // The narrow phase on the pair (a of the dynamic collider d, b of e); on a touch the bodies'
    // velocities are kept as m_prev_velocity, the contact is resolved unless a shape is a ghost
    // or the table asks for events only, and the events are raised.
    void process_contact(Collider& d, Collider& e, Collider_Mesh& a, Collider_Mesh& b);
    // Started or Persisted for the touching pair, decided by a's collider's entry for b: both
    // maps are written first (each normal towards its own collider), then a's object, then b's,
    // gets the event unless inactive. Nothing when the pair was handled already in this step.
    void raise_contact_events(Collider_Mesh& a, Collider_Mesh& b, const Contact& contact);
    // Collider::sweep_contacts on every collider, dynamic list first, inactive ones included.
    void sweep_all_contacts(Scene& scene);
    // Collider_Mesh::draw_debug on every shape of every collider, dynamic list first.
    void draw_colliders(Scene& scene);

    // ---- Ray casts (over the current scene's collider shapes) ------------------------------

    // The nearest hit of raycast_all, or a miss; when draw is set the ray and the result are
    // recorded for the debug pass.
    RayHit raycast(const Ray& ray, bool& draw, const RayObjectFilter& object_filter = keep_every_object,
                   const RayShapeFilter& shape_filter = keep_every_shape, bool include_ghosts = false);
    // Every hit, nearest first (equal distances in no fixed order): the shapes of the colliders
    // of the dynamic list, then of the static list, whose component is active and whose object
    // passes the object filter; ghost shapes only when asked for, and only shapes that pass the
    // shape filter.
    std::vector<RayHit> raycast_all(const Ray& ray, bool& draw,
                                    const RayObjectFilter& object_filter = keep_every_object,
                                    const RayShapeFilter& shape_filter = keep_every_shape,
                                    bool include_ghosts = false);
    // The same two over the given scene.
    RayHit raycast(Scene& scene, const Ray& ray, bool& draw, const RayObjectFilter& object_filter,
                   const RayShapeFilter& shape_filter, bool include_ghosts);
    std::vector<RayHit> raycast_all(Scene& scene, const Ray& ray, bool& draw,
                                    const RayObjectFilter& object_filter, const RayShapeFilter& shape_filter,
                                    bool include_ghosts);
    // The nearest hit of the ray from the current scene's active camera (its owner's world
    // position) through the mouse cursor, unprojected onto the camera's far plane with the view
    // of the camera's last update_view; unbounded length, ghosts included, no filters, no drawing.
    // A miss without a current scene, without an active camera, or when the cursor gives no
    // direction (no window).
    RayHit raycast_from_mouse();

    // ---- Settings ---------------------------------------------------------------------------

    uint32_t m_it_count = 7;                         // collision passes per step
    bool m_show_colliders = true;                    // draw every collider shape each frame
    bool m_resolve_collisions = true;                // not saved: run the collision passes
    bool m_update_rigidbodies = true;                // not saved: integrate the dynamic bodies
    ResourceHandler<ColTable> m_collision_table_res; // the level's collision-table file
    CollisionTable m_collision_table;                // not saved: empty until engine start's init
    glm::vec3 m_gravity{0.0f, 0.0f, 0.0f};           // gravity acceleration, units per second squared
    // Not saved: find a pass's pairs by testing every pair instead of through the shape grid (the
    // same pairs in the same order, at the cost of the square of the shape count).
    bool m_test_every_pair = false;

private:
    // The pairs of shape a of dynamic[d] for the pass, in the order the pass handles them: the
    // shapes of the active colliders after it (the rest of dynamic, then fixed) whose pair with
    // a the table lets through and whose bounds overlap a's, in list order and then shape order.
    void gather_candidates(const std::vector<Collider*>& dynamic, const std::vector<Collider*>& fixed,
                           std::size_t d, const Collider_Mesh& a, std::vector<ShapeRef>& candidates);

    // The pass's broad phase: the shapes of its copies of the dynamic and of the static list.
    ShapeGrid m_dynamic_grid;
    ShapeGrid m_static_grid;
};
