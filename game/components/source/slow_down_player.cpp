#include "game/components/slow_down_player.h"

void SlowDownPlayer::on_logic_update(const LogicUpdate&)
{
    // With gameplay: while active slows the player; after m_slowDown_time restores the speed and
    // destroys the object.
}

void SlowDownPlayer::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player's touch starts the slow-down; anything else destroys the object.
}
