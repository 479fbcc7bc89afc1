#include "game/components/enemy_life.h"

#include "engine/core/scene.h"
#include "game/gameplay/scene_registries.h"

void EnemyLife::enter_scene()
{
    m_owner->m_scene->m_enemies.push_back(m_owner);
}

void EnemyLife::leave_scene()
{
    remove_first(m_owner->m_scene->m_enemies, m_owner);
}

void EnemyLife::on_logic_update(const LogicUpdate&)
{
    // With gameplay: advances m_life's hit states by the frame time.
}

void EnemyLife::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: takes sword and arrow damage; on death plays m_sound, counts the
    // enemy down and throws m_drops.
}

void BossLife::enter_scene()
{
    m_owner->m_scene->m_enemies.push_back(m_owner);
}

void BossLife::leave_scene()
{
    remove_first(m_owner->m_scene->m_enemies, m_owner);
}

void BossLife::on_logic_update(const LogicUpdate&)
{
    // With gameplay: advances m_life by the frame time and holds the boss's vertical velocity at 0.
}

void BossLife::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: takes sword and arrow damage and throws seeds at each fifth of its life.
}

void EnemySeed::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: landing on a basic collider spawns m_enemy there and destroys the seed.
}
