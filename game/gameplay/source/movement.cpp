/*
 * Turns stick input into pushes on the player, together with the facing, animation, sound and
 * particles that go with them. walk starts, steers and ends one lasting push, while dash starts a
 * separate, temporary one. m_state is null when a dash may begin; dash sets it to dashing, which
 * leads to cooldown and back to null, and update runs the current step. start must come first,
 * because it stores the owner and the component pointers that the other methods use. Walking is
 * refused during a dash but allowed during its cooldown.
 */
#include "game/gameplay/movement.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/graphics/particle_system.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace
{
// Each axis is tested alone, so the resting area is a square: a stick at (0.09, 0.09) rests, while
// (0.11, 0) walks.
constexpr float dead_zone = 0.1f;
// The share of the remaining turn made on each call of walk. It is not scaled by time, so the
// turning speed depends on how often walk is called.
constexpr float smoothing = 0.07f;
constexpr float hit_box_moment = 0.8f; // fraction of the dash state at which the hit box appears

// The player's animation numbers without and with the bow on its back.
struct AnimationSet
{
    // These are indices into the model's m_animations, so they have to match the order of the
    // animations in the player's model.
    int idle, run, dash;
};
constexpr AnimationSet without_bow{8, 10, 0};
constexpr AnimationSet with_bow{9, 11, 1};

// Gives null for a missing model or an index out of range. The result points into the model's own
// container, so callers fetch it anew for each use instead of storing it.
Animation* animation_of(Model* model, int index)
{
    if (model == nullptr || index < 0 || static_cast<std::size_t>(index) >= model->m_animations.size())
        return nullptr;
    return &model->m_animations[index];
}

// Particles of a starting run, each frame while its effects last.
constexpr unsigned int run_dust_burst = 10;
// Particles of the upgraded dash's hit box when it appears.
constexpr unsigned int hit_box_burst = 300;

Rigidbody* body_of(Object* owner)
{
    return owner != nullptr ? owner->get_component<Rigidbody>() : nullptr;
}
} // namespace

void Movement::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_max_speed, m_acc, m_dec, m_start_speed, m_step_sound,
                     m_movement_particles, m_dash_max_speed, m_dash_start_speed, m_dash_acc, m_dash_decc,
                     m_dash_overtime, m_dash_time, m_dash_cooldown, m_dash_hit_box, m_dash_part,
                     m_dash_col_group, m_dash_anim_mul, m_dash_sound, m_particle_offset);
}

void Movement::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_max_speed, m_acc, m_dec, m_start_speed, m_step_sound,
                    m_movement_particles, m_dash_max_speed, m_dash_start_speed, m_dash_acc, m_dash_decc,
                    m_dash_overtime, m_dash_time, m_dash_cooldown, m_dash_hit_box, m_dash_part,
                    m_dash_col_group, m_dash_anim_mul, m_dash_sound, m_particle_offset);
}

std::string Movement::type_name() const
{
    return get_type_name<Movement>();
}

// ---- Walking --------------------------------------------------------------------------------

void Movement::start(Object* owner)
{
    m_owner = owner;
    m_model = owner->get_component<Model>();
    m_collider = owner->get_component<Collider>();
    m_state = nullptr;
    m_walking = false;
    m_walk_emitter = create_emitter_for(*owner, owner->get_world_position(), m_movement_particles);
    set_animations(game_record().m_thorn_enabled);
    // Applied on every entry into a scene, so the factor compounds.
    if (Animation* dash = animation_of(m_model, m_dash_animation))
        dash->m_animation_speed *= m_dash_anim_mul;
    if (m_model != nullptr)
        m_model->loop_animation(static_cast<unsigned int>(m_idle_animation), true);
}

void Movement::set_animations(bool bow)
{
    const AnimationSet& set = bow ? with_bow : without_bow;
    m_idle_animation = set.idle;
    m_run_animation = set.run;
    m_dash_animation = set.dash;
}

