/*
 * Aims the arrow once, as it enters the scene, and from then on lets a push carry it. The
 * straight-ahead direction gives way to the nearest enemy or animated target within range and
 * angle, and the handle of the resulting push stays in m_push until leave_scene. Each logic update
 * ages the arrow; running out of time and hitting something both end in die().
 */
#include "game/components/arrow.h"

#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/gameplay/ability_support.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float degrees_per_radian = 57.29578f;
} // namespace

void Arrow::enter_scene()
{
    const glm::vec3 forward = m_owner->get_world_z_axis();
    const glm::vec3 position = m_owner->get_world_position();
    float best_distance = std::numeric_limits<float>::max();
    glm::vec3 chosen = forward;
    // best_distance shrinks only after the angle test, so a near candidate outside the cone does
    // not hide a farther one inside it: with m_angle 30, one at distance 2 and 50 degrees is
    // passed over for one at distance 6 and 10 degrees.
    const auto consider = [&](Object* candidate)
    {
        const glm::vec3 v = candidate->get_world_position() - position;
        const float distance = glm::length(v);
        // A candidate on the arrow itself has no direction to fly.
        if (distance == 0.0f || distance > m_range || distance > best_distance)
            return;
        const glm::vec3 direction = v / distance;
        // Rounding can put the dot product of two unit vectors just past 1, where acos would give
        // NaN.
        const float angle =
            std::acos(std::clamp(glm::dot(direction, forward), -1.0f, 1.0f)) * degrees_per_radian;
        if (angle > m_angle)
            return;
        best_distance = distance;
        chosen = direction;
    };
    const Scene& scene = *m_owner->m_scene;
    for (Object* enemy : scene.m_enemies)
        consider(enemy);
    for (Object* target : scene.m_animated_on_collision)
        consider(target);
    m_push = pushes_of(*m_owner).add_push(m_owner, chosen, m_max_speed, m_acceleration, m_start_speed);
}

void Arrow::leave_scene()
{
    if (pushes_of(*m_owner).is_valid(m_push))
        m_push = pushes_of(*m_owner).remove_push(m_push);
    m_push = PushHandle{};
}

void Arrow::on_logic_update(const LogicUpdate&)
{
    m_life_timer += delta_time;
    if (m_life_timer >= m_time_alive)
        die();
}

void Arrow::on_collision(const OnCollisionStarted& event)
{
    // An arrow that has died already hits nothing more in its last frame.
    if (m_dead)
        return;
    const int group = event.m_other_group;
    // Contacts with these groups neither end the arrow nor set off its explosion.
    if (group == static_cast<int>(CollisionGroup::basic) ||
        group == static_cast<int>(CollisionGroup::player) || group == static_cast<int>(CollisionGroup::drop))
        return;
    if (m_upgraded && m_explosion)
        instantiate_at(*m_owner->m_scene->m_object_manager, m_explosion, m_owner->get_world_position());
    die();
}

void Arrow::die()
{
    // A timed death and a hit in the same frame leave one set of particles.
    if (m_dead)
        return;
    m_dead = true;
    if (m_destroyed_particles)
        instantiate_at(*m_owner->m_scene->m_object_manager, m_destroyed_particles,
                       m_owner->get_world_position());
    m_owner->destroy();
}
