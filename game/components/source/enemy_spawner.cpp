/*
 * Runs waves of enemies: it waits, spawns one enemy per interval at a random child point, then
 * holds until the wave is beaten before starting a larger one. One timer serves both the delay
 * before a wave and the gap between enemies. The update calls spawn_enemy, which fills the list of
 * ids that wave_beaten reads. Beating the wave numbered 2 queues a level change instead of another
 * wave.
 */
#include "game/components/enemy_spawner.h"

#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/core/session.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"
#include "game/components/enemy_life.h"

#include <algorithm>
#include <cmath>

void EnemySpawner::enter_scene()
{
    m_spawn_points = m_owner->m_children;
    m_drops.m_owner = m_owner;
}

void EnemySpawner::on_logic_update(const LogicUpdate&)
{
    m_timer += delta_time;
    // m_wave_complete has to be tested first: wave_beaten is true for an empty list, so a wave
    // with nothing spawned yet would count as won.
    if (m_wave_complete && wave_beaten())
    {
        if (m_wave == 2)
        {
            queue_level_change(engine_state(), m_win_level);
            return;
        }
        ++m_wave;
        // The beaten wave's reward.
        m_drops.drop(4.0f, 5.0f);
        m_number_of_enemies += m_increase_per_round;
        m_spawning = false;
        m_wave_complete = false;
        m_timer = 0.0f;
        m_spawned = 0;
        m_wave_enemies.clear();
    }
    if (m_spawning)
    {
        if (m_timer > m_time_between_enemies)
            spawn_enemy();
    }
    else if (m_timer > m_time_until_spawn)
        m_spawning = true;
}

void EnemySpawner::spawn_enemy()
{
    // The wave is marked complete on the call after its last enemy, one interval later.
    if (m_spawned == m_number_of_enemies)
    {
        m_wave_complete = true;
        return;
    }
    if (m_spawn_points.empty() || m_enemies_to_spawn.empty())
    {
        if (!m_reported)
            report_warning("EnemySpawner on " + m_owner->get_name() +
                           " needs spawn points and enemy archetypes");
        m_reported = true;
        return;
    }
    m_timer = 0.0f;
    // Another point than the last one, when there is another.
    const int points = static_cast<int>(m_spawn_points.size());
    int n = next_random() % points;
    // With a single point a repeat cannot be avoided, so the size test keeps this loop from
    // running forever.
    while (points > 1 && n == m_last_spawn_point)
        n = next_random() % points;
    m_last_spawn_point = n;

    Object* point = m_spawn_points[static_cast<std::size_t>(n)];
    const glm::vec3 centre = point->get_world_position();
    const glm::vec3 scale = point->get_world_scale();
    // The point's world scale is the size of the spawn area: a z scale of 6 gives an offset from
    // -3 to 3.
    const float z = centre.z + random_float(-std::abs(scale.z) / 2.0f, std::abs(scale.z) / 2.0f);
    const float x = centre.x + random_float(-std::abs(scale.x) / 2.0f, std::abs(scale.x) / 2.0f);
    // The first two archetypes take turns at random (the only one, when there is one).
    const int kinds = std::min(2, static_cast<int>(m_enemies_to_spawn.size()));
    const ResourceHandler<Archetype>& enemy =
        m_enemies_to_spawn[static_cast<std::size_t>(next_random() % kinds)];
    ++m_spawned;
    // An enemy that could not be made is not counted alive, so the wave can still end.
    Object* spawned = instantiate_at(*m_owner->m_scene->m_object_manager, enemy, glm::vec3(x, centre.y, z));
    if (spawned == nullptr)
        return;
    // An id can still be looked up after the enemy is destroyed, when a stored pointer would
    // dangle.
    m_wave_enemies.push_back(spawned->m_id);
    if (EnemyLife* life = spawned->get_component<EnemyLife>())
        life->count_alive();
}

// An enemy that is gone or has no hit points left counts as beaten; one still present without an
// EnemyLife holds the wave open.
bool EnemySpawner::wave_beaten() const
{
    const ObjectManager& manager = *m_owner->m_scene->m_object_manager;
    for (const std::uint64_t id : m_wave_enemies)
    {
        const Object* enemy = manager.find(id);
        if (enemy == nullptr)
            continue;
        const EnemyLife* life = enemy->get_component<EnemyLife>();
        if (life == nullptr || life->m_life.m_hp > 0)
            return false;
    }
    return true;
}
