/*
 * Takes the player to another session behind a fade and puts it at the matching exit on arrival. A
 * player contact starts the fade-out and records the current level; when the fade ends, the next
 * session is requested with the arriving flag set. There, the exit whose source level has the
 * recorded name places the player on itself during the fade-in.
 */
#include "game/components/send_to_the_hub.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/level_change.h"
#include "game/components/player.h"
#include "game/core/game.h"

#include <algorithm>

void SendToHUB::reset_transition()
{
    s_fading_in = false;
    s_fading_out = false;
    s_arriving = false;
    s_origin_level.clear();
}

void SendToHUB::enter_scene()
{
    if (!start_transition_fades(m_fade_in, m_fade_out, m_timer))
        return;
    s_fading_in = m_fade_on_enter;
    s_fading_out = false;
}

void SendToHUB::on_collision_started(const OnCollisionStarted& event)
{
    if (static_cast<CollisionGroup>(event.m_other_group) != CollisionGroup::player)
        return;
    m_timer = m_fade_out;
    s_fading_out = true;
    // Both fades run on m_timer, one counting up and the other down, so the fade-in has to stop
    // here.
    s_fading_in = false;
    s_origin_level = engine_state().m_current_level;
    // The player stays frozen, and unhurtable through its life's transition state, until it
    // arrives.
    if (Player* player = event.m_other != nullptr ? event.m_other->get_component<Player>() : nullptr)
    {
        player->m_state = &Player::state_frozen;
        player->m_life.start_transition();
    }
}

void SendToHUB::on_logic_update(const LogicUpdate&)
{
    if (s_fading_in)
    {
        // An exit that names no level cannot be the one the player comes through.
        if (s_arriving && s_origin_level && m_where_should_it_come_from &&
            s_origin_level->m_name == m_where_should_it_come_from->m_name)
        {
            if (Player* player = m_owner->m_scene->m_player; player != nullptr && player->m_owner != nullptr)
            {
                player->m_owner->m_position = m_owner->get_world_position();
                player->m_owner->invalidate_transform();
                player->m_state = player->m_default_state;
            }
            // Cleared once the player is placed, so later updates don't pull it back to the exit.
            s_arriving = false;
            m_arrived = true;
        }
        m_timer += delta_time;
        set_fade_intensity(1.0f - m_timer / m_fade_in);
        if (m_timer >= m_fade_in)
            s_fading_in = false;
    }
    if (s_fading_out)
    {
        m_timer -= delta_time;
        // Rises from 0 to 1 as the timer runs down: with a fade-out of 0.5 and 0.2 left, it is
        // 0.6.
        set_fade_intensity((m_fade_out - m_timer) / m_fade_out);
        if (m_timer <= 0.0f && m_next_session)
        {
            const Game& game = game_record();
            // The cap makes this a full heal for any life from zero up: 2 with a maximum of 5
            // gives min(7, 5) = 5.
            if (Player* player = m_owner->m_scene->m_player)
                player->m_life.m_hp = std::min(player->m_life.m_hp + game.m_max_life, game.m_max_life);
            EngineState& engine = engine_state();
            engine.m_pending_session = m_next_session;
            engine.m_run_state = run_state_load_session;
            s_arriving = true;
            s_fading_out = false;
        }
    }
}
