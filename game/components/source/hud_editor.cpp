/*
 * Draws the heads-up display: icons and counts for potions, tokens and arrows, and a row of hearts
 * for the player's hit points. Each update compares the game record and the hit points with the
 * values seen last, starts animations for the differences, advances them and pushes a render
 * request for each drawn element. Even entries of m_hud_items are pulsing icons and odd ones are
 * counts, in the order potion, token, arrow. Without a player nothing is updated or drawn.
 */
#include "game/components/hud_editor.h"

#include "engine/base/report.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "game/components/player.h"
#include "game/core/game.h"
#include "game/gameplay/render_request.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace
{
// Starts a pulse when the value changed since the last frame: it grows from its current peak to
// a peak raised by step x the icon's size (never above the largest peak), which it keeps.
void follow_value(HUD_editor::Pulse& pulse, unsigned value, float step, const glm::vec2& icon_scale)
{
    pulse.m_previous = pulse.m_current;
    pulse.m_current = static_cast<int>(value);
    if (pulse.m_previous == pulse.m_current)
        return;
    pulse.m_grow_start = pulse.m_peak;
    pulse.m_growing = true;
    // advance tests growth before shrinking, so a change during a shrink takes over at once; the
    // zeroed timer lets the next shrink run its full time.
    pulse.m_shrink_timer = 0.0f;
    // With an icon at rest at size 100 and a step of 0.1, successive changes raise the peak to
    // 110, 120 and on to 150, the limit set by start_pulse.
    pulse.m_peak += step * icon_scale;
    if (pulse.m_peak.x >= pulse.m_largest_peak.x)
        pulse.m_peak = pulse.m_largest_peak;
}

// The icon's size this frame.
glm::vec2 advance(HUD_editor::Pulse& pulse, const glm::vec2& scale)
{
    if (pulse.m_growing)
    {
        pulse.m_grow_timer += delta_time;
        if (pulse.m_grow_timer >= pulse.m_grow_time)
        {
            pulse.m_growing = false;
            pulse.m_shrinking = true;
            pulse.m_grow_timer = 0.0f;
            return pulse.m_peak;
        }
        // Growth is linear: from 100 to 110, half the grow time gives 105.
        return pulse.m_grow_start +
               (pulse.m_peak - pulse.m_grow_start) * (pulse.m_grow_timer / pulse.m_grow_time);
    }
    if (pulse.m_shrinking)
    {
        pulse.m_shrink_timer += delta_time;
        if (pulse.m_shrink_timer >= pulse.m_shrink_time)
        {
            pulse.m_shrinking = false;
            pulse.m_shrink_timer = 0.0f;
            pulse.m_grow_timer = 0.0f;
            return pulse.m_base;
        }
        return pulse.m_peak + (pulse.m_base - pulse.m_peak) * (pulse.m_shrink_timer / pulse.m_shrink_time);
    }
    return scale;
}

// The count shown climbs one unit per frame towards the value and drops to it at once.
std::string climb(unsigned& shown, unsigned value)
{
    // Shown 3 with value 5 gives x4 and then x5; shown 5 with value 2 gives x2 at once.
    if (shown < value)
        ++shown;
    else if (shown > value)
        shown = value;
    std::string text = "x";
    text += std::to_string(shown);
    return text;
}

void start_pulse(HUD_editor::Pulse& pulse, const glm::vec2& scale, unsigned value)
{
    // Previous and current start equal, so the first follow_value does not take the opening value
    // for a change and pulse.
    pulse.m_previous = pulse.m_current = static_cast<int>(value);
    pulse.m_base = pulse.m_peak = scale;
    pulse.m_largest_peak = 1.5f * scale;
}
} // namespace

void HUD_editor::on_logic_update(const LogicUpdate&)
{
    update_hud();
}

void HUD_editor::on_logic_update_editor(const LogicUpdateEditor&)
{
    update_hud();
}

