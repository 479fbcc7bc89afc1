/*
 * Gives enemies and bosses their hit points, their reactions to sword and arrow hits, and their
 * seeds. Both life components set up m_life with a callback that spawns an effect and destroys the
 * owner, list the owner in the scene's m_enemies while it is there, and keep a particle emitter
 * that must be released on leaving. Enemies are also counted in the game record and leave drops,
 * while a boss throws seeds as its hit points fall through stages. A seed turns into an enemy
 * where it lands.
 */
#include "game/components/enemy_life.h"

#include "engine/base/report.h"
#include "engine/components/rigidbody.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/graphics/particle_system.h"
#include "engine/physics/collider_mesh.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"
#include "engine/utils/types.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"
#include "game/gameplay/scene_registries.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

// The sword upgrade adds 2 while the thorn upgrade doubles: a base of 3 becomes 5 for the sword
// and 6 for the arrow. Any other group gives 0, which BossLife uses to ignore the contact.
int weapon_damage(int other_group)
{
    const Game& game = game_record();
    if (other_group == static_cast<int>(CollisionGroup::sword_attack))
        return game.m_sword_damage + (game.m_sword_upgrade ? 2 : 0);
    if (other_group == static_cast<int>(CollisionGroup::arrow_attack))
        return game.m_arrow_damage * (game.m_thorn_upgrade ? 2 : 1);
    return 0;
}

// Integer division splits the hit points into fifths: with a maximum of 50, 50 gives stage 5, 49
// gives 4 and 9 gives 0.
int boss_stage(int hit_points, int max_hit_points)
{
    // A boss of fewer than 5 hit points would divide by 0; its stages are then one hit point each.
    return hit_points / std::max(1, max_hit_points / 5);
}

namespace
{
// The death callback of enemies and bosses: m_effect where the owner is, then the owner goes.
std::function<void()> spawn_effect_and_destroy(Object* owner, const ResourceHandler<Archetype>& effect)
{
    // The handle is captured by value because the callback runs long after this function's
    // arguments are gone. The owner is a plain pointer, so the callback must not outlive it.
    return [owner, effect]()
    {
        // The effect needs the owner's scene and position, so it is spawned before the owner is
        // destroyed.
        if (effect)
            instantiate_at(*owner->m_scene->m_object_manager, effect, owner->get_world_position());
        owner->destroy();
    };
}

// The emitter of a living enemy or boss, made where it enters when its data has a texture; the
// null handle otherwise.
ParticleID create_life_emitter(Object& owner, const ParticleEmitterData& data)
{
    if (!data.m_texture)
        return ParticleID();
    return owner.m_scene->m_particle_system.create_emitter(owner.get_world_position(), data);
}

// Moves the emitter to the owner and ends it at once; the handle becomes null.
void end_life_emitter(Object& owner, ParticleID& emitter)
{
    // An id of -1 is the null handle, which makes a second call do nothing.
    if (emitter.m_id == -1)
        return;
    ParticleSystem& particles = owner.m_scene->m_particle_system;
    particles.set_position(emitter, owner.get_world_position());
    particles.destroy_emitter(emitter);
    emitter = ParticleID();
}

// An emitter that outlives its enemy stops emitting and goes once its last particles are gone.
void release_life_emitter(Object& owner, ParticleID& emitter, const ParticleEmitterData& data)
{
    if (emitter.m_id == -1)
        return;
    // The longest a particle can live is its life time plus the variance: 0.2 and 0.8 mean a wait
    // of 1 second.
    owner.m_scene->m_particle_system.release_after(emitter, data.m_emitter.life_time +
                                                                data.m_emitter.life_time_variance);
    emitter = ParticleID();
}
} // namespace

// ---- EnemyLife -----------------------------------------------------------------------------

void EnemyLife::start()
{
    count_alive();
}

void EnemyLife::end()
{
    uncount_alive();
}

void EnemyLife::count_alive()
{
    // m_counted records whether this enemy is in the total, so a repeated start adds nothing.
    if (m_counted)
        return;
    m_counted = true;
    ++game_record().m_enemies_alive;
}

void EnemyLife::uncount_alive()
{
    // A kill, end() and leave_scene() can all reach this for the same enemy; only the first one
    // lowers the total.
    if (!m_counted)
        return;
    m_counted = false;
    int& alive = game_record().m_enemies_alive;
    alive = std::max(0, alive - 1);
}

void EnemyLife::enter_scene()
{
    // The callback is handed over here, before any hit can be taken.
    m_life.init(m_owner, spawn_effect_and_destroy(m_owner, m_effect), m_hps);
    m_drops.m_owner = m_owner;
    m_emitter = create_life_emitter(*m_owner, m_particle);
    m_owner->m_scene->m_enemies.push_back(m_owner);
}

void EnemyLife::leave_scene()
{
    // Covers an enemy that leaves the scene without being killed, which would otherwise stay in
    // the count.
    uncount_alive();
    release_life_emitter(*m_owner, m_emitter, m_particle);
    remove_first(m_owner->m_scene->m_enemies, m_owner);
}

void EnemyLife::on_logic_update(const LogicUpdate&)
{
    m_life.update(delta_time);
}

void EnemyLife::on_collision_started(const OnCollisionStarted& event)
{
    if (event.m_other_group != static_cast<int>(CollisionGroup::sword_attack) &&
        event.m_other_group != static_cast<int>(CollisionGroup::arrow_attack))
        return;
    const bool killed = m_life.take_damage(weapon_damage(event.m_other_group));
    // A hit that the life refuses (while blinking) still shows on the emitter.
    if (event.m_other_group == static_cast<int>(CollisionGroup::sword_attack))
    {
        // A sword hit keeps the emitter for further bursts, while an arrow hit ends it, so sword
        // hits after an arrow show no particles.
        if (m_emitter.m_id != -1)
        {
            ParticleSystem& particles = m_owner->m_scene->m_particle_system;
            particles.set_position(m_emitter, m_owner->get_world_position());
            particles.burst(m_emitter, 10);
        }
    }
    else
        end_life_emitter(*m_owner, m_emitter);
    if (!killed)
        return;
    play_effect_sound(m_sound);
    // Counted out at the moment of the kill instead of waiting for the object to leave the scene.
    uncount_alive();
    m_drops.drop(12.0f, 20.0f);
}