// Rotates the input about the vertical axis by the yaw of the active camera's z axis. With that
// axis at (1, 0, 0) the yaw is 90 degrees, and an input of (0, 0, -1) becomes (-1, 0, 0). Without
// a camera the yaw stays 0 and the input comes back unrotated.
glm::vec3 Movement::camera_relative(float a, float y, float b) const
{
    const Scene* scene = scene_of(m_owner);
    const Camera* camera = scene != nullptr ? active_camera(*scene->m_object_manager) : nullptr;
    float yaw = 0.0f;
    if (camera != nullptr && camera->m_owner != nullptr)
    {
        const glm::vec3 forward = camera->m_owner->get_world_z_axis();
        yaw = std::atan2(forward.x, forward.z);
    }
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return {a * c + b * s, y, b * c - a * s};
}

void Movement::stop_walk()
{
    if (m_model != nullptr)
        m_model->loop_animation(static_cast<unsigned int>(m_idle_animation), true);
    // The push is slowed rather than removed, so the player slides to a halt. The handle is then
    // dropped, and later calls of walk start a new push instead of steering the old one.
    if (PushPool* pool = pushes_of(m_owner))
        m_walk_push = pool->decelerate(m_walk_push, m_dec);
    m_walk_push = PushHandle{};
    m_walking = false;
    m_run_started = false;
    m_smoothed_direction = glm::vec3(0.0f);
}

void Movement::walk(glm::vec2 stick)
{
    if (m_state == &Movement::dashing || m_owner == nullptr)
        return;
    const bool resting =
        stick.x > -dead_zone && stick.x < dead_zone && stick.y > -dead_zone && stick.y < dead_zone;
    if (resting)
    {
        // A walk begun after a rest builds up its speed from 0. This also ends the full starting
        // speed that a dash leaves behind.
        m_start_speed = 0.0f;
        if (m_walking)
            stop_walk();
        m_last_direction = glm::vec3(0.0f);
        return;
    }
    // The stick's second axis points up; the world's forward is -Z.
    const glm::vec3 n = glm::normalize(glm::vec3(stick.x, 0.0f, -stick.y));
    // Turning from (1, 0, 0) towards (0, 0, -1), the first call gives (0.93, 0, -0.07). From
    // standstill the smoothed vector is only (0.07, 0, 0), but normalizing it below yields the
    // full direction at once.
    const glm::vec3 smoothed = m_smoothed_direction + (n - m_smoothed_direction) * smoothing;
    const glm::vec3 halfway = (smoothed + m_smoothed_direction) * 0.5f;
    // The stick's own direction stands in when the two smoothed directions cancel out.
    const glm::vec3 d = glm::length(halfway) > 0.0f ? glm::normalize(halfway) : n;
    m_smoothed_direction = smoothed;
    const glm::vec3 w = camera_relative(d.x, d.y, d.z);

    PushPool* pool = pushes_of(m_owner);
    Animation* run = animation_of(m_model, m_run_animation);
    if (m_walking)
    {
        if (!m_run_started)
        {
            if (m_model != nullptr)
                m_model->loop_animation(static_cast<unsigned int>(m_run_animation), true);
            m_run_started = true;
        }
        if (w != m_last_direction && pool != nullptr)
        {
            // A negative dot product means a turn of more than 90 degrees from the last direction.
            // Smaller turns keep the same push, and with it the speed already gained.
            if (glm::dot(w, m_last_direction) < 0.0f)
            {
                // A reversal: the old push slides out and a new one starts.
                pool->decelerate(m_walk_push, m_dec);
                m_walk_push = pool->add_push(m_owner, w, m_max_speed, m_acc, m_start_speed);
                if (run != nullptr)
                    run->m_animation_speed = m_run_anim_start_speed;
            }
            else
            {
                pool->set_direction(m_walk_push.m_index, w);
            }
        }
    }
    else if (pool != nullptr)
    {
        m_walking = true;
        m_walk_push = pool->add_push(m_owner, w, m_max_speed, m_acc, m_start_speed);
        m_run_effects = true;
        // The run animation itself starts on the next call.
        if (run != nullptr)
            run->m_animation_speed = m_run_anim_start_speed;
    }
    m_last_direction = w;
    if (w != glm::vec3(0.0f))
        face(w.x, w.z);
}

