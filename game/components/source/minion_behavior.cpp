#include "game/components/minion_behavior.h"

void MinionBehavior::on_logic_update(const LogicUpdate&)
{
    // With gameplay: wakes, then patrols, chases and charges the player.
}
