#include "game/components/send_to_hud.h"

void SendToHud::on_logic_update(const LogicUpdate&)
{
    // With the HUD: moves the object towards its HUD target over time, then destroys it.
}
