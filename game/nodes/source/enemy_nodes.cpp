#include "game/nodes/enemy_nodes.h"

#include "engine/components/collider.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/random.h"
#include "game/components/enemy_life.h"
#include "game/components/player.h"
#include "game/nodes/source/world_queries.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

// ---- Senses -----------------------------------------------------------------------------------------

int IsPlayerSensedNode::update()
{
    m_player = player_object();
    if (m_player == nullptr)
        return node_failure;
    const glm::vec3 p = m_player->get_world_position();
    const glm::vec3 o = m_owner->get_world_position();
    const glm::vec3 to_player = p - o;
    const float range = m_distance_to_sense.get();
    const float d2 = glm::dot(to_player, to_player);
    if (d2 >= range * range)
        return node_failure;
    // On the owner's own position the player has no direction, so no angle: not sensed.
    if (d2 == 0.0f)
        return node_failure;
    const glm::vec3 dir = to_player / glm::length(to_player);
    const glm::vec3 f = m_owner->get_world_z_axis();
    // The rounded cosine of a player straight ahead can exceed 1, where acos would give NaN.
    const float cosine = std::clamp(glm::dot(f, dir) / (glm::length(dir) * glm::length(f)), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 57.29578f;
    return angle < m_FOV_cone_angle.get() ? node_success : node_failure;
}

int RangeToXNode::update()
{
    Object* player = player_object();
    if (player == nullptr)
        return node_failure;
    const glm::vec3 o = m_owner->get_world_position();
    const glm::vec3 p = player->get_world_position();
    const glm::vec3 away = o - p;
    const float d2 = glm::dot(away, away);
    const float r2 = m_distance.get() * m_distance.get();
    const bool invert = m_invert.get();
    const bool in_range = invert ? d2 > r2 : d2 <= r2;
    glm::vec3 direction = normalize_or_zero(away);
    // On the player's own position there is no direction to look for an obstacle in.
    if (!in_range || direction == glm::vec3(0.0f))
    {
        m_last_hit = false;
        return node_failure;
    }
    if (invert)
        direction = -direction;
    const Ray ray{o + glm::vec3(0.0f, 0.5f, 0.0f), direction, m_last_hit ? 2.0f : 1.0f};
    bool draw = true;
    const RayShapeFilter obstacles =
        shapes_not_in({static_cast<int>(CollisionGroup::hazard_low), static_cast<int>(CollisionGroup::enemy),
                       static_cast<int>(CollisionGroup::bush)});
    m_last_hit =
        engine_state().m_physics.raycast(ray, draw, every_object_but(m_owner), obstacles, true).m_hit;
    return m_last_hit ? node_success : node_failure;
}

// ---- Spawning -----------------------------------------------------------------------------------------

int SpawnArchetypeNode::update()
{
    const ResourceHandler<Archetype> archetype = m_archetype.get();
    Scene* scene = current_scene();
    if (!archetype || scene == nullptr)
        return node_failure;

    // The aim point: straight ahead of the owner at the player's distance, led by a quarter second
    // of the player's walk push along the player's facing. Without a player there is none.
    const glm::vec3 o = m_owner->get_world_position();
    std::optional<glm::vec3> aim;
    if (m_target_is_player.get())
    {
        if (Object* player = player_object())
        {
            const float dist = glm::length(player->get_world_position() - o);
            const float push_speed = scene->m_player->get_walk_speed();
            aim = o + dist * m_owner->get_world_z_axis() + 0.25f * push_speed * player->get_world_z_axis();
        }
    }
    // Drawn on every update, so the generator's sequence does not depend on the aim.
    const glm::vec3 scatter = random_horizontal_direction(0.0f, 6.2831855f);
    if (aim)
        *aim += 0.5f * scatter;

    glm::vec3 position = m_offset_mult.get() * m_spawn_offset.get();
    if (m_spawn_at_object_position.get())
        position += o;
    Object* spawned = instantiate_at(*scene->m_object_manager, archetype, position);
    if (spawned == nullptr)
        return node_failure; // reported by instantiate

    if (m_spawn_with_force.get())
    {
        Rigidbody* body = spawned->get_component<Rigidbody>();
        if (body == nullptr)
            return node_failure;
        const glm::vec3 force_dir = m_force_dir.get();
        // A zero direction without an aim point gives no push at all.
        const glm::vec3 direction =
            force_dir == glm::vec3(0.0f) && aim ? normalize_or_zero(*aim - o) : normalize_or_zero(force_dir);
        const glm::vec3 velocity = direction * m_force.get();
        body->m_velocity = velocity;
        if (velocity != glm::vec3(0.0f))
            spawned->turn_towards(spawned->get_world_position() + velocity);
    }
    if (m_look_at_target.get() && aim)
        spawned->turn_towards(*aim);
    if (m_make_child_of_object.get())
        m_owner->attach_child(spawned);
    return node_success;
}

int SpawnArchetypeRandPosNode::update()
{
    const ResourceHandler<Archetype> archetype = m_archetype.get();
    Scene* scene = current_scene();
    if (!archetype || scene == nullptr)
        return node_failure;
    const glm::vec3 o = m_owner->get_world_position();
    glm::vec3 target = m_offset_pos.get();
    if (m_spwan_random.get())
    {
        const float h = m_horizontal_range.get();
        const float x = random_float(o.x + h, o.x - h);
        const float z = random_float(o.z + h, o.z - h);
        const float y =
            random_float(o.y + m_positive_vertical_range.get(), o.y + m_negative_vertical_range.get());
        target = glm::vec3(x, y, z);
    }
    Object* spawned = instantiate(*scene->m_object_manager, archetype);
    if (spawned == nullptr)
        return node_failure; // reported by instantiate
    const glm::quat rotation = spawned->m_rotation;
    if (m_make_child.get())
        m_owner->attach_child(spawned);
    // The target is written as the local position also under the owner, as the level designs expect.
    spawned->m_name = "Spawned Object";
    spawned->m_position = target;
    spawned->m_rotation = rotation;
    spawned->m_transform_changed = true;
    spawned->invalidate_transform();
    return node_success;
}

// ---- Effects on the owner ----------------------------------------------------------------------------

int DestroyNode::update()
{
    m_owner->destroy();
    return node_success;
}

int SetInvincibility::update()
{
    BossLife* life = m_owner->get_component<BossLife>();
    Collider* collider = m_owner->get_component<Collider>();
    if (life == nullptr || collider == nullptr || collider->m_colliders.empty())
        return node_failure;
    const bool value = m_value.get();
    Collider_Mesh& hit_box = collider->m_colliders.front();
    hit_box.m_scale = value ? glm::vec3(0.06f) : glm::vec3(0.02f);
    hit_box.m_offset = value ? glm::vec3(0.0f, 0.03f, 0.0f) : glm::vec3(0.005f, 0.01f, 0.0f);
    // The new size must reach the broad phase's bounds at the next step.
    collider->m_bounds_state = Collider::bounds_reshaped;
    life->m_life.m_invencible = value;
    return node_success;
}

int BurstParticleNode::update()
{
    const ParticleEmitter* emitter = m_owner->get_component<ParticleEmitter>();
    if (emitter == nullptr || m_owner->m_scene == nullptr)
        return node_failure;
    m_owner->m_scene->m_particle_system.burst(emitter->m_emitter_id, m_burst_count.get());
    return node_success;
}
