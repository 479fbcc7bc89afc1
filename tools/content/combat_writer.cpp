#include "combat_writer.h"

#include "character_models.h"
#include "coin_writer.h"
#include "content_writer.h"
#include "particle_presets.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/resources/material.h"
#include "engine/resources/resource_manager.h"
#include "game/components/enemy_life.h"
#include "game/components/enemy_spawner.h"
#include "game/components/event_block.h"
#include "game/components/generate_bullets_on_destroy.h"
#include "game/components/hiding_obstacles.h"
#include "game/components/increase_vel_exp.h"
#include "game/components/interactive_gameplay.h"
#include "game/components/knockback.h"
#include "game/components/minion_behavior.h"
#include "game/components/slow_down_player.h"
#include "game/components/spawn_model.h"
#include "game/components/timed_objects.h"

#include <string>

namespace
{
// The arena's activation groups: the bell opens the gate; entering closes the yard's door,
// winning opens it again.
constexpr unsigned int gate_group = 20;
constexpr unsigned int arena_group = 19;

// A body and a collider of one shape of type and size (in the owner's scale) in group.
Collider* add_body_and_shape(Object* object, bool dynamic, bool gravity, int type, glm::vec3 size,
                             CollisionGroup group, bool ghost)
{
    add_body(object, dynamic, gravity);
    return add_shape(object, type, size, group, ghost);
}

// An enemy that walks like the minion, its model of its name, in its size, with hit points; its
// drops are coins worth 3 and, by chance, a bundle of arrows. The caller adds what makes it
// different.
Object* add_walking_enemy(ResourceManager& resources, ObjectManager& manager, const char* name, float size,
                          int hit_points, float chase_speed)
{
    Object* enemy = add_object(manager, name, glm::vec3(0.0f, 0.5f * size, 0.0f), glm::vec3(size));
    add_character_model(resources, enemy, name);
    Collider* collider = add_body_and_shape(enemy, true, true, Collider_Mesh::sphere, glm::vec3(1.0f),
                                            CollisionGroup::enemy, false);
    // A ghost shell a little larger than the body hurts the player it touches.
    add_hurt_shell(*collider, 1.6f);
    EnemyLife* life = enemy->add_component<EnemyLife>();
    life->m_hps = hit_points;
    life->m_sound = resources.get<Sound>("s_enemy_death.wav");
    life->m_drops.m_coin_archs = coin_archetypes(resources);
    life->m_drops.m_spawn_value = 3;
    life->m_drops.m_ammo_drop = resources.get<Archetype>("arrows.arch");
    life->m_drops.m_ammo_max = 1;
    life->m_drops.m_ammo_chance = 100.0f;
    MinionBehavior* behaviour = enemy->add_component<MinionBehavior>();
    behaviour->m_patrol_area = 3.0f;
    behaviour->m_range = 7.0f;
    behaviour->m_min_range = 3.0f;
    behaviour->m_atk_range = 2.5f;
    behaviour->m_charge_time = 0.7f;
    behaviour->m_dash_speed = 10.0f;
    behaviour->m_patrol_speed = 1.2f;
    behaviour->m_chase_speed = chase_speed;
    behaviour->m_accelleration = 20.0f;
    behaviour->m_max_turn = 4.0f;
    behaviour->m_cooldown = 1.2f;
    return enemy;
}

// Saves enemy as name.arch and a seed that grows into it where it lands as "name seed.arch", its
// band in colour.
void save_enemy_and_seed(ResourceManager& resources, ObjectManager& manager, const std::string& name,
                         Object* enemy, glm::vec4 colour)
{
    save_archetype(resources, name + ".arch", enemy);
    Object* seed = add_object(manager, (name + " seed").c_str(), glm::vec3(0.0f), glm::vec3(0.4f));
    add_character_model(resources, seed, "seed", 1, colour);
    add_body_and_shape(seed, true, true, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::drop, false);
    seed->add_component<EnemySeed>()->m_enemy = resources.get<Archetype>(name + ".arch");
    save_archetype(resources, name + " seed.arch", seed);
}

// A wall piece that flips between solid and shown and ghost and hidden each time group fires;
// it starts solid when closed is set.
void add_flipping_wall(ResourceManager& resources, ObjectManager& manager, const char* name,
                       glm::vec3 position, glm::vec3 scale, glm::vec4 colour, unsigned int group, bool closed)
{
    Object* wall = add_object(manager, name, position, scale);
    add_model(resources, wall, "cube.obj", colour)->m_visible = closed;
    add_body_and_shape(wall, false, false, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic,
                       !closed);
    ActivateArenaWall* flip = wall->add_component<ActivateArenaWall>();
    flip->m_event_id = group;
    flip->m_ghost = !closed;
    flip->m_visible = closed;
    flip->m_data = make_content_particles(resources, ContentParticles::wall_dust);
}

void add_solid_box(ResourceManager& resources, ObjectManager& manager, const char* name, glm::vec3 position,
                   glm::vec3 scale, glm::vec4 colour)
{
    Object* box = add_object(manager, name, position, scale);
    add_model(resources, box, "cube.obj", colour);
    add_body_and_shape(box, false, false, Collider_Mesh::aabb, glm::vec3(1.0f), CollisionGroup::basic, false);
}
} // namespace

