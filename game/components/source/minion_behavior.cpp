#include "game/components/minion_behavior.h"

#include "engine/components/model.h"
#include "engine/core/push_pool.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"
#include "game/components/player.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// The angle, signed like the turn from g towards u about Y, that a turn of rate covers: the
// further u lies from g, the faster the turn (the cosine is clamped, so rounding never gives a
// root of a negative number).
float turn_angle(const glm::vec3& u, const glm::vec3& g, float rate)
{
    const float c = std::clamp(glm::dot(u, g), -1.0f, 1.0f);
    const float angle = std::sqrt(1.0f - c) * rate;
    return u.x * g.z - u.z * g.x < 0.0f ? -angle : angle;
}

// g turned about the Y axis by angle, flattened onto the ground.
glm::vec3 turned(const glm::vec3& g, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {g.x * c + g.z * s, 0.0f, g.z * c - g.x * s};
}

// The unit vector from from to to; zero when they meet.
glm::vec3 towards(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : glm::vec3(0.0f);
}
} // namespace

void MinionBehavior::enter_scene()
{
    m_home = m_owner->get_world_position();
    pick_patrol_target();
    m_timer = 0.0f;
    m_player_object = find_player();
    // Asleep: the first animation waits at its start.
    if (Model* model = m_owner->get_component<Model>())
    {
        model->play_animation(0, true);
        if (Animation* animation = selected_animation(*model))
            animation->m_paused = true;
    }
    m_push_active = false;
    m_chasing = false;
    m_attacking = false;
    m_attack_timer = 0.0f;
}

void MinionBehavior::leave_scene()
{
    if (m_push_active)
        release_push();
    m_push = PushHandle();
}

Object* MinionBehavior::find_player() const
{
    const Player* player = m_owner->m_scene != nullptr ? m_owner->m_scene->m_player : nullptr;
    return player != nullptr ? player->m_owner : nullptr;
}

Animation* MinionBehavior::selected_animation(Model& model)
{
    return model.m_selected_animation < model.m_animations.size()
               ? &model.m_animations[model.m_selected_animation]
               : nullptr;
}

Animation* MinionBehavior::walk_animation() const
{
    Model* model = m_owner->get_component<Model>();
    return model != nullptr && model->m_animations.size() > 1 ? &model->m_animations[1] : nullptr;
}

void MinionBehavior::release_push()
{
    PushPool& pool = m_owner->m_scene->m_push_pool;
    if (pool.is_valid(m_push))
        m_push = pool.remove_push(m_push);
    m_push = PushHandle();
}

void MinionBehavior::on_logic_update(const LogicUpdate&)
{
    // Taken from the scene every frame, so a player that left it is never read.
    m_player_object = find_player();
    Model* model = m_owner->get_component<Model>();
    if (!m_started)
    {
        if (m_timer < 2.0f)
        {
            m_timer += delta_time;
            return;
        }
        if (model != nullptr)
            if (Animation* animation = selected_animation(*model))
                animation->m_paused = false;
        m_started = true;
        m_timer = 0.0f;
    }
    if (!m_moving)
    {
        // Wakes up once the first animation has played out, then walks.
        if (model != nullptr)
        {
            const Animation* animation = selected_animation(*model);
            if (animation != nullptr && !animation->m_finished)
                return;
            model->loop_animation(1, true);
        }
        m_moving = true;
        m_push_active = true;
        m_push = m_owner->m_scene->m_push_pool.add_push(m_owner, m_owner->get_world_z_axis(), m_patrol_speed,
                                                        m_accelleration, 0.0f);
        return;
    }
    sense();
    if (m_attacking)
        attack();
    else if (m_chasing && glm::length(m_target - m_owner->get_world_position()) < m_atk_range &&
             m_timer > m_cooldown)
        attack();
    else
    {
        m_timer += delta_time;
        steer();
    }
}

void MinionBehavior::sense()
{
    const glm::vec3 position = m_owner->get_world_position();
    if (m_player_object != nullptr)
    {
        const glm::vec3 player = m_player_object->get_world_position();
        const glm::vec3 d = player - position;
        const float distance = glm::length(d);
        if (distance < m_min_range || (distance < m_range && glm::dot(d, m_owner->get_world_z_axis()) > 0.0f))
        {
            m_target = player;
            m_chasing = true;
            return;
        }
    }
    // Lost sight of the player, or close to the patrol target: a new one.
    if (m_chasing || glm::length(m_target - position) < 3.0f)
        pick_patrol_target();
    m_chasing = false;
}

