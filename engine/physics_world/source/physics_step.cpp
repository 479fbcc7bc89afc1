#include "engine/physics/physics_settings.h"

#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/physics/debug_shapes.h"
#include "engine/physics/narrow_phase.h"
#include "engine/platform/window.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <utility>

namespace
{
// Collision handlers run inside the step and may remove components and objects. Their removal
// happens at once, but their storage is only released once the outermost dispatch returns; the
// step counts as one dispatch, so that a collider removed by a handler stays readable until the
// step is over (the step's own copies of the lists still name it, and skip it once it has left
// its scene).
class HoldReleasesDuringStep
{
public:
    HoldReleasesDuringStep() { ++the_dispatch_state.m_depth; }
    ~HoldReleasesDuringStep()
    {
        if (--the_dispatch_state.m_depth == 0 && the_dispatch_state.m_holding)
            run_held_releases();
    }
    HoldReleasesDuringStep(const HoldReleasesDuringStep&) = delete;
    HoldReleasesDuringStep& operator=(const HoldReleasesDuringStep&) = delete;
};

bool inactive(const Collider& collider)
{
    return collider.has_flags(state_inactive);
}

// Whether the pass tests the collider's shapes: it is still in its scene, active, and has some.
bool testable(const Collider& collider)
{
    return collider.in_scene() && !inactive(collider) && !collider.m_colliders.empty();
}

// The body the collider depends on (its object's Rigidbody).
Rigidbody* body_of(const Collider& collider)
{
    if (Rigidbody* body = collider.dependency<Rigidbody>())
        return body;
    return collider.m_owner != nullptr ? collider.m_owner->get_component<Rigidbody>() : nullptr;
}

// Strictly overlapping bounds boxes: touching boxes do not overlap.
bool bounds_overlap(const Collider_Mesh& a, const Collider_Mesh& b)
{
    return boxes_overlap(a.m_bounds_center, a.m_bounds_size, b.m_bounds_center, b.m_bounds_size);
}

// One delivery to receiver, unless it is inactive. Returns whether the receiver has handlers
// for it, whose code may have changed anything.
template <class E>
bool deliver(Object* receiver, Object* other, const Contact& contact, int other_group, int own_group,
             Collider_Mesh* other_shape)
{
    if (receiver == nullptr || !receiver->is_active())
        return false;
    const EventDispatcher::HandlerList* handlers = receiver->m_dispatcher.find_handlers(get_type_name<E>());
    // Nothing listens (most contacts, a crate's on the ground): no event to make, and no second
    // search of the receiver's lists by the dispatch. The step holds releases, so a dispatch
    // left out runs none either.
    if (handlers == nullptr || handlers->empty())
        return false;
    E event;
    event.m_other = other;
    event.m_contact = contact;
    event.m_other_group = other_group;
    event.m_own_group = own_group;
    event.m_other_shape = other_shape;
    receiver->m_dispatcher.dispatch(event);
    return true;
}

// Where a collider's shapes are stored: when a handler adds or removes a shape, this changes
// and pointers to the old shapes are no longer valid.
struct ShapeStorage
{
    const Collider_Mesh* m_data;
    std::size_t m_size;

    explicit ShapeStorage(const Collider& collider)
        : m_data(collider.m_colliders.data()), m_size(collider.m_colliders.size())
    {
    }
    bool operator==(const ShapeStorage&) const = default;
};

// Colliders in list order: the dynamic list, then the static one.
template <class F>
void for_each_collider(Scene& scene, F&& f)
{
    for (Collider* collider : scene.m_dynamic_colliders)
        f(*collider);
    for (Collider* collider : scene.m_static_colliders)
        f(*collider);
}
} // namespace

