/*
 * Keeps hit points and plays the timed reaction to a hit as a small state machine: m_state points
 * to a static step function, or is null at rest, and update calls it. take_damage chooses blink or
 * dying and start_transition chooses transition; all of them share m_timer, so one runs at a time.
 * init supplies the hit points, the object to shake, the model to tint and the death callback.
 */
#include "game/gameplay/life.h"

#include "engine/components/model.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "engine/utils/random.h"

#include <glm/ext/scalar_constants.hpp>

#include <cmath>
#include <utility>

void Life::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_invincible_time, m_death_time, m_invencible, m_invincible_2_time);
}

void Life::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_invincible_time, m_death_time, m_invencible, m_invincible_2_time);
}

std::string Life::type_name() const
{
    return get_type_name<Life>();
}

void Potion::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_sound_drink);
}

void Potion::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_sound_drink);
}

std::string Potion::type_name() const
{
    return get_type_name<Potion>();
}

// ---- Hit states -----------------------------------------------------------------------------

namespace
{
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float blink_period = 0.2f; // one red and one white phase, seconds
constexpr float shake_radius = 0.3f;
} // namespace

void Life::init(Object* owner, std::function<void()> on_death, int hit_points)
{
    m_owner = owner;
    m_model = owner != nullptr ? owner->get_component<Model>() : nullptr;
    m_on_death = std::move(on_death);
    m_hp = hit_points;
}

// Returns true only for the hit that kills. With 3 hit points, two hits of 1 in quick succession
// leave 2, because the second falls into the running blink.
bool Life::take_damage(int amount)
{
    if (m_state != nullptr || m_invencible)
        return false;
    m_hp -= amount;
    m_timer = 0.0f;
    if (m_hp > 0)
    {
        m_state = &Life::blink;
        return false;
    }
    m_state = &Life::dying;
    if (m_owner != nullptr)
        m_death_position = m_owner->get_world_position();
    // blink sets this flag in its own step, but dying does not, so it is set here and cleared when
    // the death ends.
    m_invencible = true;
    return true;
}

void Life::update(float dt)
{
    if (m_state != nullptr)
        m_state(*this, dt);
}

void Life::start_transition()
{
    m_state = &Life::transition;
    m_timer = 0.0f;
}

void Life::blink(Life& life, float dt)
{
    life.m_invencible = true;
    life.m_timer += dt;
    // With a timer of 0.25, cycles is 1.25 and phase 0.25, which shows red; at 0.35 the phase is
    // 0.75, which shows white.
    const float cycles = life.m_timer / blink_period;
    const float phase = cycles - std::trunc(cycles);
    life.tint(phase < 0.5f && phase > -0.5f ? red : white);
    if (life.m_timer >= life.m_invincible_time)
    {
        life.tint(white);
        life.m_invencible = false;
        life.m_state = nullptr;
    }
}

void Life::dying(Life& life, float dt)
{
    life.m_timer += dt;
    // Radius first, then angle: the order of the two draws is part of the sequence.
    const float radius = static_cast<float>(next_random()) / random_max * shake_radius;
    const float angle = static_cast<float>(next_random()) / random_max * 2.0f * glm::pi<float>();
    if (life.m_owner != nullptr)
    {
        // Each offset starts from the position stored at the fatal hit, so the shakes do not add
        // up and drift.
        const glm::vec3& at = life.m_death_position;
        life.m_owner->m_position = {at.x + std::cos(angle) * radius, at.y, at.z + std::sin(angle) * radius};
        life.m_owner->invalidate_transform();
    }
    const float v = 1.0f - life.m_timer / life.m_death_time;
    life.tint({v, v, v, v});
    if (life.m_timer >= life.m_death_time)
    {
        // A Life whose owner installed no callback just ends its dying.
        if (life.m_on_death)
            life.m_on_death();
        // Cleared after the callback, so a state that the callback starts is dropped. The callback
        // must also leave this Life alive, since it is still written to.
        life.m_state = nullptr;
        life.m_invencible = false;
        life.tint(white);
    }
}

void Life::transition(Life& life, float dt)
{
    // m_invencible is not touched here; hits are refused simply because m_state is not null.
    life.m_timer += dt;
    if (life.m_timer >= life.m_invincible_2_time)
        life.m_state = nullptr;
}

void Life::tint(const glm::vec4& color)
{
    if (m_model != nullptr && !m_model->m_materials.empty())
        m_model->m_materials.front().m_diffuse_color = color;
}
