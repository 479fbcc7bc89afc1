#include "game/components/interactive_gameplay.h"

#include "engine/core/scene.h"
#include "game/gameplay/scene_registries.h"

void InteractiveButtonGameplay::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: a sword_attack or arrow_attack hit fires group m_event_id and removes
    // this component.
}

void InteractiveArenaGameplay::on_logic_update(const LogicUpdate&)
{
    // With gameplay: once the enemies inside are beaten, fires group m_event_finish_id and
    // removes this component.
}

void InteractiveArenaGameplay::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player entering closes the arena (group m_event_start_id); an
    // entering enemy is tracked.
}

void InteractiveArenaGameplay::on_collision_ended(const OnCollisionEnded&)
{
    // With collision data: a leaving enemy is no longer tracked.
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
}

void ActivateBridge::leave_scene()
{
    leave_group();
}

void ActivateBridge::on_logic_update(const LogicUpdate&)
{
    // With gameplay: once triggered, moves the bridge to m_active_position over m_transition_time.
}

void ActivateArenaWall::enter_scene()
{
    join_group(m_event_id);
}

void ActivateArenaWall::leave_scene()
{
    leave_group();
}

void ActivateArenaWall::activate()
{
    // With particles: starts the dust effect of m_data at the owner and flips m_ghost and m_visible.
}

void ActivateArenaWall::on_logic_update(const LogicUpdate&)
{
    // With gameplay: 0.25 s after an activation gives m_ghost and m_visible to its colliders and
    // model and lets the dust die out.
}