void Physics::step(Scene& scene)
{
    const HoldReleasesDuringStep hold;
    DebugShapes& debug = physics_debug_shapes();
    debug.forget_drawn();
    if (in_play_mode())
    {
        if (m_update_rigidbodies)
        {
            // Over a copy: nothing here raises events, but integration must not depend on it.
            const std::vector<Collider*> dynamic = scene.m_dynamic_colliders;
            for (Collider* collider : dynamic)
            {
                if (inactive(*collider))
                    continue;
                Rigidbody* body = body_of(*collider);
                if (body == nullptr)
                    continue;
                if (body->m_dynamic && body->m_gravity)
                    body->m_forces += body->m_mass * m_gravity;
                body->m_velocity += body->m_forces * body->m_inv_mass * delta_time;
                body->m_forces = glm::vec3(0.0f);
                body->integrate();
            }
        }
        if (m_resolve_collisions)
        {
            for (uint32_t pass = 0; pass < m_it_count; ++pass)
            {
                refresh_bounds(scene);
                detect_collisions(scene);
            }
            sweep_all_contacts(scene);
        }
    }
    else if (m_collision_table.m_names.empty())
    {
        m_collision_table.rebuild_names();
        m_collision_table.count_groups();
    }
    if (m_show_colliders)
        draw_colliders(scene);
    debug.mark_drawn();
}

void Physics::refresh_bounds(Scene& scene)
{
    for_each_collider(scene,
                      [](Collider& collider)
                      {
                          if (collider.m_bounds_state == Collider::bounds_current || inactive(collider))
                              return;
                          for (Collider_Mesh& shape : collider.m_colliders)
                              shape.update_bounds();
                          collider.m_bounds_state = Collider::bounds_current;
                      });
}

bool Physics::pair_enabled(const Collider_Mesh& a, const Collider_Mesh& b) const
{
    return collision_response_detects(m_collision_table.response(effective_group(&a), effective_group(&b)));
}

void Physics::detect_collisions(Scene& scene)
{
    // Handlers may add or remove colliders, and shapes: the pass runs over copies of the lists,
    // skips colliders that have left their scene, and finds shapes by index, counting them again
    // at every step.
    const std::vector<Collider*> dynamic = scene.m_dynamic_colliders;
    const std::vector<Collider*> fixed = scene.m_static_colliders;
    if (!m_test_every_pair)
    {
        m_dynamic_grid.index(dynamic);
        m_static_grid.index(fixed);
    }
    std::vector<ShapeRef> candidates;
    for (std::size_t d = 0; d < dynamic.size(); ++d)
    {
        Collider& first = *dynamic[d];
        for (std::size_t i = 0; testable(first) && i < first.m_colliders.size(); ++i)
        {
            candidates.clear();
            gather_candidates(dynamic, fixed, d, first.m_colliders[i], candidates);
            for (const ShapeRef& candidate : candidates)
            {
                Collider& second = *candidate.m_collider;
                if (!testable(first) || i >= first.m_colliders.size() || !testable(second) ||
                    candidate.m_shape >= second.m_colliders.size())
                    continue;
                process_contact(first, second, first.m_colliders[i], second.m_colliders[candidate.m_shape]);
            }
        }
    }
}

void Physics::gather_candidates(const std::vector<Collider*>& dynamic, const std::vector<Collider*>& fixed,
                                std::size_t d, const Collider_Mesh& a, std::vector<ShapeRef>& candidates)
{
    if (!m_test_every_pair)
    {
        // The grids give the shapes whose bounds overlap, in order; the same tests pick the pairs.
        m_dynamic_grid.query(a.m_bounds_center, a.m_bounds_size, d + 1, candidates);
        m_static_grid.query(a.m_bounds_center, a.m_bounds_size, 0, candidates);
        std::erase_if(candidates,
                      [&](const ShapeRef& candidate)
                      {
                          const Collider_Mesh& b = candidate.m_collider->m_colliders[candidate.m_shape];
                          return !testable(*candidate.m_collider) || !pair_enabled(a, b) ||
                                 !bounds_overlap(a, b);
                      });
        return;
    }
    const auto gather = [&](Collider* other)
    {
        if (!testable(*other))
            return;
        for (std::size_t j = 0; j < other->m_colliders.size(); ++j)
        {
            const Collider_Mesh& b = other->m_colliders[j];
            if (pair_enabled(a, b) && bounds_overlap(a, b))
                candidates.push_back({other, j});
        }
    };
    for (std::size_t e = d + 1; e < dynamic.size(); ++e)
        gather(dynamic[e]);
    for (Collider* other : fixed)
        gather(other);
}

