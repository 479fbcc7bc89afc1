#include "engine/components/collider.h"

#include "engine/core/scene.h"

#include <algorithm>
#include <utility>

Collider::Collider()
{
    m_bounds_state = bounds_reshaped;
}

void Collider::initialize()
{
    add_collider(Collider_Mesh::aabb);
    m_collision_group = CollisionGroup::basic;
}

void Collider::enter_scene()
{
    m_owner->m_scene->add_collider(this);
}

void Collider::leave_scene()
{
    const Rigidbody* body = dependency<Rigidbody>();
    if (body == nullptr)
        body = m_owner->get_component<Rigidbody>();
    Scene& scene = *m_owner->m_scene;
    std::vector<Collider*>& list =
        body != nullptr && body->m_dynamic ? scene.m_dynamic_colliders : scene.m_static_colliders;
    const auto found = std::find(list.begin(), list.end(), this);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
    // Taking this collider's shapes out of the other colliders' contacts comes with the physics step.
}

void Collider::add_collider(int type)
{
    Collider_Mesh shape;
    shape.m_type = type;
    push_collider(std::move(shape));
}

void Collider::push_collider(Collider_Mesh shape)
{
    shape.m_owner = this;
    // Fitting the shape to the owner's model comes with the physics step.
    m_bounds_state = bounds_reshaped;
    m_colliders.push_back(std::move(shape));
}
