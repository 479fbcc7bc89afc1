/*
 * Slows the player for a limited time after it touches this object. The contact only arms the
 * effect; the updates then apply the slowed speed until the time is up, restore the normal one and
 * destroy the object.
 */
#include "game/components/slow_down_player.h"

#include "engine/base/report.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/player.h"
#include "game/components/special_tiles_effects.h"

void SlowDownPlayer::enter_scene()
{
    m_player = m_owner->m_scene->m_player;
    if (m_player == nullptr)
    {
        report_error("Not player component in slowdown player");
        return;
    }
    m_normal_speed = m_player->m_base_max_speed;
    // A percentage of 30 on a normal speed of 10 gives 7.
    m_slowed_speed = m_normal_speed - static_cast<float>(m_slowDown_percentage) / 100.0f * m_normal_speed;
}

void SlowDownPlayer::on_collision_started(const OnCollisionStarted& event)
{
    if (static_cast<CollisionGroup>(event.m_other_group) != CollisionGroup::player)
    {
        m_owner->destroy();
        return;
    }
    if (m_player == nullptr)
        return;
    m_active = true;
    // Moved far out of reach instead of destroyed, because its own updates still have to time the
    // slowdown and end it.
    m_owner->m_position.y = 100000.0f;
    m_owner->invalidate_transform();
}

void SlowDownPlayer::on_logic_update(const LogicUpdate&)
{
    if (!m_active)
        return;
    // The scene's player, in case the one seen on entering has left since.
    Player* player = m_owner->m_scene->m_player;
    m_timer += delta_time;
    if (m_timer <= m_slowDown_time)
    {
        if (player != nullptr)
            player->m_movement.set_max_speed(m_slowed_speed);
        return;
    }
    if (player != nullptr)
        player->m_movement.set_max_speed(m_normal_speed);
    m_active = false;
    m_owner->destroy();
}
