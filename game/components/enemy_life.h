// The life of enemies and bosses, and the seeds that grow into enemies where they land.
// EnemyLife and BossLife list their object in the scene's m_enemies while it is in the scene.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/sound.h"
#include "game/gameplay/drop_generator.h"
#include "game/gameplay/life.h"

// EnemyLife: an ordinary enemy's hit points; it takes sword and arrow damage and drops its
// reward on death.
class EnemyLife : public Component
{
public:
    // Lists the owner in its scene's m_enemies; leave_scene takes it out again.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ Life m_life;
    /* [property] */ int m_hps = 0;                       // hit points given to m_life on entering the scene
    /* [property] */ DropGenerator m_drops;               // thrown on death
    /* [property] */ ResourceHandler<Archetype> m_effect; // left where the enemy disappears
    /* [property] */ ResourceHandler<Sound> m_sound;      // played when the enemy is killed
    /* [property] */ ParticleEmitterData m_particle;      // effect of the living enemy, when it has a texture

    COMPONENT
};
SPELL_CLASS(EnemyLife)

// BossLife: a boss's hit points in five stages; each stage change throws enemy seeds.
class BossLife : public Component
{
public:
    // Lists the owner in its scene's m_enemies; leave_scene takes it out again.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ Life m_life;
    /* [property] */ int m_hps = 0;                       // hit points at entry
    /* [property] */ ResourceHandler<Archetype> m_effect; // left where the boss disappears
    /* [property] */ ResourceHandler<Sound> m_sound; // played at each stage change and at the killing hit
    /* [property] */ ParticleEmitterData m_particle; // effect of the living boss, when it has a texture
    // Seed archetypes (objects carrying EnemySeed) that the boss throws.
    /* [property] */ ResourceHandler<Archetype> m_minion_seed;
    /* [property] */ ResourceHandler<Archetype> m_kamika_seed;
    /* [property] */ ResourceHandler<Archetype> m_beefy_seed;
    /* [property] */ ResourceHandler<Archetype> m_ranged_seed;
    /* [property] */ ResourceHandler<Archetype> m_icy_seed;
    /* [property] */ ResourceHandler<Archetype> m_cactus_seed;
    /* [property] */ ResourceHandler<Archetype> m_maxion_seed;
    /* [property] */ ResourceHandler<Archetype> m_knockback_seed;

    COMPONENT
};
SPELL_CLASS(BossLife)

// EnemySeed: grows into m_enemy where it lands on the ground.
class EnemySeed : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<Archetype> m_enemy;

    COMPONENT
};
SPELL_CLASS(EnemySeed)