// ---- BossLife ------------------------------------------------------------------------------

void BossLife::enter_scene()
{
    m_life.init(m_owner, spawn_effect_and_destroy(m_owner, m_effect), m_hps);
    m_emitter = create_life_emitter(*m_owner, m_particle);
    m_owner->m_scene->m_enemies.push_back(m_owner);
    // Must follow m_life.init, since the full hit points are read from the life it has set up.
    m_max_hit_points = m_life.m_hp;
    m_rigidbody = m_owner->get_component<Rigidbody>();
}

void BossLife::leave_scene()
{
    release_life_emitter(*m_owner, m_emitter, m_particle);
    remove_first(m_owner->m_scene->m_enemies, m_owner);
}

void BossLife::on_logic_update(const LogicUpdate&)
{
    m_life.update(delta_time);
    // The boss never rises or falls by physics.
    if (m_rigidbody != nullptr)
        m_rigidbody->m_velocity.y = 0.0f;
}

void BossLife::on_collision_started(const OnCollisionStarted& event)
{
    const int damage = weapon_damage(event.m_other_group);
    if (damage == 0)
        return;
    const bool killed = m_life.take_damage(damage);
    const int stage = boss_stage(m_life.m_hp, m_max_hit_points);
    // Seeds come only when a hit takes the boss into a lower stage than before and leaves it
    // alive. With a maximum of 50, a drop from 41 to 38 goes from stage 4 to 3.
    if (stage < m_stage && m_life.m_hp > 0)
    {
        m_stage = stage;
        play_effect_sound(m_sound);
        // Lower stages throw more: stage 3 gives one round, stage 0 gives four, and stage 4 gives
        // none. A hit that skips a stage throws only the rounds of the stage it reaches.
        for (int i = 0; i < 4 - stage; ++i)
            spawn_seeds(next_random() % 5);
    }
    // Unlike an enemy's, the boss's emitter ends on the first hit of either weapon.
    end_life_emitter(*m_owner, m_emitter);
    if (killed)
        play_effect_sound(m_sound);
}

// One round throws one or two seeds, depending on the choice from 0 to 4.
void BossLife::spawn_seeds(int choice)
{
    switch (choice)
    {
    case 0:
        toss_seed(m_minion_seed);
        toss_seed(m_cactus_seed);
        break;
    case 1:
        toss_seed(m_ranged_seed);
        break;
    case 2:
        toss_seed(m_ranged_seed);
        toss_seed(m_icy_seed);
        break;
    case 3:
        toss_seed(m_kamika_seed);
        break;
    case 4:
        toss_seed(m_icy_seed);
        toss_seed(m_minion_seed);
        break;
    default:
        break;
    }
}

void BossLife::toss_seed(const ResourceHandler<Archetype>& seed)
{
    if (!seed)
    {
        report_warning("Boss " + m_owner->m_name + " has no archetype for one of the seeds it throws");
        return;
    }
    const glm::vec3 position = m_owner->get_world_position();
    Object* thrown = instantiate_at(*m_owner->m_scene->m_object_manager, seed, position);
    if (thrown == nullptr)
        return;
    // The seed starts 5 above the boss. m_position is written directly, so the transform has to be
    // invalidated by hand.
    thrown->m_position = position + glm::vec3(0.0f, 5.0f, 0.0f);
    thrown->invalidate_transform();
    // The angle covers the full circle, so the boss's facing does not favour a side.
    const float angle = random_float(-glm::pi<float>(), glm::pi<float>());
    const glm::vec3 direction = turned_about_y(m_owner->get_world_z_axis(), angle);
    // Sideways speed lies between 6.8 and 8.2 and the rise between 4.0 and 4.1, so throws differ
    // mostly in direction and reach.
    const float speed = random_float(6.8f, 6.8f + 1.3999996f);
    const float rise = random_float(4.0f, 4.0f + 0.099999905f);
    if (auto* body = thrown->get_component<Rigidbody>())
        body->m_velocity = {direction.x * speed, rise, direction.z * speed};
}

// ---- EnemySeed -----------------------------------------------------------------------------

void EnemySeed::on_collision_started(const OnCollisionStarted& event)
{
    // Ghost shapes do not count as ground, and a seed without an enemy to spawn stays as it is.
    if (!m_armed || event.m_other_group != static_cast<int>(CollisionGroup::basic) || !m_enemy ||
        (event.m_other_shape != nullptr && event.m_other_shape->m_ghost))
        return;
    m_armed = false;
    const glm::vec3 p = event.m_contact.m_point;
    const glm::vec3 c = m_owner->get_world_position();
    // An offset of (0.3, -0.5, 0.1) passes the test below, as 0.09 and 0.01 are under 0.25; (0.6,
    // -0.5, 0) fails with 0.36.
    const glm::vec3 d = p - c;
    // Only a landing: the contact below the centre, and more below than sideways.
    if (!(d.y < 0.0f && d.x * d.x < d.y * d.y && d.z * d.z < d.y * d.y))
        return;
    // The enemy appears at the contact point and not at the seed's centre, which is still above
    // the ground.
    instantiate_at(*m_owner->m_scene->m_object_manager, m_enemy, p);
    m_owner->destroy();
}
