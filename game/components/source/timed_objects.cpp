#include "game/components/timed_objects.h"

#include "engine/physics/collider_mesh.h"
#include "engine/platform/window.h"

#include <algorithm>

void TimedDestoyer::enter_scene()
{
    m_timer = 0.0f;
}

void TimedDestoyer::on_logic_update(const LogicUpdate&)
{
    m_timer += delta_time;
    if (m_time < m_timer)
        m_owner->destroy();
}

void CollisionDestroyer::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other_shape != nullptr && event.m_other_shape->m_ghost)
        return;
    const bool listed = std::find(m_groups.begin(), m_groups.end(),
                                  static_cast<CollisionGroup>(event.m_other_group)) != m_groups.end();
    if (m_groups.empty() || listed)
        m_owner->destroy();
}

void TimedEnlarging::enter_scene()
{
    m_timer = 0.0f;
}

void TimedEnlarging::on_logic_update(const LogicUpdate&)
{
    m_timer += delta_time;
    // Held at 1 once m_time has passed: beyond it the step would overshoot the final size with
    // a growing swing. A time of 0 reaches the final size at once.
    const float k = m_time > 0.0f ? std::min(m_timer / m_time, 1.0f) : 1.0f;
    const glm::vec3 current = m_owner->m_parent != nullptr ? m_owner->get_world_scale() : m_owner->m_scale;
    m_owner->invalidate_transform();
    m_owner->m_scale = current + (m_final_size - current) * k;
    m_owner->m_transform_changed = true;
}
