#include "game/components/boss_life_bar.h"

#include "engine/base/report.h"
#include "game/components/enemy_life.h"
#include "game/gameplay/render_request.h"

void BossLifeBar::enter_scene()
{
    life_ptr = m_owner->get_component<BossLife>();
    // Without a boss the bar has no life to show and draws nothing.
    if (life_ptr == nullptr)
        report_warning("BossLifeBar on " + m_owner->get_name() + " has no BossLife");
}

void BossLifeBar::leave_scene()
{
    life_ptr = nullptr;
}

void BossLifeBar::make_requests(int hit_points, int max_hit_points, RenderRequest& frame,
                                RenderRequest& filling) const
{
    frame.m_pos = m_bar_pos;
    frame.m_sc = m_bar_sc;
    frame.m_texture = m_bar_background;
    frame.m_layer = 1;
    // A boss without a maximum shows an empty bar rather than a division by zero.
    const float ratio =
        max_hit_points != 0 ? static_cast<float>(hit_points) / static_cast<float>(max_hit_points) : 0.0f;
    const float width = ratio * m_bar_sc.x;
    filling.m_pos = glm::vec2(m_bar_pos.x + m_bar_sc.x - width, m_bar_pos.y);
    filling.m_sc = glm::vec2(width, m_bar_sc.y);
    filling.m_texture = m_bar_life;
    filling.m_layer = 0;
}

void BossLifeBar::on_logic_update(const LogicUpdate&)
{
    // A boss added after the bar is found here.
    if (life_ptr == nullptr)
        life_ptr = m_owner->get_component<BossLife>();
    if (life_ptr == nullptr)
        return;
    RenderRequest frame;
    RenderRequest filling;
    make_requests(life_ptr->m_life.m_hp, life_ptr->m_max_hit_points, frame, filling);
    render_queue.push_back(frame);
    render_queue.push_back(filling);
}
