// EnemySpawner: runs waves of enemies at the spawn points and, once the last wave is beaten,
// changes to m_win_level. A wave is beaten when all of it was spawned and each enemy it spawned
// has taken its killing hit or left the scene, whatever else lives in the level.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "game/gameplay/drop_generator.h"

#include <cstdint>
#include <vector>

class EnemySpawner : public Component
{
public:
    // The owner's children are the spawn points.
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // One enemy at a random spawn point, or the end of the wave when all of it was spawned.
    void spawn_enemy();
    // Whether every enemy this wave spawned was killed or is gone.
    bool wave_beaten() const;

    /* [property] */ float m_time_until_spawn = 0.0f;     // seconds from the start of a wave to its spawning
    /* [property] */ float m_time_between_enemies = 0.0f; // seconds between two spawns
    /* [property] */ int m_number_of_enemies = 0;         // enemies of the current wave
    /* [property] */ int m_increase_per_round = 0;        // added after each beaten wave
    /* [property] */ std::vector<ResourceHandler<Archetype>> m_enemies_to_spawn;
    /* [property] */ DropGenerator m_drops; // thrown after each wave but the last
    /* [property] */ ResourceHandler<Level> m_win_level;

    std::vector<Object*> m_spawn_points;
    float m_timer = 0.0f;
    int m_spawned = 0;                         // enemies of this wave spawned so far
    int m_last_spawn_point = -1;               // the next spawn uses another point
    bool m_spawning = false;                   // the wave's first delay has passed
    bool m_wave_complete = false;              // all of the wave was spawned
    int m_wave = 0;                            // 0 to 2; beating wave 2 changes the level
    bool m_reported = false;                   // missing spawn points or archetypes were reported
    std::vector<std::uint64_t> m_wave_enemies; // object ids of the enemies this wave spawned

    COMPONENT
};
SPELL_CLASS(EnemySpawner)
