// EnemySpawner: runs waves of enemies at the spawn points and, once the last wave is beaten,
// changes to m_win_level.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "game/gameplay/drop_generator.h"

#include <vector>

class EnemySpawner : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_time_until_spawn = 0.0f;     // seconds from the start of a wave to its spawning
    /* [property] */ float m_time_between_enemies = 0.0f; // seconds between two spawns
    /* [property] */ int m_number_of_enemies = 0;         // enemies of the current wave
    /* [property] */ int m_increase_per_round = 0;        // added after each beaten wave
    /* [property] */ std::vector<ResourceHandler<Archetype>> m_enemies_to_spawn;
    /* [property] */ DropGenerator m_drops; // thrown after each wave but the last
    /* [property] */ ResourceHandler<Level> m_win_level;

    COMPONENT
};
SPELL_CLASS(EnemySpawner)
