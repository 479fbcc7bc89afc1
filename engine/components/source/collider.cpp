#include "engine/components/collider.h"

#include "engine/base/internal_error.h"
#include "engine/components/rigidbody.h"
#include "engine/core/hooks.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <utility>

namespace
{
// An object's world matrix changed: its first collider refreshes its bounds at the next physics
// pass, sizes too after a change of scale or rotation.
void mark_collider_bounds(Object& object)
{
    if (Collider* collider = object.get_component<Collider>())
        if (collider->m_bounds_state != Collider::bounds_reshaped)
            collider->m_bounds_state =
                object.m_transform_changed ? Collider::bounds_reshaped : Collider::bounds_moved;
}

// A collider joins the scene's dynamic colliders when its Rigidbody, or its owner's, is dynamic.
bool collider_is_dynamic(const Collider& collider)
{
    const Rigidbody* body = collider.dependency<Rigidbody>();
    if (body == nullptr && collider.m_owner != nullptr)
        body = collider.m_owner->get_component<Rigidbody>();
    return body != nullptr && body->m_dynamic;
}

const bool core_hooks_installed = []
{
    core_hooks().world_invalidated = mark_collider_bounds;
    core_hooks().collider_is_dynamic = collider_is_dynamic;
    return true;
}();
} // namespace

Collider::Collider()
{
    m_bounds_state = bounds_reshaped;
}

void Collider::initialize()
{
    add_collider(Collider_Mesh::aabb);
    m_collision_group = CollisionGroup::basic;
    m_colliders.front().fit_to_model();
}

void Collider::enter_scene()
{
    // Shapes read from a document or copied with an object may name another collider (or none).
    for (Collider_Mesh& shape : m_colliders)
        shape.m_owner = this;
    m_owner->m_scene->add_collider(this);
    m_in_scene = true;
}

std::vector<Collider*>* Collider::scene_list() const
{
    if (m_owner == nullptr || m_owner->m_scene == nullptr)
        return nullptr;
    const Rigidbody* body = dependency<Rigidbody>();
    if (body == nullptr)
        body = m_owner->get_component<Rigidbody>();
    Scene& scene = *m_owner->m_scene;
    return body != nullptr && body->m_dynamic ? &scene.m_dynamic_colliders : &scene.m_static_colliders;
}

void Collider::remove_from_scene_list()
{
    std::vector<Collider*>* list = scene_list();
    if (list == nullptr)
        return;
    Scene& scene = *m_owner->m_scene;
    std::vector<Collider*>* other =
        list == &scene.m_dynamic_colliders ? &scene.m_static_colliders : &scene.m_dynamic_colliders;
    for (std::vector<Collider*>* candidate : {list, other})
    {
        const auto found = std::find(candidate->begin(), candidate->end(), this);
        if (found == candidate->end())
            continue;
        *found = candidate->back();
        candidate->pop_back();
        return;
    }
}

void Collider::leave_scene()
{
    m_in_scene = false;
    remove_from_scene_list();
    // This side keeps its map.
    forget_own_shapes_in_others();
}

void Collider::forget_own_shapes_in_others()
{
    // The maps are written in pairs, so the colliders whose maps hold this collider's shapes are
    // the owners of the shapes this map holds.
    for (const auto& [other_shape, entry] : m_contacts)
    {
        Collider* other = other_shape->m_owner;
        if (other == nullptr || other == this)
            continue;
        std::erase_if(other->m_contacts, [this](const auto& item) { return item.first->m_owner == this; });
    }
}

void Collider::drop_contacts()
{
    forget_own_shapes_in_others();
    m_contacts.clear();
}

void Collider::add_collider(int type)
{
    Collider_Mesh shape;
    shape.m_type = type;
    push_collider(std::move(shape));
}

void Collider::push_collider(Collider_Mesh shape)
{
    drop_contacts();
    shape.m_owner = this;
    shape.fit_to_model();
    m_bounds_state = bounds_reshaped;
    m_colliders.push_back(std::move(shape));
}

void Collider::remove_collider(unsigned index)
{
    if (index >= m_colliders.size())
    {
        report_internal_error("index < m_colliders.size()", "engine\\components\\source\\collider", 57);
        return;
    }
    drop_contacts();
    m_colliders.erase(m_colliders.begin() + index);
}

void Collider::clear_colliders()
{
    drop_contacts();
    m_colliders.clear();
    m_bounds_state = bounds_reshaped;
}

void Collider::sweep_contacts()
{
    // Handlers of the Ended events may change this map (a collider leaving the scene takes its
    // shapes out of it), so the walk goes over the keys as they were and looks each one up again.
    std::vector<Collider_Mesh*> keys;
    keys.reserve(m_contacts.size());
    for (const auto& [key, entry] : m_contacts)
        keys.push_back(key);
    for (Collider_Mesh* key : keys)
    {
        const auto found = m_contacts.find(key);
        if (found == m_contacts.end())
            continue;
        ContactEntry& entry = found->second;
        switch (entry.m_state)
        {
        case ended_last_step:
            m_contacts.erase(found);
            break;
        case new_last_step:
        case kept_last_step:
        {
            entry.m_state = ended_last_step;
            if (m_owner == nullptr || !m_owner->is_active())
                break;
            OnCollisionEnded event;
            event.m_other = key->m_owner != nullptr ? key->m_owner->m_owner : nullptr;
            event.m_contact = entry.m_contact;
            event.m_other_group = effective_group(key);
            // The entry records only the other shape: the receiver's own group is its collider's.
            event.m_own_group = static_cast<int>(m_collision_group);
            event.m_other_shape = key;
            m_owner->m_dispatcher.dispatch(event);
            break;
        }
        case new_this_step:
            entry.m_state = new_last_step;
            break;
        case kept_this_step:
            entry.m_state = kept_last_step;
            break;
        default:
            break;
        }
    }
}
