#include "game/components/knockback.h"

#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/serialization/json_properties.h"
#include "game/components/player.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr float knock_slowdown = 20.0f; // loss of speed of a thrown player, units per second
constexpr float lift = 0.1f;            // a thrown object leaves the ground by this much
constexpr float long_throw_lift = 0.2f;

// The horizontal part of d at unit length; none when it has no horizontal length, since such a
// throw has no direction to go.
std::optional<glm::vec3> horizontal(const glm::vec3& d)
{
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (!(length > 0.0f) || !std::isfinite(length))
        return std::nullopt;
    return glm::vec3(d.x / length, 0.0f, d.z / length);
}
} // namespace

void Knockback::KnockData::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_force, m_dir_y, m_direction, m_collision_type, m_forward_dir,
                     m_absolute_knock);
}

void Knockback::KnockData::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_force, m_dir_y, m_direction, m_collision_type, m_forward_dir,
                    m_absolute_knock);
}

std::string Knockback::KnockData::type_name() const
{
    return get_type_name<KnockData>();
}

void Knockback::enter_scene()
{
    for (KnockData& rule : m_items_to_knock)
    {
        if (rule.m_absolute_knock && glm::length(rule.m_direction) > 0.0f)
            rule.m_direction = glm::normalize(rule.m_direction);
    }
}

void Knockback::on_logic_update(const LogicUpdate&)
{
    // Does nothing; it keeps the object in the scene's LogicUpdate dispatch.
}

void Knockback::on_collision_started(const OnCollisionStarted& event)
{
    Object* other = event.m_other;
    if (other == nullptr)
        return;
    const KnockData* rule = nullptr;
    for (const KnockData& candidate : m_items_to_knock)
    {
        if (static_cast<int>(candidate.m_collision_type) == event.m_other_group)
        {
            rule = &candidate;
            break;
        }
    }
    if (rule == nullptr)
        return;
    glm::vec3 d;
    if (rule->m_absolute_knock)
        d = rule->m_direction;
    else if (rule->m_forward_dir)
        d = m_owner->get_world_z_axis();
    else
        d = other->get_world_position() - m_owner->get_world_position();
    const std::optional<glm::vec3> n = horizontal(d);
    if (!n)
        return;

    m_player = other->get_component<Player>();
    if (m_player != nullptr)
    {
        m_player->m_state = &Player::state_knocked_back;
        // The throw slides out on its own: the player slows by knock_slowdown units per second.
        if (Scene* scene = engine_state().m_current_scene)
        {
            PushPool& pool = scene->m_push_pool;
            m_push = pool.add_push(other, *n, rule->m_force, rule->m_force, rule->m_force);
            m_push = pool.decelerate(m_push, knock_slowdown);
        }
        return;
    }
    other->m_position.y += lift;
    other->invalidate_transform();
    if (Rigidbody* body = other->get_component<Rigidbody>())
        body->m_velocity = {n->x * rule->m_force, rule->m_dir_y, n->z * rule->m_force};
}

void MaxionLongKnockback::on_collision_started(const OnCollisionStarted& event)
{
    const Scene* scene = engine_state().m_current_scene;
    Player* player = scene != nullptr ? scene->m_player : nullptr;
    if (player == nullptr || event.m_other == nullptr || event.m_other != player->m_owner)
        return;
    Object* target = player->m_owner;
    const std::optional<glm::vec3> d =
        horizontal(target->get_world_position() - m_owner->get_world_position());
    if (!d)
        return;
    player->m_knock_direction = *d;
    player->m_knock_speed = m_knock_speed;
    player->m_knocked = true;
    // The timer never ends the state by itself: the landing does.
    player->m_knock_timer = std::numeric_limits<float>::lowest();
    target->m_position.y += long_throw_lift;
    target->invalidate_transform();
    if (Rigidbody* body = target->get_component<Rigidbody>())
        body->m_gravity = false;
    player->m_state = &Player::state_knocked_back;
}