void HUD_editor::enter_scene()
{
    if (ResourceManager* manager = current_resource_manager())
    {
        m_token_font = manager->get<Font>("Curse Casual.ttf");
        m_heart_image = manager->get<Texture>("heart.png");
    }
    const Game& game = game_record();
    start_pulse(m_token_pulse, m_hud_items[2].m_scale, game.m_tokens);
    start_pulse(m_potion_pulse, m_hud_items[0].m_scale, game.m_potions);
    start_pulse(m_arrow_pulse, m_hud_items[4].m_scale, game.m_ammo);
    m_shown_tokens = game.m_tokens;
    m_shown_potions = game.m_potions;
    m_shown_arrows = game.m_ammo;
    // The first heart's size at entry becomes the full size for all of them, so it has to be read
    // before an animation changes it.
    m_full_heart_scale = m_hearts[0].m_scale;
    // Starting from 5 means that a player first seen with 3 hit points makes the hearts at index 4
    // and 3 shrink, unless a rebuild is pending.
    m_previous_hit_points = m_current_hit_points = 5;
}

void HUD_editor::end()
{
    // This is only a request: the next update that finds a player brings the HUD to the current
    // values without animating the difference.
    m_rebuild = true;
}

// On false, hit_points is left untouched and the caller skips the whole update.
bool HUD_editor::read_hit_points(int& hit_points)
{
    const Player* player = m_owner->m_scene != nullptr ? m_owner->m_scene->m_player : nullptr;
    if (player == nullptr)
    {
        // Reported once, not every frame, until a player appears.
        if (!m_reported_no_player)
            report_error("There was no player");
        m_reported_no_player = true;
        return false;
    }
    m_reported_no_player = false;
    hit_points = player->m_life.m_hp;
    return true;
}

void HUD_editor::rebuild(int hit_points)
{
    // The HUD has five hearts; more hit points than that show five.
    const int shown = std::clamp(hit_points, 0, static_cast<int>(m_hearts.size()));
    // m_draw is switched on here but not off: hearts above the count get a zero scale instead,
    // which leaves them able to grow back.
    for (int j = 0; j < shown; ++j)
        m_hearts[j].m_draw = true;
    for (int j = 0; j < static_cast<int>(m_hearts.size()); ++j)
        m_hearts[j].m_scale = j < shown ? m_full_heart_scale : glm::vec2(0.0f);
    m_rebuild = false;
    const Game& game = game_record();
    m_shown_tokens = game.m_tokens;
    m_shown_arrows = game.m_ammo;
    m_shown_potions = game.m_potions;
    m_token_pulse.m_previous = m_token_pulse.m_current = static_cast<int>(game.m_tokens);
    m_arrow_pulse.m_previous = m_arrow_pulse.m_current = static_cast<int>(game.m_ammo);
    m_potion_pulse.m_previous = m_potion_pulse.m_current = static_cast<int>(game.m_potions);
    m_previous_hit_points = m_current_hit_points = hit_points;
}

// Starts one animation for each heart gained or lost since the last update. Falling from 5 to 3
// takes index 4 and then 3; rising from 3 to 5 takes 3 and then 4.
void HUD_editor::start_heart_changes()
{
    const int difference = std::abs(m_current_hit_points - m_previous_hit_points);
    const bool lost = m_current_hit_points < m_previous_hit_points;
    for (int i = 0; i < difference; ++i)
    {
        const int index = lost ? m_previous_hit_points - 1 - i : m_previous_hit_points + i;
        // Hit points above five have no heart: going from 7 to 4, indexes 6 and 5 are skipped and
        // 4 shrinks.
        if (index < 0 || index >= static_cast<int>(m_hearts.size()))
            continue;
        HeartAnimation& heart = m_heart_animations[index];
        const float fraction =
            m_full_heart_scale.x != 0.0f ? m_hearts[index].m_scale.x / m_full_heart_scale.x : 0.0f;
        if (lost)
        {
            heart.m_shrinking = true;
            // A heart caught while growing turns round from its present size: at 40 percent of
            // full size it shrinks in 40 percent of the shrink time, which keeps the speed the
            // same.
            if (heart.m_growing)
            {
                heart.m_growing = false;
                heart.m_start = m_hearts[index].m_scale;
                heart.m_override_time = fraction * heart.m_shrink_time;
                heart.m_timer = 0.0f;
            }
        }
        else
        {
            heart.m_growing = true;
            if (heart.m_shrinking)
            {
                heart.m_shrinking = false;
                heart.m_start = m_hearts[index].m_scale;
                heart.m_override_time = fraction * heart.m_grow_time;
                heart.m_timer = 0.0f;
            }
        }
    }
}

