#include "game/components/hiding_obstacles.h"

void ThornLogic::on_logic_update(const LogicUpdate&)
{
    // With gameplay: cycles the thorns through m_hide_time and m_visible_time, moving their collider.
}

void PoppingWall::on_logic_update(const LogicUpdate&)
{
    // With gameplay: 0.25 s after a pop, gives m_ghost and m_visible to its colliders and model.
}
