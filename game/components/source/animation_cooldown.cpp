/*
 * Replays the model's selected animation once it has stayed finished for longer than the cooldown,
 * using the model looked up on entering the scene.
 */
#include "game/components/animation_cooldown.h"

#include "engine/components/model.h"
#include "engine/platform/window.h"

void AnimationCooldown::enter_scene()
{
    m_model = m_owner->get_component<Model>();
    if (m_model == nullptr || m_model->m_animations.empty())
        m_keep_looping = false;
}

void AnimationCooldown::on_logic_update(const LogicUpdate&)
{
    if (!m_keep_looping || m_model == nullptr)
        return;
    const unsigned int selected = m_model->m_selected_animation;
    // The bounds test comes first so a stale selection never indexes the list; either case
    // restarts the wait from zero.
    if (selected >= m_model->m_animations.size() || !m_model->m_animations[selected].m_finished)
    {
        m_timer = 0.0f;
        return;
    }
    m_timer += delta_time;
    if (m_timer <= m_cooldown)
        return;
    m_timer = 0.0f;
    m_model->play_animation(selected, true);
}
