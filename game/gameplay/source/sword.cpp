/*
 * Runs a chain of sword attacks as a state machine. attack starts the first one from rest, or the
 * next one while chain_window is open; attacking times it and applies the hit-stop, then leads to
 * chain_window or, after the last attack, to recovering and back to rest. A swing turns the
 * player, pushes it when the stick is used and attaches a spawned sword object. start must run
 * first, as it stores the owner and creates the emitter. cancel ends the chain from whatever state
 * it is in and gives back what the swing holds.
 */
#include "game/gameplay/sword.h"

#include "engine/base/report.h"
#include "engine/components/model.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/push_pool.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/graphics/particle_system.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"
#include "game/gameplay/movement.h"

#include <glm/geometric.hpp>

#include <cmath>

void Attack::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_time, m_offset, m_f_offset, m_freeze_time, m_freeze_max_frames,
                     m_max_speed, m_deceleration, m_init_speed, m_sword, m_upgraded_sword, m_sound,
                     m_animation_multiplayer);
}

void Attack::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_time, m_offset, m_f_offset, m_freeze_time, m_freeze_max_frames,
                    m_max_speed, m_deceleration, m_init_speed, m_sword, m_upgraded_sword, m_sound,
                    m_animation_multiplayer);
}

std::string Attack::type_name() const
{
    return get_type_name<Attack>();
}

void Sword::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_attacks, m_chain_time, m_cooldown_time, m_upgraded_force,
                     m_swing_particles);
}

void Sword::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_attacks, m_chain_time, m_cooldown_time, m_upgraded_force,
                    m_swing_particles);
}

std::string Sword::type_name() const
{
    return get_type_name<Sword>();
}

namespace
{
constexpr float hit_stop_time_scale = 0.2f;
constexpr unsigned int swing_burst = 500;
constexpr float degrees_per_radian = 57.29578f;

// The yaw, in degrees, that the particle system's direction angles use for a forward axis.
float particle_yaw(const glm::vec3& forward)
{
    // The x axis is negated, so a forward of (1, 0, 0) gives -90 and (-1, 0, 0) gives 90.
    return std::atan2(-forward.x, forward.z) * degrees_per_radian;
}
} // namespace

void Sword::set_animation_numbers(bool with_bow)
{
    // Attacks use consecutive numbers from here: the attack at index 2 plays animation 7 with the
    // bow and 4 without it.
    m_first_attack_animation = with_bow ? 5 : 2;
    m_idle_animation = with_bow ? 9 : 8;
    m_run_animation = with_bow ? 11 : 10;
}

void Sword::start(Object* owner)
{
    m_owner = owner;
    m_model = owner->get_component<Model>();
    m_state = nullptr;
    set_animation_numbers(game_record().m_thorn_enabled);
    if (m_model != nullptr)
        for (std::size_t i = 0; i < m_attacks.size(); ++i)
        {
            // Attacks beyond the model's last animation are skipped. The multiplier works on the
            // speed already stored in the model, so a second start on the same model applies it
            // again.
            const std::size_t index = m_first_attack_animation + i;
            if (index < m_model->m_animations.size())
                m_model->m_animations[index].m_animation_speed *= m_attacks[i].m_animation_multiplayer;
        }
    // The texture and the emission rate are settled before the emitter is created from this
    // description.
    if (!m_swing_particles.m_texture)
    {
        if (ResourceManager* resources = current_resource_manager())
            m_swing_particles.m_texture = resources->get<Texture>("white.png");
    }
    // Only bursts: the emitter never emits on its own.
    m_swing_particles.m_emitter.emit_rate = 0;
    m_swing_emitter = create_emitter_for(*owner, glm::vec3(0.0f), m_swing_particles);
}

void Sword::attack(const glm::vec2& stick)
{
    // Stored even when no swing begins, because the upgraded attack at the end of the chain is
    // aimed with the latest stick.
    m_last_input = stick;
    // A sword without attacks has nothing to swing.
    if (m_attacks.empty())
        return;
    // Calls made while attacking or recovering are dropped, not queued. In the chain window the
    // index moves on, so three attacks run as 0, 1, 2, and a start from rest goes back to 0.
    if (m_state == nullptr)
        m_current_attack = 0;
    else if (m_state == &Sword::chain_window && m_current_attack + 1 < m_attacks.size())
        ++m_current_attack;
    else
        return;
    m_attack_timer = 0.0f;
    m_state = &Sword::attacking;
    begin_attack(stick);
    emit_swing();
}

