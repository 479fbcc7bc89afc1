/*
 * Applies mud and ice effects to the player according to the tile under it, looked up through the
 * owner's LevelGenerator. The name of the tile in effect is kept, so each change is made once on
 * entry and not on every update.
 */
#include "game/components/special_tiles_effects.h"

#include "engine/core/scene.h"
#include "engine/level_data/biome_data.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"

#include <algorithm>

void SpecialTilesEffects::on_logic_update(const LogicUpdate&)
{
    Player* player = m_owner->m_scene->m_player;
    if (player == nullptr || player->m_owner == nullptr)
        return;
    // -1 means not read yet; the normal values are taken before any effect here changes them,
    // since the restore below depends on them.
    if (m_normal_max_speed == -1.0f)
        m_normal_max_speed = player->m_movement.m_max_speed;
    if (m_normal_walk_rate == -1.0f)
        m_normal_walk_rate = player->m_movement.m_dec;
    const TileData* tile = tile_under_player(*m_owner);
    if (tile == nullptr)
        return;
    const std::string& name = tile->m_name;
    // Mud slows the player and forbids dashing; ice makes it slide. Both last until the player
    // is back on plain ground.
    if (name == "Mud" && m_tile_in_effect != "Mud")
    {
        // The factor is the share of speed kept: 0.4 on a normal 10 gives 4.
        player->m_movement.set_max_speed(std::clamp(m_speed_reduction_on_mud, 0.0f, 1.0f) *
                                         m_normal_max_speed);
        player->m_state = &Player::state_no_dash;
        player->m_default_state = &Player::state_no_dash;
        m_tile_in_effect = "Mud";
    }
    else if (name == "Ice" && m_tile_in_effect != "Ice")
    {
        player->set_walk_rate(m_deceleration_on_ice);
        m_tile_in_effect = "Ice";
    }
    else if ((name == "Ground" || name == "Thorns" || name == "slabs") && !m_tile_in_effect.empty())
    {
        // Undoes both effects together, since crossing from mud to ice leaves the mud's speed and
        // state in place.
        player->m_state = &Player::state_normal;
        player->m_default_state = &Player::state_normal;
        player->set_walk_rate(m_normal_walk_rate);
        player->m_movement.set_max_speed(m_normal_max_speed);
        m_tile_in_effect.clear();
    }
}
