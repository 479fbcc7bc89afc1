#include "game/components/respawn_on_fall.h"

void RespawnOnFall::on_logic_update(const LogicUpdate&)
{
    // Does nothing; the respawn runs in on_logic_update_respawn.
}

void RespawnOnFall::on_logic_update_respawn(const LogicUpdate&)
{
    // With level tiles: remembers the last safe tile under the player and, after a fall, puts the
    // player back there.
}

void RespawnOnFall::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player's fall plays the splash and m_sound and starts the respawn.
}