// Picks the direction of the strike and, when the stick is used, also starts the lunge. That push
// begins at its full speed and is told to slow down at once, so it is a short shove. A stick of
// exactly zero keeps the current facing and pushes nothing.
glm::vec3 Sword::aim(const Attack& attack, const glm::vec2& stick)
{
    if (stick == glm::vec2(0.0f))
        return m_owner->get_world_z_axis();
    const glm::vec3 direction = stick_direction(*m_owner->m_scene, stick);
    PushPool& pushes = pushes_of(*m_owner);
    const PushHandle lunge =
        pushes.add_push(m_owner, direction, attack.m_max_speed, attack.m_deceleration, attack.m_max_speed);
    pushes.decelerate(lunge, attack.m_deceleration);
    return direction;
}

// m_offset is added in world axes and does not turn with the player, while m_f_offset scales the
// forward axis. At (1, 0, 2), facing (1, 0, 0), with an m_offset of (0, 1, 0) and an m_f_offset of
// 2, the result is (3, 1, 2).
glm::vec3 Sword::spawn_point(const Attack& attack) const
{
    return m_owner->get_world_position() + attack.m_offset + attack.m_f_offset * m_owner->get_world_z_axis();
}

void Sword::begin_attack(const glm::vec2& stick)
{
    Attack& attack = m_attacks[m_current_attack];
    // The counter lives in the stored attack, so it is reset for each swing; otherwise a repeated
    // attack would have no hit-stop left.
    attack.m_freeze_frames = 0;
    if (!attack.m_sword)
    {
        // The attack still runs its time, without collider, lunge, turn, sound or animation.
        report_warning("No attack selected");
        return;
    }
    const glm::vec3 direction = aim(attack, stick);
    // The turn comes before spawn_point, which reads the player's forward axis.
    turn_forward_onto(*m_owner, direction);
    const glm::vec3 spawn = spawn_point(attack);
    Object* made = instantiate_with(*m_owner->m_scene->m_object_manager, attack.m_sword,
                                    [&](Object* root)
                                    {
                                        root->m_position = spawn;
                                        root->invalidate_transform();
                                        turn_forward_onto(*root, direction);
                                    });
    if (made != nullptr)
    {
        m_attack_object = made;
        m_owner->attach_child(made);
    }
    play_effect_sound(attack.m_sound);
    const unsigned int animation = m_first_attack_animation + m_current_attack;
    if (m_model != nullptr)
    {
        // Rewinds the animation, which an earlier swing may have left part way through.
        if (animation < m_model->m_animations.size())
            m_model->m_animations[animation].m_time = 0.0f;
        m_model->play_animation(animation, true);
    }
    // Tells chain_window that an attack animation is showing and has yet to give way to the idle
    // one.
    m_attacking = true;
}

void Sword::emit_swing()
{
    // The second angle is moved back by half its variance: facing (0, 0, 1) with a variance of 60
    // gives -30.
    const glm::vec2 direction(90.0f, particle_yaw(m_owner->get_world_z_axis()) -
                                         0.5f * m_swing_particles.m_emitter.dir_variance.y);
    if (ParticleSystem* particles = system_holding(*m_owner, m_swing_emitter))
        particles->set_direction(m_swing_emitter, direction);
    burst_emitter_at(*m_owner, m_swing_emitter, m_owner->get_world_position(), swing_burst);
}

void Sword::attacking(float dt)
{
    TimeAndInput& time = time_and_input();
    // A paused game (time scale 0) is not woken up by the hit-stop.
    if (time.m_time_scale == 0.0f)
        return;
    Attack& attack = m_attacks[m_current_attack];
    // The hit-stop begins at a fraction of the attack: with m_time 0.5 and m_freeze_time 0.4, once
    // the timer has passed 0.2. It is counted in calls, not seconds, and returns before the timer
    // advances, so the attack stands still meanwhile.
    if (m_attack_timer > attack.m_freeze_time * attack.m_time &&
        attack.m_freeze_frames < attack.m_freeze_max_frames)
    {
        time.m_time_scale = hit_stop_time_scale;
        m_slowed = true;
        ++attack.m_freeze_frames;
        return;
    }
    // Only a hit-stop of this sword is undone, back to the normal time scale, so that a slow
    // motion of someone else is left alone.
    if (m_slowed)
    {
        time.m_time_scale = time.m_normal_time_scale;
        m_slowed = false;
    }
    m_attack_timer += dt;
    m_total_attacking_time += dt;
    if (!(m_attack_timer > attack.m_time))
        return;
    // The sword object goes when the attack's time is up, which leaves the pointer free for the
    // next attack in the chain.
    if (m_attack_object != nullptr)
    {
        m_attack_object->destroy();
        m_attack_object = nullptr;
    }
    const bool last = m_current_attack + 1 >= m_attacks.size();
    if (!last)
    {
        m_chain_timer = 0.0f;
        m_state = &Sword::chain_window;
        return;
    }
    if (!game_record().m_sword_upgrade)
    {
        m_cooldown_timer = 0.0f;
        m_state = &Sword::recovering;
        return;
    }
    // Until the total passes m_upgrade_delay the state stays attacking and this test is repeated
    // on each step. Leaving the state makes the launch happen once.
    if (m_total_attacking_time > m_upgrade_delay)
    {
        m_cooldown_timer = 0.0f;
        m_state = &Sword::recovering;
        launch_upgraded_attack(m_last_input);
    }
}

