/*
 * Carries its object in a straight line from where it entered the scene to a world point computed
 * once from a screen position, then destroys it.
 */
#include "game/components/send_to_hud.h"

#include "engine/graphics/graphics.h"
#include "engine/platform/window.h"

void SendToHud::enter_scene()
{
    m_start = m_owner->get_world_position();
    m_target = screen_to_world(m_hud_position);
}

void SendToHud::on_logic_update(const LogicUpdate&)
{
    // A zero travel time goes straight to the destroy, so the division never meets it.
    if (m_travel_time > m_timer)
    {
        m_timer += delta_time;
        m_owner->m_position = m_start + (m_timer / m_travel_time) * (m_target - m_start);
        m_owner->invalidate_transform();
        return;
    }
    m_owner->destroy();
}
