#include "game/components/session_changer.h"

#include "engine/core/engine.h"
#include "engine/core/play_mode.h"
#include "engine/platform/window.h"
#include "game/components/player.h"
#include "game/components/world_rules.h"
#include "game/core/game.h"

#include <algorithm>

void SessionChanger::enter_scene()
{
    float& fade = engine_state().m_graphics.m_fade_intensity;
    if (!in_play_mode())
    {
        fade = 0.0f;
        return;
    }
    // In play the exit always fades in half a second, whatever the saved times.
    m_fade_in = 0.5f;
    m_fade_out = 0.5f;
    m_timer = 0.0f;
    fade = 1.0f;
    m_fading = false;
    m_fading_in = true;
}

void SessionChanger::on_collision_started(const OnCollisionStarted& event)
{
    if (m_closed || !is_player_contact(event.m_other_group) || !m_next_session)
        return;
    game_record().save_checkpoint();
    m_timer = m_fade_in;
    m_fading_in = false;
    if (Player* player = event.m_other != nullptr ? event.m_other->get_component<Player>() : nullptr)
    {
        player->m_state = &Player::state_frozen;
        // The player cannot be hurt while the screen fades.
        player->m_life.start_transition();
    }
    m_fading = true;
}

void SessionChanger::on_logic_update(const LogicUpdate&)
{
    EngineState& engine = engine_state();
    if (!m_fading)
    {
        // The screen that entering play faded out comes back over the fade's time.
        if (m_fading_in)
        {
            m_timer += delta_time;
            engine.m_graphics.m_fade_intensity = std::max(0.0f, 1.0f - m_timer / m_fade_in);
            m_fading_in = m_timer < m_fade_in;
            if (!m_fading_in)
                m_timer = 0.0f;
        }
        return;
    }
    m_timer -= delta_time;
    engine.m_graphics.m_fade_intensity = (m_fade_out - m_timer) / m_fade_out;
    if (m_timer > 0.0f)
        return;
    engine.m_graphics.m_fade_intensity = 0.0f;
    if (m_next_session)
        request_session(engine, m_next_session);
}