void Sword::chain_window(float dt)
{
    m_chain_timer += dt;
    // The animation can outlast the attack's time, so the idle loop waits for its end. m_attacking
    // keeps the loop from being started again on later steps.
    if (m_attacking && model_animation_finished(m_model, m_first_attack_animation + m_current_attack))
    {
        m_model->loop_animation(m_idle_animation, true);
        m_attacking = false;
    }
    if (m_chain_timer > m_chain_time)
        m_state = nullptr;
}

void Sword::recovering(float dt)
{
    m_cooldown_timer += dt;
    if (!(m_cooldown_timer > m_cooldown_time))
        return;
    // The player may have kept walking during the attack, so the speed of the walking push decides
    // between run and idle.
    show_idle_or_run(walk_speed() != 0.0f);
    m_attacking = false;
    m_state = nullptr;
}

void Sword::cancel()
{
    // Clearing the state alone is not enough: attacking would normally restore the time scale and
    // destroy the sword object, and it no longer runs.
    m_state = nullptr;
    // A dash out of a hit-stop frame gives the time scale back.
    if (m_slowed)
    {
        TimeAndInput& time = time_and_input();
        time.m_time_scale = time.m_normal_time_scale;
        m_slowed = false;
    }
    if (m_attack_object != nullptr)
    {
        m_attack_object->destroy();
        m_attack_object = nullptr;
    }
    show_idle_or_run(walk_speed() > 0.0f);
    m_attacking = false;
}

float Sword::walk_speed() const
{
    const Scene* scene = m_owner != nullptr ? m_owner->m_scene : nullptr;
    // The walking push belongs to Movement, which holds the handle. Without a movement or a scene
    // the player counts as standing.
    return m_walk != nullptr && scene != nullptr ? scene->m_push_pool.speed(m_walk->m_walk_push) : 0.0f;
}

void Sword::show_idle_or_run(bool running)
{
    if (m_model == nullptr)
        return;
    if (running)
        m_model->play_animation(m_run_animation, true);
    else
        m_model->loop_animation(m_idle_animation, true);
}

// Uses the last attack's settings, and aim may start another lunge. The spawned object is neither
// attached to the player nor kept in m_attack_object, so it moves on its own and cancel does not
// remove it.
void Sword::launch_upgraded_attack(const glm::vec2& stick)
{
    const Attack& attack = m_attacks.back();
    const glm::vec3 direction = aim(attack, stick);
    turn_forward_onto(*m_owner, direction);
    if (!attack.m_upgraded_sword)
    {
        report_warning("No upgraded attack selected");
        return;
    }
    const glm::vec3 spawn = spawn_point(attack);
    const float force = m_upgraded_force;
    instantiate_with(*m_owner->m_scene->m_object_manager, attack.m_upgraded_sword,
                     [&](Object* root)
                     {
                         root->m_position = spawn;
                         root->invalidate_transform();
                         turn_forward_onto(*root, direction);
                         const glm::vec3 forward = root->get_world_z_axis();
                         // The force is added to the velocity the body already has, along the
                         // object's forward axis after it was turned.
                         if (auto* body = root->get_component<Rigidbody>())
                             body->m_velocity += force * forward;
                         if (auto* emitter = root->get_component<ParticleEmitter>())
                             emitter->m_emitter.m_emitter.dir = {
                                 90.0f,
                                 particle_yaw(forward) - 0.5f * emitter->m_emitter.m_emitter.dir_variance.y};
                     });
}
