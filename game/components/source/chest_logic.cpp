/*
 * Runs a chest through closed, opening and dropped, using m_opened, m_dropped, m_closing and one
 * timer. A sword hit opens it, and the logic update releases the drops once m_time_until_drop has
 * passed. A chest with m_infinite set then plays its animation backwards through close_step and
 * can be hit again; otherwise it stays open and drops nothing more.
 */
#include "game/components/chest_logic.h"

#include "engine/components/model.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/animation_cooldown.h"
#include "game/gameplay/ability_support.h"

#include <algorithm>

namespace
{
constexpr unsigned int closed_animation = 0;
constexpr unsigned int opening_animation = 1;
// Frames per second of the opening animation while an infinite chest closes (backwards) and
// after it has closed.
constexpr float closing_speed = 24.0f;

void set_idle_loop(Object* owner, bool looping)
{
    if (auto* cooldown = owner->get_component<AnimationCooldown>())
        cooldown->m_keep_looping = looping;
}
} // namespace

void ChestLogic::enter_scene()
{
    m_drops.m_owner = m_owner;
    if (Model* model = m_owner->get_component<Model>())
        model->play_animation(closed_animation, true);
}

void ChestLogic::on_collision_started(const OnCollisionStarted& event)
{
    // Both flags are tested so that hits during opening, waiting or closing do not restart the
    // sequence.
    if (m_opened || m_dropped || event.m_other_group != static_cast<int>(CollisionGroup::sword_attack))
        return;
    m_opened = true;
    play_effect_sound(m_effect);
    Model* model = m_owner->get_component<Model>();
    if (model != nullptr && !model->m_animations.empty())
    {
        model->play_animation(opening_animation, true);
        set_idle_loop(m_owner, false);
    }
}

void ChestLogic::on_logic_update(const LogicUpdate&)
{
    if (!m_opened)
        return;
    // A chest that has just closed waits for the next sword hit.
    if (m_dropped && m_infinite && close_step())
        return;
    m_timer += delta_time;
    if (!m_dropped && m_timer > m_time_until_drop)
    {
        m_drops.drop(m_force, m_force_y);
        play_effect_sound(m_effect);
        m_dropped = true;
    }
}

// Returns true only in the frame in which the chest is closed again. A chest without animations
// gets false each time and so stays open.
bool ChestLogic::close_step()
{
    Model* model = m_owner->get_component<Model>();
    if (model == nullptr || model->m_animations.empty())
        return false;
    // The selected index is capped at the last animation, so a stale selection cannot read past
    // the end.
    Animation& selected = model->m_animations[std::min<std::size_t>(model->m_selected_animation,
                                                                    model->m_animations.size() - 1)];
    if (!m_closing)
    {
        // A negative speed runs the animation back towards time 0, which the test below takes as
        // closed.
        selected.m_animation_speed = -closing_speed;
        m_closing = true;
    }
    if (model->m_animations.size() > opening_animation &&
        model->m_animations[opening_animation].m_time == 0.0f)
    {
        // The forward speed must be back before the next hit, or the opening would play in
        // reverse.
        selected.m_animation_speed = closing_speed;
        model->play_animation(closed_animation, true);
        set_idle_loop(m_owner, true);
        m_opened = false;
        m_dropped = false;
        m_closing = false;
        m_timer = 0.0f;
        return true;
    }
    return false;
}
