/*
 * Slides an object between two local positions. The begin and end calls only set the direction and
 * start the slide, and the logic update then moves the object each frame until the end is reached.
 */
#include "game/components/translation_event.h"

#include "engine/platform/window.h"

#include <algorithm>
#include <cmath>

void TranslationEvent::begin_event()
{
    if (m_ghost)
        set_shapes_ghost(m_owner, true);
    m_activated = true;
    m_transitioning = true;
}

void TranslationEvent::end_event()
{
    if (m_ghost)
        set_shapes_ghost(m_owner, false);
    m_activated = false;
    m_transitioning = true;
}

void TranslationEvent::on_logic_update(const LogicUpdate&)
{
    if (!m_transitioning)
    {
        m_timer = 0.0f;
        return;
    }
    // 0 / 0 (a zero time on the first frame) counts as the start; x / 0 clamps to the end.
    float a = m_timer / m_transition_time;
    a = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    // clamp returns the bound itself, so this exact comparison succeeds once the timer reaches or
    // passes the transition time. The final position is still written below.
    if (a == 1.0f)
        m_transitioning = false;
    const glm::vec3 from = m_activated ? m_active_position : m_inactive_position;
    const glm::vec3 to = m_activated ? m_inactive_position : m_active_position;
    // With a time of 2 and a timer of 0.5, a is 0.25: a quarter of the way.
    m_owner->m_position = from + (to - from) * a;
    m_owner->invalidate_transform();
    m_timer += delta_time;
}