void write_combat_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    // A bullet of the beefy enemy's burst: a small ghost ball of spit with a tail, of the low hazard,
    // that speeds up for a moment after it is fired and is gone when it touches a wall or the player.
    Object* bullet = add_object(manager, "bullet", glm::vec3(0.0f), glm::vec3(0.3f));
    add_character_model(resources, bullet, "bullet");
    add_body_and_shape(bullet, true, false, Collider_Mesh::sphere, glm::vec3(1.0f),
                       CollisionGroup::hazard_low, true);
    bullet->add_component<CollisionDestroyer>()->m_groups = {CollisionGroup::basic, CollisionGroup::player,
                                                             CollisionGroup::player_dashing};
    IncreaseVelExp* faster = bullet->add_component<IncreaseVelExp>();
    faster->m_life_time = 1.0f;
    faster->m_percentage = 2.0f;
    bullet->add_component<TimedDestoyer>()->m_time = 4.0f;
    save_archetype(resources, "bullet.arch", bullet);

    // The beefy enemy: large, slow and tough; killed, it bursts into a ring of eight bullets
    // unless the player touched it first.
    Object* beefy = add_walking_enemy(resources, manager, "beefy", 1.4f, 5, 2.0f);
    GenerateBulletsOnDestroy* burst = beefy->add_component<GenerateBulletsOnDestroy>();
    burst->m_bullet_archetype = resources.get<Archetype>("bullet.arch");
    burst->m_number_of_bullets = 8;
    burst->m_force_bullets = 5.0f;
    burst->m_sound = resources.get<Sound>("s_burst.wav");
    save_enemy_and_seed(resources, manager, "beefy", beefy, glm::vec4(0.55f, 0.25f, 0.15f, 1.0f));

    // The maxion: its touch throws the player far and flat until the player lands.
    Object* maxion = add_walking_enemy(resources, manager, "maxion", 1.0f, 3, 3.0f);
    maxion->add_component<MaxionLongKnockback>()->m_knock_speed = 14.0f;
    save_enemy_and_seed(resources, manager, "maxion", maxion, glm::vec4(0.9f, 0.85f, 0.3f, 1.0f));

    // The knockback enemy: it throws away from itself the player who touches it, walking or
    // dashing, and the other enemies it bumps into.
    Object* knocker = add_walking_enemy(resources, manager, "knockback", 1.0f, 3, 3.0f);
    Knockback* knock = knocker->add_component<Knockback>();
    for (const CollisionGroup group :
         {CollisionGroup::player, CollisionGroup::player_dashing, CollisionGroup::enemy})
    {
        Knockback::KnockData rule;
        rule.m_collision_type = group;
        rule.m_force = group == CollisionGroup::enemy ? 4.0f : 9.0f;
        rule.m_dir_y = group == CollisionGroup::enemy ? 2.0f : 0.0f;
        knock->m_items_to_knock.push_back(rule);
    }
    save_enemy_and_seed(resources, manager, "knockback", knocker, glm::vec4(0.3f, 0.4f, 0.9f, 1.0f));
}

