#include "game/components/chest_logic.h"

void ChestLogic::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: a sword hit opens the chest once, with its sound and animation.
}

void ChestLogic::on_logic_update(const LogicUpdate&)
{
    // With gameplay: once opened, after m_time_until_drop throws m_drops and plays m_effect.
}