void MinionBehavior::pick_patrol_target()
{
    // The angle is drawn in 0..359 and used as radians, as the patrol was tuned.
    const float theta = static_cast<float>(next_random()) / random_max * 359.0f;
    const float r = random_float(std::min(m_patrol_area, 0.0f), std::max(m_patrol_area, 0.0f));
    m_target = m_home + glm::vec3(r * std::cos(theta), 0.0f, r * std::sin(theta));
}

void MinionBehavior::steer()
{
    const float speed = m_chasing ? m_chase_speed : m_patrol_speed;
    Animation* walk = walk_animation();
    if (m_attack_timer > 0.0f)
    {
        // Recovering after a dash: the walk slows down.
        if (walk != nullptr)
            walk->m_animation_speed *= 0.985f;
        m_attack_timer -= delta_time;
        return;
    }
    PushPool& pool = m_owner->m_scene->m_push_pool;
    const PushRecord* push = m_push_active ? pool.find(m_push) : nullptr;
    glm::vec3 g =
        m_push_active ? (push != nullptr ? push->m_direction : glm::vec3(0.0f)) : m_owner->get_world_z_axis();
    const glm::vec3 position = m_owner->get_world_position();
    if (glm::length(m_target - position) < 0.5f)
    {
        if (m_push_active)
            release_push();
        m_push_active = false;
        return;
    }
    const glm::vec3 u = towards(position, m_target);
    if (std::abs(glm::dot(u, g) - 1.0f) >= 0.005f)
    {
        if (push != nullptr)
        {
            g = turned(g, turn_angle(u, g, delta_time * m_max_turn));
            pool.set_direction(m_push.m_index, g);
            if (push->m_target_speed != speed)
            {
                pool.set_target_speed(m_push, speed);
                if (walk != nullptr)
                    walk->m_animation_speed = speed * 24.0f;
            }
        }
        else
            m_push = pool.add_push(m_owner, m_owner->get_world_z_axis(), speed, m_accelleration, 0.0f);
        m_push_active = true;
    }
    if (glm::length(g) > 0.0f)
        m_owner->look_at_local(m_owner->m_position + g, glm::vec3(0.0f, 1.0f, 0.0f));
}

void MinionBehavior::attack()
{
    Animation* walk = walk_animation();
    if (m_attack_timer > 0.0f && !m_attacking)
    {
        // Recovering from the previous dash.
        if (walk != nullptr)
            walk->m_animation_speed *= 0.985f;
        m_attack_timer -= delta_time;
        if (m_attack_timer <= 0.0f)
            m_timer = 0.0f;
        return;
    }
    PushPool& pool = m_owner->m_scene->m_push_pool;
    if (!m_attacking)
    {
        // The charge begins: it stops and aims.
        if (m_push_active)
            release_push();
        if (walk != nullptr)
            walk->m_animation_speed = 0.0f;
        m_attack_timer = 0.001f;
        m_attacking = true;
        m_push_active = false;
    }
    m_attack_timer += delta_time;
    const glm::vec3 f = m_owner->get_world_z_axis();
    if (m_attack_timer < m_charge_time)
    {
        // Aiming turns faster early in the charge.
        const glm::vec3 u = towards(m_owner->get_world_position(), m_target);
        const float rate = (2.0f * m_charge_time / m_attack_timer) * m_max_turn * delta_time;
        const glm::vec3 aim = turned(f, turn_angle(u, f, rate));
        m_owner->look_at_local(m_owner->m_position + glm::vec3(aim.x, f.y, aim.z),
                               glm::vec3(0.0f, 1.0f, 0.0f));
        return;
    }
    if (!m_push_active)
    {
        m_push = pool.add_push(m_owner, f, m_dash_speed, 45.0f, 0.0f);
        if (walk != nullptr)
            walk->m_animation_speed = 144.0f;
        m_push_active = true;
    }
    if (m_attack_timer > m_charge_time + 0.3f)
    {
        // The dash brakes and the minion recovers for 1.25 s.
        m_push = pool.is_valid(m_push) ? pool.decelerate(m_push, m_accelleration * 5.0f) : PushHandle();
        m_push_active = false;
        m_attacking = false;
        m_attack_timer = 1.25f;
    }
}
