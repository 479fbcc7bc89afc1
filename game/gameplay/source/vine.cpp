/*
 * Drives a grappling vine as a small state machine whose current step is held in m_state, null
 * when idle. A shot advances the tip by raycasts until it hits, then two pushes carry the owner
 * towards the hit point: one along the vine, one sideways for steering. Arrival, a blocking
 * contact or a release leads to a cooldown, after which m_state is null again. start must run
 * first, since the other steps use the owner it stores. The vine's visibility, gravity and hitbox
 * are switched on along the way, so the ending paths have to undo them.
 */
#include "game/gameplay/vine.h"

#include "engine/base/contact.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/graphics/debug_draw.h"
#include "engine/physics/collider_mesh.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "engine/utils/types.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

// Only the tuning values are saved; the state, timers and push handles are not. The list matches
// the one in from_json, and a new saved member belongs in both.
void Vine::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_shoot_speed, m_max_distance, m_travel_speed_max, m_travel_speed_start,
                     m_travel_acc, m_travel_dec, m_speed_inf_min, m_speed_inf_max, m_speed_inf_speed_max,
                     m_speed_inf_acc, m_cooldown_time, m_toggle_input, m_vine_hitbox, m_cancel_gravity,
                     m_animation_loop_frame, m_vine_particles);
}

void Vine::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_shoot_speed, m_max_distance, m_travel_speed_max, m_travel_speed_start,
                    m_travel_acc, m_travel_dec, m_speed_inf_min, m_speed_inf_max, m_speed_inf_speed_max,
                    m_speed_inf_acc, m_cooldown_time, m_toggle_input, m_vine_hitbox, m_cancel_gravity,
                    m_animation_loop_frame, m_vine_particles);
}

std::string Vine::type_name() const
{
    return get_type_name<Vine>();
}

namespace
{
// The colour of the travelling vine's debug line (green).
constexpr glm::vec4 vine_line_colour{0.0f, 0.50196f, 0.0f, 1.0f};
// Particles the flying vine bursts at the player each frame.
constexpr unsigned int flight_burst = 10;

Graphics& renderer()
{
    return engine_state().m_graphics;
}
} // namespace

void Vine::start(Object* owner)
{
    m_owner = owner;
    m_collider = owner->get_component<Collider>();
    m_model = owner->get_component<Model>();
    m_state = nullptr;
    // The fallback texture has to be in place before the emitter is created from m_vine_particles
    // below.
    if (!m_vine_particles.m_texture)
    {
        if (ResourceManager* resources = current_resource_manager())
            m_vine_particles.m_texture = resources->get<Texture>("default.png");
    }
    m_emitter = create_emitter_for(*owner, owner->get_world_position(), m_vine_particles);
    const Game& game = game_record();
    set_animation_numbers(game.m_thorn_enabled);
    m_first_pass = true;
    // The upgrade overrides the tuning read from JSON, so saved values for these five members have
    // no effect while it is owned.
    if (game.m_vine_upgrade)
    {
        m_max_distance = 30.0f;
        m_shoot_speed = 200.0f;
        m_travel_speed_max = 15.0f;
        m_travel_speed_start = 5.0f;
        m_travel_acc = 40.0f;
    }
}

void Vine::set_animation_numbers(bool with_bow)
{
    m_travel_animation = with_bow ? 14 : 13;
    m_idle_animation = with_bow ? 9 : 8;
}

void Vine::shoot(const glm::vec2& facing)
{
    // Any running state blocks a new shot, the cooldown included.
    if (m_state != nullptr)
        return;
    const glm::vec3 flat(facing.x, 0.0f, facing.y);
    // A facing with no horizontal part has no direction to shoot in.
    if (glm::length(flat) == 0.0f)
        return;
    const glm::vec3 position = m_owner->get_world_position();
    m_step_length = 0.0f;
    // The tip starts at height 0.5 whatever the owner's height, and as m_direction is horizontal
    // it stays there for the whole flight.
    m_tip = {position.x, 0.5f, position.z};
    m_direction = glm::normalize(flat);
    m_state = &Vine::shooting;
    m_owner->look_at(position - m_direction, glm::vec3(0.0f, 1.0f, 0.0f));
    renderer().m_vine_active = true;
}