void write_arena_spawner_archetype(ResourceManager& resources, ObjectManager& manager)
{
    // Three waves of minions and beefy enemies, 1, 2 and 3 strong, from two points two and a half
    // units to either side of the spawner; each beaten wave but the last throws coins, arrows and
    // hearts,
    // the last ends the tutorial: it leads on to the tutorial's end, whose exit loads the hub.
    Object* spawner = add_object(manager, arena_spawner_name, glm::vec3(0.0f), glm::vec3(1.0f));
    for (const float z : {-2.5f, 2.5f})
        spawner->attach_child(
            add_object(manager, "spawn point", glm::vec3(0.0f, 0.0f, z), glm::vec3(2.0f, 1.0f, 1.5f)));
    EnemySpawner* waves = spawner->add_component<EnemySpawner>();
    // The first enemy comes a moment after the bell, the others one by one.
    waves->m_time_until_spawn = 0.0f;
    waves->m_time_between_enemies = 1.5f;
    waves->m_number_of_enemies = 1;
    waves->m_increase_per_round = 1;
    waves->m_enemies_to_spawn = {resources.get<Archetype>("minion.arch"),
                                 resources.get<Archetype>("beefy.arch")};
    waves->m_drops.m_coin_archs = coin_archetypes(resources);
    waves->m_drops.m_spawn_value = 6;
    waves->m_drops.m_ammo_drop = resources.get<Archetype>("arrows.arch");
    waves->m_drops.m_ammo_max = 2;
    waves->m_drops.m_ammo_chance = 100.0f;
    waves->m_drops.m_heart_drop = resources.get<Archetype>("heart.arch");
    waves->m_drops.m_heart_max = 2;
    waves->m_drops.m_heart_chance = 100.0f;
    waves->m_win_level = resources.get<Level>(tutorial_end_name);
    save_archetype(resources, "arena spawner.arch", spawner);
}

void set_kept_seeds(ResourceManager& resources, BossLife& boss)
{
    boss.m_beefy_seed = resources.get<Archetype>("beefy seed.arch");
    boss.m_maxion_seed = resources.get<Archetype>("maxion seed.arch");
    boss.m_knockback_seed = resources.get<Archetype>("knockback seed.arch");
}

