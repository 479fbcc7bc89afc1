/*
 * Drops a tile after the player steps on it and raises it again: state 0 waits, 1 falls to the
 * minimum height, 2 waits below, and 3 rises to the height recorded at contact. In scenes with a
 * level generator the first child's model also takes the season colour.
 */
#include "game/components/falling_tile.h"

#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/world_rules.h"

void Falling_Tile::enter_scene()
{
    if (!scene_has_level_generator(*m_owner->m_scene) || m_owner->m_children.empty())
        return;
    Model* model = m_owner->m_children.front()->get_component<Model>();
    if (model == nullptr || model->m_materials.empty())
        return;
    model->m_materials.front().m_diffuse_color =
        glm::vec4(season_color(static_cast<int>(engine_state().m_session_properties.m_style)), 1.0f);
}

void Falling_Tile::on_logic_update(const LogicUpdate&)
{
    if (!m_active)
        return;
    switch (m_state)
    {
    case 0:
        m_timer += delta_time;
        if (m_timer > m_time_up)
            m_state = 1;
        break;
    case 1:
        m_owner->m_position.y -= delta_time * m_speed_fall;
        m_owner->invalidate_transform();
        // The local y is moved but the world y is compared, so m_min_height is a world height even
        // for a tile under a parent.
        if (m_min_height >= m_owner->get_world_position().y)
        {
            m_state = 2;
            m_timer = 0.0f;
        }
        break;
    case 2:
        m_timer += delta_time;
        if (m_timer > m_time_down)
            m_state = 3;
        break;
    case 3:
        m_owner->m_position.y += delta_time * m_speed_recover;
        m_owner->invalidate_transform();
        if (m_owner->get_world_position().y >= m_start_height)
            m_active = false;
        break;
    default:
        break;
    }
}

void Falling_Tile::on_collision_started(const OnCollisionStarted& event)
{
    // Only the walking player: a dash carries the player over the tile.
    if (m_active || event.m_other_group != static_cast<int>(CollisionGroup::player))
        return;
    m_active = true;
    m_state = 0;
    m_timer = 0.0f;
    // A moving tile ignores contacts, so this height is taken before the fall and not halfway
    // down.
    m_start_height = m_owner->get_world_position().y;
}