void Vine::shooting(float dt)
{
    // The ray is exactly as long as this frame's advance, so successive rays join end to end and a
    // fast tip skips nothing. At speed 200 and a dt of 1/60 each ray covers about 3.33 units.
    m_step_length = dt * m_shoot_speed;
    const glm::vec3 position = m_owner->get_world_position();
    Graphics& graphics = renderer();
    graphics.m_vine_start = position;
    graphics.m_vine_end = m_tip + m_direction * m_step_length;

    const Object* owner = m_owner;
    bool draw = true;
    // The ray ignores the owner, which it starts inside or near, and enemy walls, so the vine
    // passes through both.
    const RayHit hit = engine_state().m_physics.raycast(
        *m_owner->m_scene, Ray{m_tip, m_direction, m_step_length}, draw,
        [owner](const Object* object) { return object != owner; },
        [](const Collider_Mesh* shape)
        { return effective_group(shape) != static_cast<int>(CollisionGroup::enemy_wall); },
        false);
    if (!hit.m_hit)
    {
        m_tip += m_direction * m_step_length;
        // The range is measured from the owner's present position, not from where the shot began,
        // and is tested after the advance, so the tip can overshoot by up to one step.
        if (glm::length(m_tip - position) >= m_max_distance)
            m_state = nullptr; // missed: the vine stays drawn until the player lets go
        else
            burst_emitter_at(*m_owner, m_emitter, position, flight_burst);
        return;
    }

    m_state = &Vine::travelling;
    if (m_cancel_gravity)
        set_gravity(false);
    m_target = hit.m_point;
    PushPool& pushes = pushes_of(*m_owner);
    m_pull = pushes.add_push(m_owner, m_direction, m_travel_speed_max, m_travel_acc, m_travel_speed_start);
    // Starts with zero speed and zero target, so it adds nothing until travelling sees a steer
    // input.
    m_side_push = pushes.add_push(m_owner, m_direction, 0.0f, m_speed_inf_acc, 0.0f);
    if (game_record().m_vine_upgrade && m_vine_hitbox)
    {
        m_hitbox = instantiate(*m_owner->m_scene->m_object_manager, m_vine_hitbox);
        if (m_hitbox != nullptr)
        {
            m_hitbox->m_position = position;
            m_hitbox->invalidate_transform();
            m_owner->attach_child(m_hitbox);
        }
    }
    // Point 0 is the fixed hold and point 1 the owner; travelling rewrites only the second.
    m_points = {m_target, position};
    if (m_model != nullptr)
        m_model->play_animation(m_travel_animation, true);
    graphics.m_vine_end = hit.m_point;
}

void Vine::travelling(float)
{
    const glm::vec3 position = m_owner->get_world_position();
    const glm::vec3 to_target = m_target - position;
    // Standing on the hold point itself leaves no direction to pull in: the travel is over.
    if (glm::length(to_target) == 0.0f)
    {
        end_travel();
        return;
    }
    const glm::vec3 n = glm::normalize(to_target);
    PushPool& pushes = pushes_of(*m_owner);
    // Steering moves the owner off the original line, so the pull is aimed at the hold again each
    // step.
    pushes.set_direction(m_pull.m_index, n);

    m_points.resize(2);
    m_points[1] = position;
    if (window_open())
    {
        DebugLineMesh line;
        renderer().m_debug_lines.push_back(make_debug_lines(line, m_points, vine_line_colour, debug_lines));
    }
    renderer().m_vine_start = position;

    // The travel animation plays forward, then backwards, then forward again from
    // m_animation_loop_frame on.
    if (m_model != nullptr && m_travel_animation < m_model->m_animations.size())
    {
        Animation& travel = m_model->m_animations[m_travel_animation];
        // After the first full pass, a backward run that drops below the loop frame turns forward
        // again, so the animation swings between that frame and its end.
        if (!m_first_pass && travel.m_animation_speed < 0.0f &&
            travel.m_time < static_cast<float>(m_animation_loop_frame))
            travel.m_animation_speed *= -1.0f;
        const std::size_t current = m_model->m_selected_animation;
        if (current < m_model->m_animations.size() && m_model->m_animations[current].m_finished)
        {
            m_first_pass = false;
            // Clearing the flag lets one finish reverse the speed once: 1 becomes -1 here, and the
            // test above later makes it 1 again.
            travel.m_finished = false;
            travel.m_animation_speed *= -1.0f;
        }
    }

    if (m_steer == glm::vec3(0.0f))
    {
        pushes.set_target_speed(m_pull, m_travel_speed_max);
        pushes.set_target_speed(m_side_push, 0.0f);
    }
    else
    {
        const glm::vec3 turned = turned_by_camera_yaw(*m_owner->m_scene, m_steer);
        const float along = glm::dot(turned, n);
        // Maps along from -1..1 onto m_speed_inf_min..m_speed_inf_max and adds it to the top
        // speed. With a top speed of 15 and limits -5 and 5, steering at the hold gives 20, across
        // it 15 and away from it 10.
        pushes.set_target_speed(m_pull, m_travel_speed_max + m_speed_inf_min +
                                            (along + 1.0f) * 0.5f * (m_speed_inf_max - m_speed_inf_min));
        const glm::vec3 side = turned_about_y(n, glm::quarter_pi<float>());
        pushes.set_target_speed(m_side_push, glm::dot(side, m_steer) * m_speed_inf_speed_max);
        pushes.set_direction(m_side_push.m_index, side);
    }

    if (m_collider == nullptr)
        return;
    for (const auto& [shape, entry] : m_collider->m_contacts)
    {
        // Contacts that are already over and ghost shapes must not stop the flight.
        if (entry.m_state == ended_last_step || shape->m_ghost)
            continue;
        const int group = effective_group(shape);
        if (group == static_cast<int>(CollisionGroup::basic) ||
            group == static_cast<int>(CollisionGroup::enemy_wall))
            continue;
        // Returning at once means end_travel runs once even when several shapes are touched.
        end_travel();
        return;
    }
}

