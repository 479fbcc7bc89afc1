#include "game/components/arrow.h"

void Arrow::on_logic_update(const LogicUpdate&)
{
    // With gameplay: after m_time_alive, leaves m_destroyed_particles and destroys the arrow.
}

void Arrow::on_collision(const OnCollisionStarted&)
{
    // With collision data: a hit on any group but basic, player and drop ends the arrow (an
    // upgraded one leaves m_explosion first).
}
