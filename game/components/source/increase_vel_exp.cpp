/*
 * Speeds up the owner's Rigidbody along x and z by a gain that grows exponentially with time,
 * until m_life_time has passed.
 */
#include "game/components/increase_vel_exp.h"

#include "engine/components/rigidbody.h"
#include "engine/platform/window.h"

#include <glm/geometric.hpp>

#include <cmath>

void IncreaseVelExp::enter_scene()
{
    m_rigidbody = m_owner->get_component<Rigidbody>();
}

void IncreaseVelExp::on_logic_update(const LogicUpdate&)
{
    m_timer += delta_time;
    if (m_timer > m_life_time || m_rigidbody == nullptr)
        return;
    const glm::vec3 velocity = m_rigidbody->m_velocity;
    // A zero velocity has no direction to normalize, so a body at rest gains nothing.
    m_direction = velocity == glm::vec3(0.0f) ? velocity : glm::normalize(velocity);
    const float gain = std::exp(m_timer) * m_percentage / 100.0f;
    m_rigidbody->m_velocity.x += gain * m_direction.x;
    m_rigidbody->m_velocity.z += gain * m_direction.z;
}
