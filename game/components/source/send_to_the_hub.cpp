#include "game/components/send_to_the_hub.h"

void SendToHUB::on_logic_update(const LogicUpdate&)
{
    // With session changes: runs the fades and moves the player to the hub.
}

void SendToHUB::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player entering starts the move to the hub.
}