// Stops the flight dead by removing both pushes, whereas release lets them slow down.
void Vine::end_travel()
{
    if (m_hitbox != nullptr)
    {
        m_hitbox->destroy();
        m_hitbox = nullptr;
    }
    PushPool& pushes = pushes_of(*m_owner);
    if (pushes.is_valid(m_pull))
        m_pull = pushes.remove_push(m_pull);
    if (pushes.is_valid(m_side_push))
        m_side_push = pushes.remove_push(m_side_push);
    m_cooldown_timer = 0.0f;
    m_state = &Vine::cooldown;
    if (m_model != nullptr)
        m_model->loop_animation(m_idle_animation, true);
    renderer().m_vine_active = false;
    if (m_cancel_gravity)
        set_gravity(true);
}

void Vine::cooldown(float dt)
{
    m_cooldown_timer += dt;
    // With a cooldown time of 0 the first step already returns to idle.
    if (m_cooldown_timer >= m_cooldown_time)
        m_state = nullptr;
}

void Vine::withdraw()
{
    if (m_state == nullptr)
        return;
    release();
    // Replaces the cooldown that release has just set, so a new shot is possible immediately.
    m_state = nullptr;
}

// Has no state check, so it also hides a vine left drawn after a miss, and it starts the cooldown
// from any state.
void Vine::release()
{
    if (m_state == &Vine::travelling)
    {
        PushPool& pushes = pushes_of(*m_owner);
        if (pushes.is_valid(m_pull))
            m_pull = pushes.decelerate(m_pull, m_travel_dec);
        if (pushes.is_valid(m_side_push))
            m_side_push = pushes.decelerate(m_side_push, m_travel_dec);
    }
    // Dropping the handles leaves the slowing pushes to the pool, out of reach of later steering.
    m_pull = PushHandle{};
    m_side_push = PushHandle{};
    if (m_cancel_gravity)
        set_gravity(true);
    renderer().m_vine_active = false;
    if (m_hitbox != nullptr)
    {
        m_hitbox->destroy();
        m_hitbox = nullptr;
    }
    m_cooldown_timer = 0.0f;
    m_state = &Vine::cooldown;
}

void Vine::steer(const glm::vec2& stick)
{
    if (m_state != &Vine::travelling)
        return;
    // Normalizing discards how far the stick is tilted: (0.5, 0) gives (1, 0, 0), and (0, 1) gives
    // (0, 0, -1). Zero is handled apart because it cannot be normalized.
    m_steer = stick == glm::vec2(0.0f) ? glm::vec3(0.0f) : glm::normalize(glm::vec3(stick.x, 0.0f, -stick.y));
}

void Vine::set_gravity(bool on)
{
    // An owner without a Rigidbody is left as it is.
    if (auto* body = m_owner->get_component<Rigidbody>())
        body->m_gravity = on;
}
