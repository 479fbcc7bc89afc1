#include "game/components/falling_tile.h"

void Falling_Tile::on_logic_update(const LogicUpdate&)
{
    // With gameplay: after m_time_up sinks to m_min_height, waits m_time_down and rises back.
}

void Falling_Tile::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player stepping on the tile starts the fall.
}
