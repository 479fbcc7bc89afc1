/*
 * Fires a ring of bullets, evenly spaced around the vertical axis, when the owner leaves the scene
 * during play. Contact with the player disarms the burst. enter_scene has to run first because it
 * sets the angle between bullets.
 */
#include "game/components/generate_bullets_on_destroy.h"

#include "engine/base/report.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/utils/types.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

void GenerateBulletsOnDestroy::enter_scene()
{
    // Eight bullets give 45 degrees. Zero gives infinity, which stays unused because the firing
    // loop then has no passes.
    m_angle_step = 360.0f / static_cast<float>(m_number_of_bullets);
}

void GenerateBulletsOnDestroy::leave_scene()
{
    // A level unloaded with the enemy alive does not burst it: the sound would play over the
    // next level's loading and the bullets would go into a scene being emptied.
    if (!m_armed || !in_play_mode() || m_owner->m_scene->m_object_manager->m_clearing)
        return;
    if (m_sound)
        m_sound->play(0);
    if (!m_bullet_archetype)
    {
        if (m_number_of_bullets > 0)
            report_warning("GenerateBulletsOnDestroy on " + m_owner->get_name() + " has no bullet archetype");
        return;
    }
    const glm::vec3 f = m_owner->get_world_z_axis();
    for (unsigned int i = 0; i < m_number_of_bullets; ++i)
    {
        const float a = glm::radians(static_cast<float>(i) * m_angle_step);
        // Turns the forward axis about y by the angle a: with f = (0, 0, 1) and 90 degrees, b is
        // (1, 0, 0).
        const glm::vec3 b(f.x * std::cos(a) + f.z * std::sin(a), f.y, f.z * std::cos(a) - f.x * std::sin(a));
        glm::vec3 direction = b / glm::length(b);
        direction.y = 0.0f;
        fire_bullet(direction);
    }
}

void GenerateBulletsOnDestroy::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other_group == static_cast<int>(CollisionGroup::player))
        m_armed = false;
}

void GenerateBulletsOnDestroy::fire_bullet(const glm::vec3& direction)
{
    Object* bullet = instantiate(*m_owner->m_scene->m_object_manager, m_bullet_archetype);
    if (bullet == nullptr)
        return;
    bullet->m_position = m_owner->get_world_position();
    // turn_towards aims at a point built from the bullet's world position, so the new position has
    // to be in effect first.
    bullet->invalidate_transform();
    const glm::vec3 velocity = m_force_bullets * direction;
    bullet->turn_towards(bullet->get_world_position() + velocity);
    if (Rigidbody* body = bullet->get_component<Rigidbody>())
    {
        // Forces brought in by the archetype are dropped, leaving the set velocity as the starting
        // motion.
        body->m_forces = glm::vec3(0.0f);
        body->m_velocity = velocity;
    }
}