void add_arena(ResourceManager& resources, Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    // The yard: x from 8.5 to the field's east wall, z from -7 to 2; its floor is darker.
    const glm::vec3 centre(11.75f, 0.0f, -2.5f);
    add_model(resources,
              add_object(manager, "arena floor", centre + glm::vec3(0.0f, 0.01f, 0.0f),
                         glm::vec3(6.5f, 0.02f, 9.0f)),
              "cube.obj", glm::vec4(0.5f, 0.45f, 0.3f, 1.0f));
    const glm::vec4 stone(0.5f, 0.47f, 0.45f, 1.0f);
    add_solid_box(resources, manager, "arena wall north", glm::vec3(11.75f, 1.0f, -7.25f),
                  glm::vec3(6.5f, 2.0f, 0.5f), stone);
    add_solid_box(resources, manager, "arena wall south", glm::vec3(11.75f, 1.0f, 2.25f),
                  glm::vec3(6.5f, 2.0f, 0.5f), stone);
    // The west wall has an opening of three units in its middle.
    add_solid_box(resources, manager, "arena wall west", glm::vec3(8.75f, 1.0f, -5.5f),
                  glm::vec3(0.5f, 2.0f, 3.0f), stone);
    add_solid_box(resources, manager, "arena wall west", glm::vec3(8.75f, 1.0f, 0.5f),
                  glm::vec3(0.5f, 2.0f, 3.0f), stone);
    const glm::vec3 opening(8.75f, 1.0f, -2.5f);
    // The gate shuts the opening until the bell is struck; the yard's door, at the same place,
    // shuts it while a fight goes on.
    add_flipping_wall(resources, manager, "arena gate", opening, glm::vec3(0.5f, 2.0f, 3.0f),
                      glm::vec4(0.45f, 0.3f, 0.2f, 1.0f), gate_group, true);
    add_flipping_wall(resources, manager, "arena door", opening, glm::vec3(0.6f, 2.2f, 3.0f),
                      glm::vec4(0.6f, 0.2f, 0.2f, 1.0f), arena_group, false);

    // The bell beside the opening: a sword or an arrow strikes it once and the gate opens.
    // The weapons' hit boxes are still bodies, which meet only moving ones: the bell is a moving
    // body without gravity, too heavy for the player to push.
    Object* bell =
        add_object(manager, arena_bell_name, glm::vec3(7.5f, 0.75f, -4.8f), glm::vec3(0.6f, 1.2f, 0.6f));
    add_character_model(resources, bell, "bell");
    add_body_and_shape(bell, true, false, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::basic,
                       false);
    Rigidbody* bell_body = bell->get_component<Rigidbody>();
    bell_body->m_density = 2000.0f;
    bell_body->m_freeze_collision = glm::vec3(0.0f);
    bell_body->m_drag = 0.0f;
    bell->add_component<InteractiveButtonGameplay>()->m_event_id = gate_group;
    // The bell also raises the yard's threshold, a wooden plank that lies sunk in the ground
    // before the opening and rises flush with it in a second.
    const glm::vec3 sunk(7.9f, -0.3f, -2.5f);
    Object* threshold = add_object(manager, "arena threshold", sunk, glm::vec3(1.2f, 0.1f, 3.0f));
    add_model(resources, threshold, "cube.obj", glm::vec4(0.55f, 0.4f, 0.25f, 1.0f));
    ActivateBridge* rise = threshold->add_component<ActivateBridge>();
    rise->m_event_id = gate_group;
    rise->m_active_position = sunk + glm::vec3(0.0f, 0.33f, 0.0f);
    rise->m_transition_time = 1.0f;

    // The fight starts when the player walks a little way into the yard holding enemies.
    Object* arena = add_object(manager, arena_name, centre + glm::vec3(0.5f, 1.0f, 0.0f), glm::vec3(1.0f));
    add_body_and_shape(arena, false, false, Collider_Mesh::aabb, glm::vec3(5.5f, 2.0f, 9.0f),
                       CollisionGroup::basic, true);
    InteractiveArenaGameplay* fight = arena->add_component<InteractiveArenaGameplay>();
    fight->m_event_start_id = arena_group;
    fight->m_event_finish_id = arena_group;
    // The base of what gameplay activates; on its own it takes part in no group.
    arena->add_component<ActivateWithGameplay>();

    // The waves' spawner is made where it belongs when the bell is struck: until then the yard
    // holds no enemy.
    Object* maker = add_object(manager, "arena spawner maker", centre + glm::vec3(0.75f, 0.7f, 0.0f));
    SpawnModel* spawn = maker->add_component<SpawnModel>();
    spawn->m_archetype_to_spawn = resources.get<Archetype>("arena spawner.arch");
    spawn->m_spawn_pos = maker->m_position;
    maker->add_component<EventBlock>();
    ActivateEventBlock* strike = bell->add_component<ActivateEventBlock>();
    strike->m_event_blocks_name = {"arena spawner maker"};
    strike->m_collisions = {CollisionGroup::sword_attack, CollisionGroup::arrow_attack};
    strike->m_deactivate = true;

    // Thorns south of the yard that come out and go back in turn.
    for (int i = 0; i < 3; ++i)
    {
        Object* thorns = add_object(
            manager, "thorns", glm::vec3(10.0f + 1.5f * static_cast<float>(i), 0.0f, 5.0f), glm::vec3(1.2f));
        // The animated bed: its spikes sink (animation 0) and come out (1) as the hitbox slides.
        add_model(resources, thorns, "thorns.dae", {{0.35f, 0.25f, 0.2f, 1.0f}, {0.45f, 0.3f, 0.35f, 1.0f}});
        Collider* hitbox = add_body_and_shape(thorns, false, false, Collider_Mesh::aabb,
                                              glm::vec3(0.8f, 0.6f, 0.8f), CollisionGroup::hazard_low, true);
        hitbox->m_colliders.front().m_offset = glm::vec3(0.0f, 0.3f, 0.0f);
        ThornLogic* cycle = thorns->add_component<ThornLogic>();
        cycle->m_visible_time = 1.5f;
        cycle->m_hide_time = 1.5f;
        cycle->m_offset_time = 0.5f * static_cast<float>(i);
    }

    // Sap blobs on the way to the yard: the walking player who touches one is slowed for a while.
    for (const glm::vec3 position : {glm::vec3(4.0f, 0.4f, -1.5f), glm::vec3(4.0f, 0.4f, -4.5f)})
    {
        Object* sap = add_object(manager, "sap", position, glm::vec3(0.6f, 0.3f, 0.6f));
        add_character_model(resources, sap, "sap");
        add_body_and_shape(sap, false, false, Collider_Mesh::sphere, glm::vec3(1.0f), CollisionGroup::basic,
                           true);
        SlowDownPlayer* slow = sap->add_component<SlowDownPlayer>();
        slow->m_sound = resources.get<Sound>("s_slow.wav");
        slow->m_slowDown_time = 2.0f;
        slow->m_slowDown_percentage = 50;
    }
}
