/*
 * Behaviour tree nodes that test physics state or strip components from their owner object. The
 * ray and collision nodes share one pattern: a hit or contact is copied to the bound output links,
 * then the first child is ticked, so the child reads the values of the hit it runs for. With
 * several hits the outputs are overwritten each time and keep the last one. These nodes return
 * success when at least one hit or contact was handled, whatever the child returned. The last two
 * nodes are leaves that tick no child: one is a cooldown gate, the other removes components.
 */
#include "engine/nodes/physics_nodes.h"

#include "engine/base/report.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"

#include <glm/geometric.hpp>

#include <vector>

namespace
{
// Writes value into the variable a bound output link holds; an unbound output keeps its own value.
template <class T>
void publish(Link<T>& output, const T& value)
{
    if (output.m_linked && output.m_target != nullptr)
        *output.m_target = value;
}

void run_first_child(Node& node)
{
    if (!node.m_children.empty())
        node.m_children.front()->tick();
}

// Whether a contact in that state passes the time test.
bool time_accepts(CollisionTime time, int state)
{
    switch (time)
    {
    case CollisionTime::all:
        return true;
    case CollisionTime::started:
        return state == new_last_step;
    case CollisionTime::persisted:
        return state == kept_last_step;
    case CollisionTime::ended:
        return state == ended_last_step;
    }
    // A value outside the four enumerators accepts no contact.
    return false;
}

// What one accepted contact hands to the child, gathered before any child runs: a child may
// change this or another collider's contacts (removing a collider drops them), so the walk never
// runs over a map the child can change.
struct HandledContact
{
    Contact m_contact;
    glm::vec3 m_other_velocity{0.0f};
};

// Goes from the shape to its Collider, then to the object holding the Rigidbody. A break in that
// chain, or an object without a body, counts as standing still.
glm::vec3 previous_velocity_of(const Collider_Mesh* shape)
{
    if (shape == nullptr || shape->m_owner == nullptr || shape->m_owner->m_owner == nullptr)
        return glm::vec3(0.0f);
    const Rigidbody* body = shape->m_owner->m_owner->get_component<Rigidbody>();
    return body != nullptr ? body->m_prev_velocity : glm::vec3(0.0f);
}
} // namespace

// ---- RaycastNode -----------------------------------------------------------------------------------

Ray RaycastNode::build_ray()
{
    glm::vec3 start = m_ray_start.get();
    if (m_caster.get() == CastActor::obj)
        start = m_owner->get_world_position();
    if (m_target.get() == CastActor::space_point)
    {
        if (m_ray_type.get() == RayType::use_dir)
        {
            // The length of the direction is also the reach of the ray: (0, 3, 4) gives the unit
            // direction (0, 0.6, 0.8) and length 5. A zero vector skips the division, which would
            // give NaN, and yields a ray of length 0.
            const glm::vec3 direction = m_ray_dir.get();
            const float length = glm::length(direction);
            return Ray{start, length > 0.0f ? direction / length : glm::vec3(0.0f), length};
        }
        if (m_ray_type.get() == RayType::use_end)
            return make_ray(start, m_ray_end.get());
    }
    report_error("RayCast node: no ray can be built towards this target (only a space point with a direction "
                 "or an end point)");
    return Ray{};
}

bool RaycastNode::object_filter(const Object* candidate)
{
    // The owner is excluded only when the ray starts from it; with another caster setting it can
    // be hit like any other object.
    if (m_caster.get() == CastActor::obj && candidate == m_owner)
        return false;
    if (!m_filter_by_group.get())
        return true;
    // A candidate whose collider holds no shape has no group to match.
    const Collider* collider = candidate->get_component<Collider>();
    if (collider == nullptr || collider->m_colliders.empty())
        return false;
    // The first shape's group stands for the whole object, whichever shape the ray meets.
    return effective_group(&collider->m_colliders.front()) == static_cast<int>(m_cast_filter.get());
}

