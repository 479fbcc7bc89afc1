#include "game/components/enemy_spawner.h"

void EnemySpawner::on_logic_update(const LogicUpdate&)
{
    // With gameplay: runs the enemy waves and, once the last is beaten, changes to m_win_level.
}
