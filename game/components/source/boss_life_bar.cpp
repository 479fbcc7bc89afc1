#include "game/components/boss_life_bar.h"

void BossLifeBar::on_logic_update(const LogicUpdate&)
{
    // With the HUD pass: queues the frame and the filling sized by the boss's remaining life.
}