void Movement::face(float x, float z)
{
    // The height is left out so that the player stays upright. The rotation leads from the current
    // z axis to the target and is made in full in one call; a zero target has no direction and
    // must not reach normalize.
    const glm::vec3 target(x, 0.0f, z);
    if (m_owner == nullptr || glm::length(target) == 0.0f)
        return;
    m_owner->rotate(glm::rotation(m_owner->get_world_z_axis(), glm::normalize(target)));
}

// Scales the settled run animation speed with the walking speed: going from 4 to 6 turns an
// animation speed of 2 into 3. The ratio needs the old m_max_speed, so that is overwritten only
// afterwards. A walk in progress gets the new target speed as well.
void Movement::set_max_speed(float speed)
{
    // A walking speed of 0 has no scale to carry over; the settled speed then stays.
    if (m_max_speed != 0.0f)
        m_run_anim_speed = m_run_anim_speed * speed / m_max_speed;
    if (Animation* run = animation_of(m_model, m_run_animation))
        run->m_animation_speed = m_run_anim_speed;
    m_max_speed = speed;
    if (PushPool* pool = pushes_of(m_owner))
        pool->set_target_speed(m_walk_push, speed);
}

void Movement::update(float dt)
{
    // Entering a dash cuts the starting effects of a run short, including the dust.
    if (m_state == &Movement::dashing)
        m_run_effects = false;
    // The run animation starts fast and loses m_run_anim_slowdown on each call, and the dust lasts
    // as long. With a start of 3, a settled speed of 2 and a slowdown of 0.5, the speeds are 2.5,
    // 2 and 1.5, and the fourth call ends the effects. The flag is only raised by walk after its
    // owner test, so m_owner is set here.
    if (m_run_effects)
    {
        burst_emitter_at(*m_owner, m_walk_emitter, m_owner->get_world_position(), run_dust_burst);
        Animation* run = animation_of(m_model, m_run_animation);
        if (run != nullptr && run->m_animation_speed >= m_run_anim_speed)
            run->m_animation_speed -= m_run_anim_slowdown;
        else
            m_run_effects = false;
    }
    if (m_state != nullptr)
        (this->*m_state)(dt);
}

// ---- Dashing --------------------------------------------------------------------------------

void Movement::dash(glm::vec2 stick)
{
    // A non-null state is either a running dash or its cooldown, and both refuse a new one.
    if (m_state != nullptr || m_owner == nullptr)
        return;
    if (m_dash_sound)
        m_dash_sound->play(0);
    if (m_collider != nullptr)
    {
        // dashing puts this group back when the dash ends, so it has to be saved before the next
        // line replaces it.
        m_saved_group = static_cast<int>(m_collider->m_collision_group);
        m_collider->m_collision_group = m_dash_col_group;
    }
    if (Rigidbody* body = body_of(m_owner))
        body->m_gravity = false;
    glm::vec2 d(stick.x, -stick.y);
    // Ends the walking push so that it does not add to the dash. This has to come before m_state
    // is set, since walk does nothing while dashing, and before m_start_speed is set, since a
    // resting walk resets that to 0.
    walk({0.0f, 0.0f});
    if (d == glm::vec2(0.0f))
    {
        const glm::vec3 facing = m_owner->get_world_z_axis();
        d = {facing.x, facing.z};
    }
    const glm::vec3 direction = camera_relative(d.x, 0.0f, d.y);
    // A walk that follows the dash without a rest in between starts at full speed instead of
    // accelerating again.
    m_start_speed = m_max_speed;
    if (PushPool* pool = pushes_of(m_owner))
        m_dash_push = pool->add_push(m_owner, direction, m_dash_max_speed, m_dash_acc, m_dash_start_speed);
    m_state = &Movement::dashing;
    m_dash_timer = 0.0f;
    m_dash_emitter = create_emitter_for(*m_owner, m_owner->get_world_position(), m_dash_part);
    if (m_model != nullptr)
        m_model->play_animation(static_cast<unsigned int>(m_dash_animation), true);
}

