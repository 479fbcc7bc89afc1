/*
 * Runs one bow shot as a chain of state routines: shoot accepts the request, drawing waits out
 * m_pre_shoot, fire pays for and creates the arrow, and after_shot holds until the animation ends
 * and the idle loop returns. m_shot_timer is shared by the chain, first as the draw delay and
 * then, restarted by fire, as the time since release that shoot compares with m_CD. start must run
 * first, since the other steps rely on the owner, model and emitter it stores.
 */
#include "game/gameplay/bow.h"

#include "engine/base/report.h"
#include "engine/components/model.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

void Bow::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_arrow, m_arrow_upgrade, m_offset, m_CD, m_pre_shoot, m_shot_sound,
                     m_turret_part, m_particle_offset);
}

void Bow::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_arrow, m_arrow_upgrade, m_offset, m_CD, m_pre_shoot, m_shot_sound,
                    m_turret_part, m_particle_offset);
}

std::string Bow::type_name() const
{
    return get_type_name<Bow>();
}

namespace
{
constexpr unsigned int shot_burst = 20;
} // namespace

void Bow::start(Object* owner)
{
    m_owner = owner;
    m_model = owner->get_component<Model>();
    m_state = nullptr;
    // Starting at m_pre_shoot lets the first request pass that test in shoot; a longer m_CD still
    // refuses it.
    m_shot_timer = m_pre_shoot;
    m_idle_animation = 9;
    m_shot_animation = 12;
    m_run_animation = 11;
    // A bow without shot particles has no emitter.
    m_shot_emitter = m_turret_part.m_texture
                         ? create_emitter_for(*owner, owner->get_world_position(), m_turret_part)
                         : ParticleID{};
}

bool Bow::shoot(const glm::vec2& facing)
{
    const Game& game = game_record();
    if (!game.m_thorn_enabled || game.m_ammo == 0)
        return false;
    // The timer must reach the larger of the two: with m_CD 0.5 and m_pre_shoot 0.2, a request at
    // 0.3 is refused and one at 0.5 passes. m_state is not consulted, so a new shot may cut off
    // the rest of after_shot.
    if (m_shot_timer < m_CD || m_shot_timer < m_pre_shoot)
        return false;
    m_state = &Bow::drawing;
    m_shot_timer = 0.0f;
    if (m_model != nullptr)
    {
        m_model->play_animation(m_shot_animation, true);
        if (m_shot_animation < m_model->m_animations.size())
        {
            Animation& shot = m_model->m_animations[m_shot_animation];
            // The draw plays at speed 1; drawing puts the saved speed back just before the arrow
            // leaves.
            m_saved_animation_speed = shot.m_animation_speed;
            shot.m_animation_speed = 1.0f;
        }
    }
    m_facing = facing;
    return true;
}

void Bow::drawing(float dt)
{
    m_shot_timer += dt;
    if (!(m_shot_timer > m_pre_shoot))
        return;
    if (m_model != nullptr)
    {
        m_model->play_animation(m_shot_animation, true);
        if (m_shot_animation < m_model->m_animations.size())
            m_model->m_animations[m_shot_animation].m_animation_speed = m_saved_animation_speed;
    }
    // The facing is the one stored by shoot, while the arrow's start point is taken from where the
    // owner stands now.
    fire(m_facing);
}

void Bow::fire(const glm::vec2& facing)
{
    m_shot_timer = 0.0f;
    // Checked before anything is paid: a bow without an arrow shoots nothing and goes idle. A
    // bow given only the upgrade's arrow shoots that one.
    const ResourceHandler<Archetype>& arrow = m_arrow ? m_arrow : m_arrow_upgrade;
    if (!arrow)
    {
        report_warning("No Arrow Selected");
        m_state = nullptr;
        return;
    }
    play_effect_sound(m_shot_sound);
    // The count is unsigned, so 0 is tested before subtracting or it would wrap. With 12 held and
    // a maximum of 10, the 11 left is cut to 10.
    Game& game = game_record();
    // One arrow less, never below 0, and never more than can be held.
    game.m_ammo = std::min(game.m_ammo > 0 ? game.m_ammo - 1 : 0u, game.m_max_ammo);

    // A facing straight up or down has no horizontal part: the arrow then keeps its own forward.
    const glm::vec3 flat(facing.x, 0.0f, facing.y);
    const glm::vec3 direction = glm::length(flat) > 0.0f ? glm::normalize(flat) : glm::vec3(0.0f, 0.0f, 1.0f);
    // The w of 0 leaves the matrix's translation out, so the offset is turned and scaled with the
    // owner and the position is added once.
    const glm::vec3 spawn =
        m_owner->get_world_position() + glm::vec3(m_owner->world_matrix() * glm::vec4(m_offset, 0.0f));
    instantiate_with(*m_owner->m_scene->m_object_manager, arrow,
                     [&](Object* root)
                     {
                         root->m_position = spawn;
                         root->invalidate_transform();
                         turn_forward_onto(*root, direction);
                     });
    m_state = &Bow::after_shot;
    emit_shot();
}

// Only the owner's yaw turns the offset: facing +X, (0, 1, 2) becomes (2, 1, 0). Tilt and scale do
// not affect it, unlike the arrow's offset in fire.
void Bow::emit_shot()
{
    const glm::vec3 forward = m_owner->get_world_z_axis();
    const float yaw = std::atan2(forward.x, forward.z);
    const glm::vec3& o = m_particle_offset;
    const glm::vec3 offset(std::cos(yaw) * o.x + std::sin(yaw) * o.z, o.y,
                           std::cos(yaw) * o.z - std::sin(yaw) * o.x);
    burst_emitter_at(*m_owner, m_shot_emitter, m_owner->get_world_position() + offset, shot_burst);
}

void Bow::after_shot(float dt)
{
    m_shot_timer += dt;
    // A missing model or animation ends the state at once, because model_animation_finished would
    // keep answering false for it.
    if (m_model == nullptr || model_animation_finished(m_model, m_shot_animation) ||
        m_shot_animation >= m_model->m_animations.size())
    {
        m_state = nullptr;
        if (m_model != nullptr)
            m_model->loop_animation(m_idle_animation, true);
    }
}
