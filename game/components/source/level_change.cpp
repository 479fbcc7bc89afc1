#include "game/components/level_change.h"

void LevelChange::on_logic_update(const LogicUpdate&)
{
    // With level changes: runs the fade and, when it ends, changes to m_next_level.
}

void LevelChange::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player entering starts the fade, unless m_closed.
}
