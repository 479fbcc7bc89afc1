/*
 * Spawns one object from an archetype when its end event runs, either just above its owner or at a
 * fixed position.
 */
#include "game/components/spawn_model.h"

#include "engine/base/report.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"

void SpawnModel::on_logic_update(const LogicUpdate&)
{
    // Does nothing; it keeps the object in the scene's LogicUpdate dispatch.
}

void SpawnModel::end_event()
{
    if (m_has_spawned)
        return;
    if (!m_archetype_to_spawn)
    {
        report_warning("SpawnModel on " + m_owner->get_name() + " has no archetype to spawn");
        return;
    }
    m_spawned = instantiate(*m_owner->m_scene->m_object_manager, m_archetype_to_spawn);
    if (m_spawned == nullptr)
        return;
    m_spawned->m_position =
        m_spawn_at_parent ? m_owner->get_world_position() + glm::vec3(0.0f, 0.2f, 0.0f) : m_spawn_pos;
    m_spawned->invalidate_transform();
    // Set only after a successful spawn, so a missing archetype or a failed instantiate leaves a
    // later call free to try again.
    m_has_spawned = true;
}