// Works through thresholds on one timer. With m_dash_time 0.2 and m_dash_overtime 0.1, the push
// starts to slow at 0.2, the upgraded hit box appears at 0.24 and the state ends at 0.3.
void Movement::dashing(float dt)
{
    m_dash_timer += dt;
    // The emitter does not follow the player by itself, so it is moved on every step.
    if (ParticleSystem* particles = system_holding(*m_owner, m_dash_emitter))
        particles->set_position(m_dash_emitter, m_owner->get_world_position());
    const float dash_length = m_dash_time + m_dash_overtime;
    const bool upgraded = game_record().m_dash_upgrade && m_dash_hit_box;
    // The null test lets the hit box be made once per dash; the pointer is cleared again at the
    // end.
    if (m_dash_timer >= dash_length * hit_box_moment && m_dash_hit_box_object == nullptr && upgraded &&
        m_owner->m_scene != nullptr)
    {
        Object* owner = m_owner;
        // Placed and attached before it joins the scene, so its components enter at the player.
        m_dash_hit_box_object = instantiate_with(*owner->m_scene->m_object_manager, m_dash_hit_box,
                                                 [owner](Object* box)
                                                 {
                                                     box->set_world_position(owner->get_world_position());
                                                     owner->attach_child(box);
                                                 });
        // A hit box without a ParticleEmitter simply makes no burst.
        if (m_dash_hit_box_object != nullptr)
        {
            if (const auto* emitter = m_dash_hit_box_object->get_component<ParticleEmitter>())
            {
                if (ParticleSystem* particles = system_holding(*m_owner, emitter->m_emitter_id))
                    particles->burst(emitter->m_emitter_id, hit_box_burst);
            }
        }
    }
    if (m_dash_timer >= dash_length)
    {
        // From here on the changes made by dash are undone: collision group, gravity, emitter and
        // animation. A component that was absent when the dash began is skipped in the same way.
        if (m_collider != nullptr)
            m_collider->m_collision_group = static_cast<CollisionGroup>(m_saved_group);
        if (Rigidbody* body = body_of(m_owner))
            body->m_gravity = true;
        m_state = &Movement::cooldown;
        m_dash_decelerating = false;
        m_cooldown_timer = 0.0f;
        if (m_dash_hit_box_object != nullptr)
        {
            m_dash_hit_box_object->destroy();
            m_dash_hit_box_object = nullptr;
        }
        release_emitter(*m_owner, m_dash_emitter, m_dash_part);
        if (m_model != nullptr)
        {
            for (Material& material : m_model->m_materials)
                material.m_diffuse_color = glm::vec4(1.0f);
            m_model->play_animation(static_cast<unsigned int>(m_idle_animation), true);
        }
    }
    else if (m_dash_timer >= m_dash_time && !m_dash_decelerating)
    {
        // It keeps moving the player after the dash state, until its speed reaches 0.
        if (PushPool* pool = pushes_of(m_owner))
            m_dash_push = pool->decelerate(m_dash_push, m_dash_decc);
        m_dash_push = PushHandle{};
        // Makes this branch run once per dash. Without it, the following steps would try to slow
        // the empty handle.
        m_dash_decelerating = true;
    }
}

void Movement::cooldown(float dt)
{
    // The timer is tested before it advances, so the step that reaches m_dash_cooldown does not
    // yet free the dash; the next one does. Even a cooldown of 0 takes one step.
    if (m_cooldown_timer >= m_dash_cooldown)
        m_state = nullptr;
    else
        m_cooldown_timer += dt;
}