void HUD_editor::draw_items()
{
    const Game& game = game_record();
    // The last two entries, the arrow icon and its count, are left out unless m_thorn_enabled is
    // set.
    const std::size_t count = game.m_thorn_enabled ? 6 : 4;
    Pulse* pulses[3] = {&m_potion_pulse, &m_token_pulse, &m_arrow_pulse};
    unsigned* shown[3] = {&m_shown_potions, &m_shown_tokens, &m_shown_arrows};
    const unsigned values[3] = {game.m_potions, game.m_tokens, game.m_ammo};
    for (std::size_t i = 0; i < count; ++i)
    {
        HUD_UI& item = m_hud_items[i];
        if (!item.m_draw)
            continue;
        // Halving the index pairs an icon with its count: items 2 and 3 both use slot 1, the
        // tokens.
        if (i % 2 == 0)
            item.m_scale = advance(*pulses[i / 2], item.m_scale);
        else
            item.m_text = climb(*shown[i / 2], values[i / 2]);
        RenderRequest request;
        request.m_pos = item.m_position;
        request.m_sc = item.m_scale;
        request.m_rot = item.m_rotation;
        // An item with a text is drawn as text only.
        request.m_color = item.m_text.empty() ? item.m_color_texture : Color{1.0f, 1.0f, 1.0f, 0.0f};
        request.m_font_c = item.m_color_font;
        request.m_text = item.m_text;
        request.m_texture = item.m_texture;
        request.m_font = m_token_font;
        request.m_font_size = item.m_font_size;
        request.m_layer = 0;
        render_queue.push_back(request);
    }
}

void HUD_editor::draw_hearts()
{
    for (std::size_t j = 0; j < m_hearts.size(); ++j)
    {
        HUD_UI& heart = m_hearts[j];
        if (!heart.m_draw)
            continue;
        HeartAnimation& animation = m_heart_animations[j];
        // A nonzero override time marks an animation that reversed another one; it starts from
        // m_start instead of from full size or zero.
        const bool overridden = animation.m_override_time != 0.0f;
        if (animation.m_shrinking)
        {
            animation.m_timer += delta_time;
            const float time = overridden ? animation.m_override_time : animation.m_shrink_time;
            const glm::vec2 from = overridden ? animation.m_start : m_full_heart_scale;
            heart.m_scale = from * (1.0f - animation.m_timer / time);
            if (animation.m_timer >= time)
            {
                // The timer can pass the end, which would give a negative size, so the last size
                // is set exactly. The fresh HeartAnimation clears the flags, the timer and the
                // override together.
                heart.m_scale = glm::vec2(0.0f);
                animation = HeartAnimation{};
            }
        }
        else if (animation.m_growing)
        {
            animation.m_timer += delta_time;
            const float time = overridden ? animation.m_override_time : animation.m_grow_time;
            heart.m_scale = overridden ? animation.m_start + (m_full_heart_scale - animation.m_start) *
                                                                 (animation.m_timer / time)
                                       : m_full_heart_scale * (animation.m_timer / time);
            if (animation.m_timer >= time)
            {
                heart.m_scale = m_full_heart_scale;
                animation = HeartAnimation{};
            }
        }
        RenderRequest request;
        request.m_pos = heart.m_position;
        request.m_sc = heart.m_scale;
        request.m_rot = heart.m_rotation;
        request.m_color = heart.m_color_texture;
        request.m_font_c = heart.m_color_font;
        request.m_texture = m_heart_image;
        request.m_font = m_token_font;
        request.m_font_size = glm::vec2(1.0f);
        request.m_layer = 0;
        render_queue.push_back(request);
    }
}

void HUD_editor::update_hud()
{
    int hit_points = 0;
    if (!read_hit_points(hit_points))
        return;
    // Rebuilding comes first: it makes the stored values equal to the current ones, so the
    // comparisons below find nothing to animate.
    if (m_rebuild)
        rebuild(hit_points);
    m_previous_hit_points = m_current_hit_points;
    m_current_hit_points = hit_points;
    start_heart_changes();

    const Game& game = game_record();
    follow_value(m_token_pulse, game.m_tokens, 0.1f, m_hud_items[2].m_scale);
    follow_value(m_potion_pulse, game.m_potions, 0.3f, m_hud_items[0].m_scale);
    if (game.m_thorn_enabled)
        follow_value(m_arrow_pulse, game.m_ammo, 0.2f, m_hud_items[4].m_scale);
    // Drawing follows the comparisons, so a change seen in this update already affects the
    // requests it pushes.
    draw_items();
    draw_hearts();
}