int RaycastNode::update()
{
    const auto handle = [this](const RayHit& hit)
    {
        publish(m_out_normal, hit.m_normal);
        publish(m_out_point, hit.m_point);
        publish(m_out_distance, hit.m_distance);
        run_first_child(*this);
    };
    Physics& physics = engine_state().m_physics;
    const RayObjectFilter objects = [this](const Object* candidate) { return object_filter(candidate); };
    bool draw = true;
    switch (m_cast_type.get())
    {
    case RayCastType::single:
    {
        const RayHit hit = physics.raycast(build_ray(), draw, objects, keep_every_shape, true);
        if (!hit.m_hit)
            return node_failure;
        handle(hit);
        return node_success;
    }
    case RayCastType::multiple:
    {
        bool any = false;
        for (const RayHit& hit : physics.raycast_all(build_ray(), draw, objects, keep_every_shape, true))
        {
            if (!hit.m_hit)
                continue;
            handle(hit);
            any = true;
        }
        return any ? node_success : node_failure;
    }
    // The mouse ray uses neither build_ray nor object_filter, so the caster, target and group
    // settings have no effect here.
    default:
    {
        const RayHit hit = physics.raycast_from_mouse();
        if (!hit.m_hit)
            return node_failure;
        handle(hit);
        return node_success;
    }
    }
}

// ---- OnCollisionNode -----------------------------------------------------------------------------

int OnCollisionNode::update()
{
    const Collider* collider = m_owner->get_component<Collider>();
    if (collider == nullptr)
        return node_failure;

    const CollisionTime time = m_collision_time.get();
    const bool by_group = m_filter_by_group.get();
    const std::vector<CollisionGroup>& groups = m_collision_filter.get();
    std::vector<HandledContact> handled;
    for (const auto& [other, entry] : collider->m_contacts)
    {
        if (!time_accepts(time, entry.m_state))
            continue;
        // The number of child runs for this contact: one without the group filter, otherwise how
        // often the other shape's group occurs in the list. With groups {2, 5, 5}, a contact with
        // group 5 runs the child twice and one with group 3 is dropped.
        std::size_t count = 1;
        if (by_group)
        {
            count = 0;
            const int other_group = effective_group(other);
            for (const CollisionGroup group : groups)
                count += static_cast<int>(group) == other_group ? 1 : 0;
        }
        for (std::size_t i = 0; i < count; ++i)
            handled.push_back({entry.m_contact, previous_velocity_of(other)});
    }

    // From here on only the copies are read, since a child may already have removed the collider.
    for (const HandledContact& contact : handled)
    {
        publish(m_out_normal, contact.m_contact.m_normal);
        publish(m_out_point, contact.m_contact.m_point);
        publish(m_out_penetration, contact.m_contact.m_penetration);
        publish(m_out_other_vel, contact.m_other_velocity);
        run_first_child(*this);
    }
    return handled.empty() ? node_failure : node_success;
}

// ---- The leaves ----------------------------------------------------------------------------------

int CollisionWithSpawnNode::update()
{
    // The result rests on the timer alone. With a cooldown of 1 and a delta_time of 0.25, a
    // success is followed by four failures while the timer falls to 0, and the fifth update
    // succeeds again.
    if (m_timer <= 0.0f)
    {
        m_timer = m_cooldown.get();
        return node_success;
    }
    m_timer -= delta_time;
    return node_failure;
}

int RemoveModelColliderNode::update()
{
    // Each component is looked up before removal, so an object lacking some or all of them still
    // gives success.
    if (m_owner->get_component<Model>() != nullptr)
        m_owner->remove_component<Model>();
    if (m_owner->get_component<Collider>() != nullptr)
        m_owner->remove_component<Collider>();
    if (m_owner->get_component<Rigidbody>() != nullptr)
        m_owner->remove_component<Rigidbody>();
    return node_success;
}
