#include "game/components/level_change.h"

#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/player.h"
#include "game/components/world_rules.h"

#include <glm/geometric.hpp>

void set_fade_intensity(float intensity)
{
    if (Graphics* graphics = current_graphics())
        graphics->m_fade_intensity = intensity;
}

void LevelChange::reset_transition()
{
    s_fading_in = false;
    s_fading_out = false;
    s_target_level.clear();
    s_previous_level.clear();
}

bool start_transition_fades(float& fade_in, float& fade_out, float& timer)
{
    if (!in_play_mode())
    {
        set_fade_intensity(0.0f);
        return false;
    }
    fade_in = 0.5f;
    fade_out = 0.5f;
    timer = 0.0f;
    return true;
}

void LevelChange::enter_scene()
{
    if (start_transition_fades(m_fade_in, m_fade_out, m_timer))
        begin_fade_in();
}

void LevelChange::begin_fade_in()
{
    set_fade_intensity(1.0f);
    s_fading_in = true;
    s_fading_out = false;
}

void LevelChange::on_collision_started(const OnCollisionStarted& event)
{
    if (m_closed || !is_player_contact(event.m_other_group) || !m_next_level)
        return;
    s_fading_out = true;
    s_fading_in = false;
    // A fade-in in progress turns into a fade-out from the same intensity.
    m_timer = m_timer / m_fade_in * m_fade_out;
    s_previous_level = engine_state().m_current_level;
    s_target_level = m_next_level;
    // The player is held for the fade: frozen, then made unhurtable by its life's transition
    // state; letting go of the vine puts it back in its default state.
    if (Player* player = event.m_other != nullptr ? event.m_other->get_component<Player>() : nullptr)
    {
        player->m_state = &Player::state_frozen;
        player->m_life.start_transition();
        player->end_vine();
    }
}

void LevelChange::on_logic_update(const LogicUpdate&)
{
    if (s_fading_in)
    {
        m_timer += delta_time;
        if (s_previous_level && m_next_level && s_previous_level->m_name == m_next_level->m_name)
        {
            // This door leads back where the player came from: the player arrives in front of it.
            s_previous_level = engine_state().m_current_level;
            Player* player = m_owner->m_scene->m_player;
            if (player != nullptr && player->m_owner != nullptr)
            {
                // The exit direction is the first child's forward axis, flattened; a door
                // without children uses its own.
                Object* front = m_owner->m_children.empty() ? m_owner : m_owner->m_children.front();
                glm::vec3 forward = front->get_world_z_axis();
                forward.y = 0.0f;
                const float length = glm::length(forward);
                forward = length > 0.0f ? forward / length : glm::vec3(0.0f);
                Object* hero = player->m_owner;
                hero->m_position = m_owner->get_world_position() + 3.0f * forward;
                hero->invalidate_transform();
                player->m_state = player->m_default_state;
                player->m_life.start_transition();
                if (Model* model = hero->get_component<Model>();
                    model != nullptr && !model->m_materials.empty())
                    model->m_materials.front().m_diffuse_color = glm::vec4(1.0f);
            }
        }
        set_fade_intensity(1.0f - m_timer / m_fade_in);
        if (m_timer >= m_fade_in)
        {
            set_fade_intensity(0.0f);
            s_fading_in = false;
        }
    }
    if (s_fading_out)
    {
        m_timer -= delta_time;
        set_fade_intensity((m_fade_out - m_timer) / m_fade_out);
        if (m_timer <= 0.0f && s_target_level)
        {
            queue_level_change(engine_state(), s_target_level);
            m_fade_in = 0.5f;
            m_fade_out = 0.5f;
            m_timer = 0.0f;
            begin_fade_in();
        }
    }
}
