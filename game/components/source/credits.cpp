/*
 * Plays the credits one section at a time and, separately, runs a timed screen that leads to the
 * start level. In the credits, m_phase takes the lines of a section through flying in, resting and
 * flying out, while text_starts and text_ends hold one pair of points per line for all three
 * phases. Text is only queued as render requests, so it has to be queued again each frame. The
 * roll ends by asking for the start session, either after the last section or when the player
 * presses the exit button.
 */
#include "game/components/credits.h"

#include "engine/application/engine_loop.h"
#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/session.h"
#include "engine/platform/window.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/random.h"
#include "engine/utils/types.h"
#include "game/components/world_rules.h"
#include "game/core/credits_data.h"
#include "game/gameplay/render_request.h"

void Credits::initialize()
{
    reset(credit_source.size());
}

void Credits::enter_scene()
{
    reset(credit_source.size());
}

void Credits::reset(std::size_t section_count)
{
    // Starts on the last section because roll() steps forward before it shows anything: with 5
    // sections this is 4, and the step wraps round to 0.
    current_group = static_cast<int>(section_count) - 1;
    m_phase = 0;
    m_progress = 0.0f;
}

void Credits::on_logic_update(const LogicUpdate&)
{
    show_exit_prompt();
    roll(credit_source);
}

void Credits::queue_text(const glm::vec2& position, const std::string& text, const glm::vec2& size) const
{
    RenderRequest request;
    request.m_pos = position;
    request.m_sc = glm::vec2(0.0f, 0.0f);
    request.m_texture = m_texture;
    request.m_font = m_font;
    request.m_text = text;
    request.m_font_size = size;
    render_queue.push_back(request);
}

void Credits::show_exit_prompt()
{
    const char* prompt = "Press SPACE to exit";
    bool exit = false;
    // With a gamepad present only its button exits; the space key is not read.
    if (gamepad_present())
    {
        prompt = "Press (X) to exit";
        exit = pad_state(ControllerButton::x, PressType::triggered);
    }
    else
        exit = key_state(Key::space, PressType::triggered);
    if (exit)
        exit_credits();
    queue_text(glm::vec2(-0.8f, -0.8f), prompt, m_text_size * 0.5f);
}

void Credits::roll(const CreditSections& sections)
{
    if (sections.empty())
        return;
    const auto section_count = static_cast<int>(sections.size());
    // Phase 0 with no progress marks the start of a section, so phase 2 must set m_progress back
    // to 0 when it hands over.
    if (m_phase == 0 && m_progress == 0.0f)
    {
        // A new section: each line gets a random point on the right, top or left edge.
        text_starts.clear();
        text_ends.clear();
        current_group = current_group + 1 < section_count && current_group >= -1 ? current_group + 1 : 0;
        const std::size_t n = sections[static_cast<std::size_t>(current_group)].size();
        const float step = m_text_size.y * 0.1f;
        // Centres the block of lines near height 0: 4 lines with a text height of 1 give a step of
        // 0.1 and heights of 0.2, 0.1, 0 and -0.1.
        const float top = step * static_cast<float>(n) * 0.5f;
        for (std::size_t i = 0; i < n; ++i)
        {
            // Maps the random number onto the screen range from -1 to 1; half of random_max gives
            // 0.
            const float u = static_cast<float>(next_random()) / random_max * 2.0f - 1.0f;
            const int side = next_random() % 3;
            text_starts.push_back(side == 0   ? glm::vec2(1.0f, u)
                                  : side == 1 ? glm::vec2(u, 1.0f)
                                              : glm::vec2(-1.0f, u));
            text_ends.emplace_back(0.0f, top - static_cast<float>(i) * step);
        }
    }
    // The phases below index the section and both point lists together, so their sizes have to
    // agree first.
    if (current_group < 0 || current_group >= section_count ||
        sections[static_cast<std::size_t>(current_group)].size() != text_starts.size() ||
        text_ends.size() != text_starts.size())
    {
        // A roll whose section no longer matches its lines (the list changed under it) starts over.
        report_warning("Credits section out of step; the roll starts again");
        reset(sections.size());
        return;
    }
    const std::vector<std::string>& lines = sections[static_cast<std::size_t>(current_group)];
    switch (m_phase)
    {
    case 0:
        // Lines are drawn before the progress moves on, and progress above 1 is set back to 0 at
        // once, so no line is drawn past its end point. With m_max_time 2, half a second in, each
        // line has covered a quarter of its way.
        for (std::size_t i = 0; i < lines.size(); ++i)
            queue_text(text_starts[i] + m_progress * (text_ends[i] - text_starts[i]), lines[i], m_text_size);
        m_timer += delta_time;
        m_progress = m_timer / m_max_time;
        if (m_progress > 1.0f)
        {
            m_phase = 1;
            m_progress = 0.0f;
            m_timer = 0.0f;
        }
        break;
    case 1:
        // The lines rest at their end points until m_time_idle has passed.
        for (std::size_t i = 0; i < lines.size(); ++i)
            queue_text(text_ends[i], lines[i], m_text_size);
        m_timer += delta_time;
        if (m_timer > m_time_idle)
        {
            m_phase = 2;
            m_progress = 0.0f;
            m_timer = 0.0f;
        }
        break;
    case 2:
        // The same path as phase 0 in reverse, back to the edge each line came from.
        for (std::size_t i = 0; i < lines.size(); ++i)
            queue_text(text_ends[i] + m_progress * (text_starts[i] - text_ends[i]), lines[i], m_text_size);
        m_timer += delta_time;
        m_progress = m_timer / m_max_time;
        if (m_progress > 1.0f)
        {
            m_phase = 0;
            m_progress = 0.0f;
            m_timer = 0.0f;
            // The phase is already 0 here, so if the session cannot be requested the roll simply
            // goes on with the first section.
            if (current_group == section_count - 1)
                exit_credits();
        }
        break;
    default:
        report_warning("Shouldn't enter here");
        m_phase = 0;
        break;
    }
}

void Credits::exit_credits()
{
    static const std::string start_session = "Start.session_data";
    ResourceManager* manager = current_resource_manager();
    const ResourceHandler<SessionDataResource> session =
        manager != nullptr ? manager->get<SessionDataResource>(start_session)
                           : ResourceHandler<SessionDataResource>();
    if (!session)
    {
        // The credits stay on screen when the session is missing.
        report_error(start_session + " not loaded.");
        return;
    }
    request_session(engine_state(), session);
}

void RaveltoLogo::start()
{
    m_requested = false;
}

void RaveltoLogo::on_logic_update(const LogicUpdate&)
{
    m_elapsed += delta_time;
    // m_requested keeps the level change from being queued again in later frames.
    if (m_elapsed < m_max_timer || m_requested)
        return;
    static const std::string start_level = "level_start.level";
    ResourceManager* manager = current_resource_manager();
    const ResourceHandler<Level> level =
        manager != nullptr ? manager->get<Level>(start_level) : ResourceHandler<Level>();
    if (level)
    {
        // Acts after the frame; the next start of this scene asks again.
        queue_level_change(engine_state(), level);
        m_requested = true;
        return;
    }
    // A missing level is looked up again each frame, but m_reported limits the error to one
    // message.
    if (!m_reported)
    {
        report_error(start_level + " not loaded.");
        m_reported = true;
    }
}
