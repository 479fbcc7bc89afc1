#include "game/components/interactive_gameplay.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/enemy_life.h"
#include "game/components/world_rules.h"
#include "game/gameplay/scene_registries.h"

#include <algorithm>
#include <vector>

namespace
{
bool is_enemy(const Object* object)
{
    return object != nullptr &&
           (object->get_component<EnemyLife>() != nullptr || object->get_component<BossLife>() != nullptr);
}
} // namespace

void activate_group(Scene& scene, std::uint32_t group)
{
    // A copy: an activated component may leave or join groups while the group fires.
    const std::vector<Component*> members = scene.m_activation_groups[static_cast<std::int32_t>(group)];
    for (Component* member : members)
        static_cast<ActivateWithGameplay*>(member)->activate();
}

void InteractiveButtonGameplay::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other_group != static_cast<int>(CollisionGroup::sword_attack) &&
        event.m_other_group != static_cast<int>(CollisionGroup::arrow_attack))
        return;
    activate_group(*m_owner->m_scene, m_event_id);
    // A button works once; nothing of this component may be touched after the removal.
    m_owner->remove_component<InteractiveButtonGameplay>();
}

void InteractiveArenaGameplay::on_logic_update(const LogicUpdate&)
{
    if (!m_started)
        return;
    // Deaths anywhere in the scene count; enemies made since the start lower the count.
    const int killed = m_enemy_count_at_start - static_cast<int>(m_owner->m_scene->m_enemies.size());
    if (killed < static_cast<int>(m_enemies_inside.size()))
        return;
    m_started = false;
    activate_group(*m_owner->m_scene, m_event_finish_id);
    m_owner->remove_component<InteractiveArenaGameplay>();
}

void InteractiveArenaGameplay::on_collision_started(const OnCollisionStarted& event)
{
    if (m_started)
        return;
    if (is_player_contact(event.m_other_group))
    {
        const std::vector<Object*>& enemies = m_owner->m_scene->m_enemies;
        std::erase_if(m_enemies_inside, [&enemies](Object* enemy)
                      { return std::find(enemies.begin(), enemies.end(), enemy) == enemies.end(); });
        if (m_enemies_inside.empty())
        {
            // Everything the arena held has died already: there is no fight to start.
            m_owner->remove_component<InteractiveArenaGameplay>();
            return;
        }
        m_started = true;
        m_enemy_count_at_start = static_cast<int>(enemies.size());
        activate_group(*m_owner->m_scene, m_event_start_id);
        return;
    }
    if (is_enemy(event.m_other))
        m_enemies_inside.insert(event.m_other);
}

void InteractiveArenaGameplay::on_collision_ended(const OnCollisionEnded& event)
{
    if (!m_started && is_enemy(event.m_other))
        m_enemies_inside.erase(event.m_other);
}

void ActivateWithGameplay::activate()
{
    m_triggered = true;
}

void ActivateWithGameplay::join_group(std::uint32_t group)
{
    if (m_in_group)
        leave_group();
    // Group numbers are the scene's 32-bit keys; the unsigned number maps to one key and back.
    m_joined_group = static_cast<std::int32_t>(group);
    m_owner->m_scene->m_activation_groups[m_joined_group].push_back(this);
    m_in_group = true;
}

void ActivateWithGameplay::leave_group()
{
    if (!m_in_group)
        return;
    m_in_group = false;
    auto& groups = m_owner->m_scene->m_activation_groups;
    const auto found = groups.find(m_joined_group);
    if (found != groups.end())
        remove_first(found->second, static_cast<Component*>(this));
}

void ActivateBridge::enter_scene()
{
    join_group(m_event_id);
    m_start_position = m_owner->get_world_position();
}

void ActivateBridge::leave_scene()
{
    leave_group();
}

void ActivateBridge::on_logic_update(const LogicUpdate&)
{
    if (!m_triggered)
    {
        m_timer = 0.0f;
        return;
    }
    // A move of no length reaches its end on the second update (0 / 0 is not a number and
    // clamps to the start, then the timer has grown).
    float t = m_timer / m_transition_time;
    t = t >= 1.0f ? 1.0f : (t > 0.0f ? t : 0.0f);
    if (t == 1.0f)
        m_triggered = false;
    m_owner->m_position = m_start_position + t * (m_active_position - m_start_position);
    m_owner->invalidate_transform();
    m_timer += delta_time;
}

void ActivateArenaWall::enter_scene()
{
    join_group(m_event_id);
}

void ActivateArenaWall::leave_scene()
{
    // A dust effect still playing is let go, as the pending flip would have done.
    if (m_update_pending)
        release_dust();
    leave_group();
}

void ActivateArenaWall::release_dust()
{
    m_owner->m_scene->m_particle_system.release_after(m_effect_id, m_data.m_emitter.life_time +
                                                                       m_data.m_emitter.life_time_variance);
}

void ActivateArenaWall::activate()
{
    // Each activation plays a dust effect of its own; the one of a flip still pending dies out.
    if (m_update_pending)
        release_dust();
    m_effect_id = m_owner->m_scene->m_particle_system.create_emitter(m_owner->get_world_position(), m_data);
    m_update_pending = true;
    m_update_timer = 0.0f;
    m_ghost = !m_ghost;
    m_visible = !m_visible;
}

void ActivateArenaWall::on_logic_update(const LogicUpdate&)
{
    if (!m_update_pending)
        return;
    m_update_timer += delta_time;
    if (m_update_timer <= 0.25f)
        return;
    release_dust();
    if (Collider* collider = m_owner->get_component<Collider>())
    {
        for (Collider_Mesh& shape : collider->m_colliders)
            shape.m_ghost = m_ghost;
    }
    if (Model* model = m_owner->get_component<Model>())
        model->m_visible = m_visible;
    m_update_pending = false;
}
