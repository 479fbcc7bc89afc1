// The life of enemies and bosses, and the seeds that grow into enemies where they land.
// EnemyLife and BossLife list their object in the scene's m_enemies while it is in the scene.
// Enemies are hurt only by the player's weapons: a collision with a shape of the group
// "sword_attack" or "arrow_attack", for the damage the Game record gives at that moment. When
// their Life has finished dying, m_effect is left where they were and the object is destroyed.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/sound.h"
#include "game/gameplay/drop_generator.h"
#include "game/gameplay/life.h"

class Rigidbody;

// The damage a hit by a shape of collision group other_group deals: the sword's (+2 with the
// sword upgrade), the arrow's (doubled with the thorn upgrade), 0 for any other group.
int weapon_damage(int other_group);

// The stage of a boss with hit_points of max_hit_points: hit points / (maximum / 5), truncated
// (4 at full life, down to 0 below a fifth). A maximum below 5 counts as a stage size of 1.
int boss_stage(int hit_points, int max_hit_points);

// EnemyLife: an ordinary enemy's hit points; it takes sword and arrow damage and drops its
// reward on death.
class EnemyLife : public Component
{
public:
    // The Game record's m_enemies_alive counts every enemy present at level start (and every
    // one a spawner made, count_alive) until its killing hit, its level's end or its leaving the
    // scene, whichever comes first: an enemy still dying when its level ends is not counted
    // down a second time.
    void start() override;
    void end() override;
    // Counts the enemy in m_enemies_alive when it is not counted yet.
    void count_alive();
    // Takes it out of the count when it is in it; the count never goes below 0.
    void uncount_alive();
    // Starts m_life with m_hps, gives m_drops its owner, makes the emitter of m_particle (when it
    // has a texture) and lists the owner in its scene's m_enemies; leave_scene takes it out again
    // and lets the emitter's particles die out. A sword hit bursts 10 particles, an arrow hit
    // ends the emitter.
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

    ParticleID m_emitter;   // not saved: the emitter made from m_particle
    bool m_counted = false; // not saved: the enemy is in the Game record's m_enemies_alive

    COMPONENT
};
SPELL_CLASS(EnemyLife)

// BossLife: a boss's hit points in five stages; each stage change throws enemy seeds.
class BossLife : public Component
{
public:
    // Starts m_life with m_hps (the boss's maximum), makes the emitter of m_particle (when it has
    // a texture), keeps its Rigidbody and lists the owner in its scene's m_enemies; leave_scene
    // takes it out again and lets the emitter's particles die out. Any weapon hit ends the
    // emitter.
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

    // Throws the seeds of choice 0 to 4: minion and cactus, ranged, ranged and icy, kamika, or
    // icy and minion.
    void spawn_seeds(int choice);
    // Throws one seed from above the boss in a random horizontal direction.
    void toss_seed(const ResourceHandler<Archetype>& seed);

    // Not saved.
    int m_max_hit_points = 0; // the hit points at entry
    int m_stage = 4;          // only decreases, towards 0
    ParticleID m_emitter;
    Rigidbody* m_rigidbody = nullptr;

    COMPONENT
};
SPELL_CLASS(BossLife)

// EnemySeed: grows into m_enemy where it lands on the ground.
class EnemySeed : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<Archetype> m_enemy;

    bool m_armed = true; // not saved: a seed acts on its first landing only

    COMPONENT
};
SPELL_CLASS(EnemySeed)
