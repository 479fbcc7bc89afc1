#include "game/components/sign_logic.h"

void SignLogic::on_collision_started(const OnCollisionStarted&)
{
    // With collision data and animation: the player entering plays the sign's animation forwards.
}

void SignLogic::on_collision_ended(const OnCollisionEnded&)
{
    // With collision data and animation: the player leaving plays it backwards.
}
