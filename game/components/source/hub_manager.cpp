#include "game/components/hub_manager.h"

void HUBManager::on_logic_update(const LogicUpdate&)
{
    // With gameplay: plays the hub's camera animations and raises the bridges the player earned.
}
