/*
 * Moves a body that has no Collider and keeps its mass values in step with the owner's scale.
 * Density is the lasting value: mass is derived from it and the world scale z, and the inverse
 * mass from the mass.
 */
#include "engine/components/rigidbody.h"

#include "engine/base/report.h"
#include "engine/components/collider.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"

#include <algorithm>
#include <cmath>

namespace
{
// The owner's world scale z (the local z times the parent's world z); 1 without an owner.
float world_scale_z(const Object* owner)
{
    return owner != nullptr ? owner->get_world_scale().z : 1.0f;
}

// 1 / mass for a dynamic body whose mass gives a finite inverse, else 0.
float inverse_mass(bool dynamic, float mass)
{
    if (!dynamic || mass == 0.0f)
        return 0.0f;
    const float inverse = 1.0f / mass;
    // A mass of 1e-39 inverts to infinity in float, so it yields 0.
    return std::isfinite(inverse) ? inverse : 0.0f;
}
} // namespace

void Rigidbody::enter_scene()
{
    update_mass();
}

void Rigidbody::update(const LogicUpdate&)
{
    if (m_owner != nullptr && m_owner->get_component<Collider>() != nullptr)
        return; // the physics step moves this body
    m_velocity += m_forces * m_inv_mass * delta_time;
    // Cleared once applied, so a force acts for a single update.
    m_forces = glm::vec3(0.0f);
    integrate();
}

void Rigidbody::update_mass()
{
    m_mass = world_scale_z(m_owner) * m_density;
    m_inv_mass = inverse_mass(m_dynamic, m_mass);
}

void Rigidbody::set_mass(float mass)
{
    const float scale_z = world_scale_z(m_owner);
    if (scale_z == 0.0f)
    {
        report_warning("Rigidbody of " + (m_owner != nullptr ? m_owner->m_name : std::string("no object")) +
                       ": a body whose world scale z is 0 cannot take the mass " + std::to_string(mass));
        return;
    }
    // Mass 6 at scale 2 stores density 3; if the scale later becomes 4, update_mass gives mass 12.
    m_density = mass / scale_z;
    m_mass = m_density * scale_z;
    m_inv_mass = inverse_mass(m_dynamic, m_mass);
}

void Rigidbody::set_dynamic(bool d)
{
    Collider* collider = m_owner != nullptr ? m_owner->get_component<Collider>() : nullptr;
    Scene* scene = m_owner != nullptr ? m_owner->m_scene : nullptr;
    if (collider == nullptr || scene == nullptr)
    {
        m_dynamic = d;
        update_mass();
        return;
    }
    // The flag changes between removal and re-adding, so the collider leaves under the old value
    // and enters under the new one.
    collider->remove_from_scene_list();
    m_dynamic = d;
    scene->add_collider(collider);
    update_mass();
}

void Rigidbody::integrate()
{
    if (m_owner != nullptr)
    {
        m_owner->m_position += m_velocity * delta_time;
        m_owner->invalidate_transform();
    }
    // A factor per call, not scaled by delta_time: 0.5 leaves a quarter of the velocity after two
    // calls.
    m_velocity *= m_drag;
    update_mass();
}
