#include "game/components/increase_vel_exp.h"

void IncreaseVelExp::on_logic_update(const LogicUpdate&)
{
    // With physics: for m_life_time raises its rigid body's velocity exponentially by m_percentage.
}
