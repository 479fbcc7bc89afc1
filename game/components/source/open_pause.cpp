#include "game/components/open_pause.h"

void OpenPause::on_logic_update(const LogicUpdate&)
{
    // With the interface: opens or closes its object's pause menu on the pause input, unless
    // "optionsmenu" or "upgrademenu" is open.
}
