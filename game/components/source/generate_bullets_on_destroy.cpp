#include "game/components/generate_bullets_on_destroy.h"

void GenerateBulletsOnDestroy::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player's touch disarms the ring of bullets.
}
