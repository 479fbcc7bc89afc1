#include "game/components/token.h"

#include "engine/components/rigidbody.h"
#include "engine/core/push_pool.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"
#include "game/components/player.h"
#include "game/components/world_rules.h"
#include "game/core/game.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

void Token::enter_scene()
{
    m_rigidbody = m_owner->get_component<Rigidbody>();
    m_player_object = scene_player_object();
    // Coins lie at random headings.
    const float theta = static_cast<float>(next_random()) / random_max * 2.0f * glm::pi<float>();
    m_owner->m_rotation = glm::quat(glm::vec3(0.0f, theta, 0.0f));
    m_owner->m_transform_changed = true;
    m_owner->invalidate_transform();
}

void Token::leave_scene()
{
    if (m_push.m_index != -1)
        m_push = m_owner->m_scene->m_push_pool.remove_push(m_push);
}

Object* Token::scene_player_object() const
{
    const Player* player = m_owner->m_scene != nullptr ? m_owner->m_scene->m_player : nullptr;
    return player != nullptr ? player->m_owner : nullptr;
}

void Token::on_logic_update(const LogicUpdate&)
{
    if (!m_enabled)
        return;
    // Taken from the scene every frame, so a player that left it is never read.
    m_player_object = scene_player_object();
    // A fixed turn per frame.
    m_owner->rotate(glm::quat(1.0f, 0.0f, m_rot_vel_y, 0.0f));
    if (m_timer < m_max_time)
        m_timer += delta_time;
    // Without a player there is nobody to fly to: the coin only spins.
    if (m_player_object == nullptr)
        return;
    m_target = m_player_object->get_world_position() + glm::vec3(0.0f, m_dist_y, 0.0f);
    PushPool& pool = m_owner->m_scene->m_push_pool;
    // The timer stops at m_max_time, so reaching it counts: a time step that lands on it
    // exactly must not leave the coin waiting for ever.
    if (m_timer >= m_max_time && !m_attracting)
    {
        const glm::vec3 d = m_target - m_owner->get_world_position();
        if (glm::length(d) < m_dist_token)
        {
            m_push = pool.add_push(m_owner, d, m_acc_token, m_peak_token, m_vel_token);
            m_attracting = true;
        }
    }
    if (m_attracting)
        pool.set_direction(m_push.m_index, m_target - m_owner->get_world_position());
}

void Token::on_collision_started(const OnCollisionStarted& event)
{
    if (!is_player_contact(event.m_other_group))
        return;
    const Game& values = game_record();
    switch (static_cast<int>(m_type))
    {
    case 0:
        game_record().m_tokens += values.m_red_value;
        break;
    case 1:
        game_record().m_tokens += values.m_blue_value;
        break;
    case 2:
        game_record().m_tokens += values.m_yellow_value;
        break;
    default:
        break; // a colour of no value is still collected
    }
    if (m_sound)
        m_sound->play(0);
    // Its push goes with it, in leave_scene.
    m_owner->destroy();
}
