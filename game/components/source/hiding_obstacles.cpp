#include "game/components/hiding_obstacles.h"

#include "engine/components/model.h"
#include "engine/core/window.h"

void ThornLogic::on_logic_update(const LogicUpdate&)
{
    // With gameplay: cycles the thorns through m_hide_time and m_visible_time, moving their collider.
}

void PoppingWall::pop()
{
    // The dust of the pop is an emitter of m_data at the owner's world position, released after
    // one second; the scene's particle system that makes it is not part of the engine yet, so
    // m_effect_id stays without an emitter until it is.
    m_update_particles = true;
    m_timer = 0.0f;
}

void PoppingWall::on_logic_update(const LogicUpdate&)
{
    if (!m_update_particles)
        return;
    m_timer += delta_time;
    if (m_timer <= 0.25f)
        return;
    set_shapes_ghost(m_owner, m_ghost);
    if (Model* model = m_owner->get_component<Model>())
        model->m_visible = m_visible;
    m_update_particles = false;
    m_ghost = !m_ghost;
    m_visible = !m_visible;
}