void Physics::process_contact(Collider& d, Collider& e, Collider_Mesh& a, Collider_Mesh& b)
{
    a.update_kind();
    b.update_kind();
    const Contact contact = narrow_phase(a, b);
    if (!contact.m_hit)
        return;
    const bool ghost = a.m_ghost || b.m_ghost;
    Rigidbody* first = body_of(d);
    Rigidbody* second = body_of(e);
    for (Rigidbody* body : {first, second})
        if (body != nullptr)
            body->m_prev_velocity = body->m_velocity;
    const bool resolves =
        collision_response_resolves(m_collision_table.response(effective_group(&a), effective_group(&b)));
    if (resolves && !ghost && first != nullptr && second != nullptr)
        resolve_contact(*first, *second, contact);
    raise_contact_events(a, b, contact);
}

void Physics::raise_contact_events(Collider_Mesh& a, Collider_Mesh& b, const Contact& contact)
{
    Collider* first = a.m_owner;
    Collider* second = b.m_owner;
    if (first == nullptr || second == nullptr)
        return;
    const auto found = first->m_contacts.find(&b);
    const int state = found == first->m_contacts.end() ? ended_last_step : found->second.m_state;
    bool started = false;
    if (state == ended_last_step)
        started = true;
    else if (state != new_last_step && state != kept_last_step)
        return; // handled earlier in this step, in an earlier pass or through another shape

    Contact towards_first = contact;
    towards_first.m_normal = -contact.m_normal;
    const int new_state = started ? new_this_step : kept_this_step;
    first->m_contacts[&b] = {new_state, towards_first};
    second->m_contacts[&a] = {new_state, contact};

    // Everything the deliveries need is taken first: a handler of the first may change the shape
    // lists, and the second then names a shape only while first's shapes stay where they were.
    Object* first_object = first->m_owner;
    Object* second_object = second->m_owner;
    const int group_a = effective_group(&a);
    const int group_b = effective_group(&b);
    const ShapeStorage first_shapes(*first);
    Collider_Mesh* const shape_a = &a;
    const auto deliver_both = [&]<class E>()
    {
        bool handled = deliver<E>(first_object, second_object, towards_first, group_b, group_a, &b);
        // A handler that moved first's shapes has dropped this pair's entries: its partner
        // hears of it at the next step, as a new contact.
        if (ShapeStorage(*first) == first_shapes)
            handled |= deliver<E>(second_object, first_object, contact, group_a, group_b, shape_a);
        if (handled)
        {
            m_dynamic_grid.note_outside_code();
            m_static_grid.note_outside_code();
        }
    };
    if (started)
        deliver_both.template operator()<OnCollisionStarted>();
    else
        deliver_both.template operator()<OnCollisionPersisted>();
}

void Physics::sweep_all_contacts(Scene& scene)
{
    // Over copies: Ended handlers may add or remove colliders.
    const std::vector<Collider*> dynamic = scene.m_dynamic_colliders;
    const std::vector<Collider*> fixed = scene.m_static_colliders;
    for (const std::vector<Collider*>* list : {&dynamic, &fixed})
        for (Collider* collider : *list)
            if (collider->in_scene())
                collider->sweep_contacts();
}

void Physics::draw_colliders(Scene& scene)
{
    DebugShapes& debug = physics_debug_shapes();
    for_each_collider(scene,
                      [&](Collider& collider)
                      {
                          for (Collider_Mesh& shape : collider.m_colliders)
                              shape.draw_debug(debug);
                      });
}
