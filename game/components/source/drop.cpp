#include "game/components/drop.h"

void Drop::on_collision_started(const OnCollisionStarted&)
{
    // With gameplay: the player's touch gives the reward by m_dropType, plays m_sound, leaves
    // m_particles and destroys the drop.
}

void Drop::on_logic_update(const LogicUpdate&)
{
    // With gameplay: with m_magnetism_active, after m_max_time flies to a player within m_dist_drop.
}
