#include "game/components/token.h"

void Token::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player's touch adds the token's value by m_type, plays m_sound and
    // destroys the token.
}

void Token::on_logic_update(const LogicUpdate&)
{
    // With gameplay: spins the token and, once the player is within reach, flies it to the player.
}
