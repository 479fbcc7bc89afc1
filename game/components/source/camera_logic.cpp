/*
 * Follows the player with a camera that eases towards a focus point instead of jumping to it. On
 * entering the scene it takes the view size, the base field of view and the level's bounds; each
 * logic update then works out how far to look ahead, lets compute_focus move m_focus and m_fov,
 * and places the camera at a fixed offset from that focus. m_lead, m_interest_focus, m_focus and
 * m_fov carry over between frames, so compute_focus should run once per frame.
 */
#include "game/components/camera_logic.h"

#include "engine/base/report.h"
#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/level_generator.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/window.h"
#include "game/components/interest_point.h"
#include "game/components/player.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

void CameraLogic::enter_scene()
{
    Collider* collider = dependency<Collider>();
    if (collider != nullptr && !collider->m_colliders.empty())
        m_collider_size = collider->m_colliders.front().world_scale().x;
    else
    {
        // The view size comes from the first shape; without one the camera keeps a unit size
        // rather than dividing by nothing.
        report_warning("CameraLogic on " + m_owner->get_name() + " needs a collider shape");
        m_collider_size = 1.0f;
    }
    m_camera = dependency<Camera>();
    m_base_fov = m_fov = m_camera != nullptr ? m_camera->m_fov : 0.0f;
    m_lead = glm::vec3(0.0f);
    // Multiplied by delta_time later, this gives a per-frame share equal to m_lerp_coef at 60
    // frames per second: a coefficient of 0.1 becomes 6, and 6 / 60 is 0.1 again.
    m_smoothing = m_lerp_coef * 60.0f;

    const Object* level = m_owner->m_scene->m_object_manager->find_by_name("level");
    if (level == nullptr)
    {
        // Without a level object the bounds are so wide that the clamp changes nothing.
        const float largest = std::numeric_limits<float>::max();
        m_bounds_min = glm::vec2(-largest);
        m_bounds_max = glm::vec2(largest);
        return;
    }
    if (const LevelGenerator* generator = level->get_component<LevelGenerator>())
    {
        const float half_w = static_cast<float>(generator->map_width()) / 2.0f;
        const float half_h = static_cast<float>(generator->map_height()) / 2.0f;
        // The focus keeps 0.4 view sizes away from the map's edge: a map 100 wide and a size of 10
        // give bounds of -46 and 46.
        const float g = 0.4f * m_collider_size;
        m_bounds_min = glm::vec2(-half_w + g, -half_h + g);
        m_bounds_max = glm::vec2(half_w - g, half_h - g);
    }
}

glm::vec3 CameraLogic::compute_focus(const glm::vec3& p, const glm::vec3& f, float lead_length)
{
    const float k = m_smoothing * delta_time;
    glm::vec3 target = p;
    float mean_distance = 0.0f;
    if (!m_interest_points.empty())
    {
        glm::vec3 weighted(0.0f);
        float total = 0.0f;
        float distances = 0.0f;
        for (InterestPoint* point : m_interest_points)
        {
            const glm::vec3 position = point->m_owner->get_world_position();
            weighted += static_cast<float>(point->m_weight) * position;
            total += static_cast<float>(point->m_weight);
            distances += glm::distance(m_interest_focus, position);
        }
        mean_distance = distances / static_cast<float>(m_interest_points.size());
        // Points whose weights are all 0 have no average; the interest focus then stays put.
        const glm::vec3 average = total > 0.0f ? weighted / total : m_interest_focus;
        m_interest_focus += (average - m_interest_focus) * k;
        m_lead += (lead_length * f - m_lead) * k;
        // The lead is an offset and not a position, so the weights are 2.5 for the player and 1
        // for the interest focus. With the player at x 0, the interest focus at x 7 and no lead,
        // the target is x 2.
        target = (2.5f * p + m_lead + m_interest_focus) / 3.5f;
    }
    else
        m_interest_focus = p;

    // The field of view widens as the interest points lie farther from the interest focus. With a
    // base of 45, a zoom coefficient of 10, a size of 20 and a mean distance of 5 it heads for 45
    // + 5 - 1.5 = 48.5; with no points it heads for 43.5.
    m_fov +=
        (mean_distance / m_collider_size * 2.0f * m_zoom_coef - 0.15f * m_zoom_coef + m_base_fov - m_fov) * k;
    // The bounds are 2D, so their y limits the world z.
    target.x = std::clamp(target.x, m_bounds_min.x, m_bounds_max.x);
    target.z = std::clamp(target.z, m_bounds_min.y, m_bounds_max.y);
    m_focus += (target - m_focus) * k;
    return m_focus;
}

void CameraLogic::on_logic_update(const LogicUpdate&)
{
    const Player* player = m_owner->m_scene->m_player;
    if (player == nullptr || player->m_owner == nullptr)
        return;
    Object* hero = player->m_owner;
    const glm::vec3 p = hero->get_world_position();
    const glm::vec3 f = hero->get_world_z_axis();
    // The lead grows with the player's walking speed (the speed of its walk push).
    const float s = player->get_walk_speed();

    const float theta = glm::radians(m_rotation);
    const glm::vec3 offset(m_distance * std::sin(theta), 0.0f, m_distance * std::cos(theta));
    const float offset_length = glm::length(offset);
    const glm::vec3 towards_focus = offset_length > 0.0f ? -offset / offset_length : glm::vec3(0.0f);
    // For a unit f the lead runs from 1.125 times the speed, when the player faces away from the
    // camera, to 2.625 times, when it faces the camera and has less view ahead.
    const float lead_length = (2.5f - glm::dot(f, towards_focus)) * 0.75f * s;

    const glm::vec3 focus = compute_focus(p, f, lead_length);
    // Read before the move below overwrites it.
    const float previous_height =
        m_owner->m_parent != nullptr ? m_owner->get_world_position().y : m_owner->m_position.y;
    m_owner->set_world_position(focus + glm::vec3(offset.x, m_height, offset.z));
    m_owner->look_at(focus, glm::vec3(0.0f, 1.0f, 0.0f));
    if (m_camera != nullptr)
    {
        m_camera->m_fov = m_fov;
        if (m_camera->m_perspective)
            m_camera->set_perspective();
    }
    // This happens when the focus lies below height 0; the camera then keeps the height it had
    // before this update.
    if (m_owner->get_world_position().y < m_height)
    {
        m_owner->m_position.y = previous_height;
        m_owner->invalidate_transform();
    }
    if (Graphics* graphics = current_graphics())
    {
        graphics->m_debug_spheres.push_back({focus, 0.75f, glm::vec4(0.0f, 0.5019608f, 0.0f, 1.0f)});
        graphics->m_debug_spheres.push_back({m_interest_focus, 0.75f, glm::vec4(0.0f, 1.0f, 1.0f, 1.0f)});
    }
}
