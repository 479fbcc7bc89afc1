// The world's particle effects in a scene with a real particle system: the leaf burst where the
// bearer touches a bush, tinted by the season in a generated level; an enemy's own emitter that
// a sword hit bursts and an arrow hit ends; an arena wall's dust at each activation; the splash
// of a fall into a hole.
#include "engine/components/level_generator.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/core/level.h"
#include "engine/physics/collider_mesh.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"
#include "game/components/bush_particles.h"
#include "game/components/enemy_life.h"
#include "game/components/interactive_gameplay.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/world_rules.h"

#include "particle_world.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

namespace
{
// Builds the contact event by hand, so a handler can be called without running the physics. The
// shape is only pointed to and must outlive the event.
OnCollisionStarted touched_by(CollisionGroup group, Collider_Mesh* shape = nullptr)
{
    OnCollisionStarted event;
    event.m_other_group = static_cast<int>(group);
    event.m_other_shape = shape;
    return event;
}

using WorldParticles = ParticleWorld;

TEST_F(WorldParticles, BushLeavesBurstAtTheTouchedShapeInTheSeasonsColourAndGoWithTheBearer)
{
    const Season saved_style = engine_state().m_session_properties.m_style;
    engine_state().m_session_properties.m_style = Season::autumn;
    auto* leaves = add_object()->add_component<BushParticles>();
    const ParticleID id = leaves->m_particle_id;
    ASSERT_TRUE(live(id));
    EXPECT_EQ(params_of(id).position, glm::vec3(0.0f));

    Collider_Mesh bush;
    // The collider belongs to no object; the handler is expected to take this offset as the place
    // of the burst.
    bush.m_offset = glm::vec3(3.0f, 1.0f, -2.0f);
    leaves->on_collision_started(touched_by(CollisionGroup::basic, &bush));
    EXPECT_EQ(burst_of(id), 0u); // only bushes throw leaves
    leaves->on_collision_started(touched_by(CollisionGroup::bush, &bush));
    EXPECT_EQ(burst_of(id), 100u);
    EXPECT_EQ(params_of(id).position, bush.m_offset);
    // Although the session's season is autumn, the fixed leaf colour applies until the scene
    // contains a LevelGenerator.
    EXPECT_EQ(params_of(id).color_start, glm::vec3(0.49f, 0.64f, 0.26f)); // not a generated level

    add_object()->add_component<LevelGenerator>();
    // Any amount other than 100 would do: it shows that the second touch made a new burst and read
    // the member again.
    leaves->m_burst_amount = 7;
    leaves->on_collision_started(touched_by(CollisionGroup::bush, &bush));
    EXPECT_EQ(burst_of(id), 7u);
    EXPECT_EQ(params_of(id).color_start, season_color(static_cast<int>(Season::autumn)));
    EXPECT_EQ(params_of(id).color_end, season_color(static_cast<int>(Season::autumn)));

    // Removing the component ends the effect at once, with no time for the leaves to fade.
    leaves->m_owner->remove_component<BushParticles>();
    EXPECT_FALSE(live(id));
    engine_state().m_session_properties.m_style = saved_style;
}

TEST_F(WorldParticles, AnEnemysEmitterBurstsOnSwordHitsAndEndsOnAnArrowHit)
{
    ReportCapture reports;
    // Adds an enemy that survives several hits in a row: 100 hit points, and no invincible time
    // that would swallow the second hit.
    const auto add_enemy = [&](bool textured)
    {
        auto* life = add_object(glm::vec3(1.0f, 0.0f, 2.0f))->add_component<EnemyLife>();
        // add_component has already entered the scene, with the default data. Leaving and entering
        // again makes the component set up its emitter from the values assigned in between.
        life->leave_scene();
        life->m_hps = 100;
        life->m_life.m_invincible_time = 0.0f;
        if (textured)
            life->m_particle.m_texture = m_manager.get<Texture>("white.png");
        life->m_particle.m_max_particle_amount = 16;
        life->enter_scene();
        return life;
    };
    EXPECT_EQ(add_enemy(false)->m_emitter.m_id, -1); // no texture, no effect
    EXPECT_EQ(particles().m_count, 0u);

    EnemyLife* enemy = add_enemy(true);
    // A copy of the id, needed because the enemy's own id is set back to -1 when the arrow hits.
    const ParticleID id = enemy->m_emitter;
    ASSERT_TRUE(live(id));
    EXPECT_EQ(params_of(id).position, glm::vec3(1.0f, 0.0f, 2.0f));
    // Moved after the emitter was made, so the check below proves that a hit carries the emitter
    // to the enemy's current position before the burst.
    enemy->m_owner->m_position = glm::vec3(4.0f, 0.0f, 0.0f);
    enemy->m_owner->invalidate_transform();
    enemy->on_collision_started(touched_by(CollisionGroup::sword_attack));
    EXPECT_EQ(burst_of(id), 10u);
    EXPECT_EQ(params_of(id).position, glm::vec3(4.0f, 0.0f, 0.0f));
    enemy->on_collision_started(touched_by(CollisionGroup::arrow_attack));
    EXPECT_FALSE(live(id));
    EXPECT_EQ(enemy->m_emitter.m_id, -1);
    enemy->on_collision_started(touched_by(CollisionGroup::sword_attack)); // nothing left to burst

    // An enemy that leaves with its emitter lets the particles die out.
    EnemyLife* other = add_enemy(true);
    const ParticleID other_id = other->m_emitter;
    other->m_owner->remove_component<EnemyLife>();
    // Exactly one release, from the enemy that left. The arrow hit ended its emitter directly and
    // added none.
    ASSERT_EQ(particles().m_releases.size(), 1u);
    EXPECT_EQ(particles().m_releases[0].m_id, other_id);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.texts().empty()) << reports.texts().front();
}

TEST_F(WorldParticles, AWallPlaysDustAtEachActivationAndLetsItGoWithTheFlip)
{
    auto* wall = add_object(glm::vec3(0.0f, 2.0f, 0.0f))->add_component<ActivateArenaWall>();
    wall->m_data.m_max_particle_amount = 16;
    // Life time and variance add up to the longest life of a particle, 1.0 + 0.5 = 1.5 s, which is
    // the time the released dust is given below.
    wall->m_data.m_emitter.life_time = 1.0f;
    wall->m_data.m_emitter.life_time_variance = 0.5f;
    wall->activate();
    const ParticleID first = wall->m_effect_id;
    ASSERT_TRUE(live(first));
    EXPECT_EQ(params_of(first).position, glm::vec3(0.0f, 2.0f, 0.0f));
    wall->activate(); // the pending dust dies out, a new one starts
    ASSERT_EQ(particles().m_releases.size(), 1u);
    EXPECT_EQ(particles().m_releases[0].m_id, first);
    EXPECT_FLOAT_EQ(particles().m_releases[0].m_time_left, 1.5f);
    const ParticleID second = wall->m_effect_id;
    EXPECT_TRUE(live(second));
    EXPECT_NE(second, first);

    const float saved_delta = delta_time;
    // One step of 0.3 s is long enough for the wall to flip, which releases the second dust. The
    // old step is put back right after the update.
    delta_time = 0.3f;
    wall->on_logic_update(LogicUpdate());
    delta_time = saved_delta;
    ASSERT_EQ(particles().m_releases.size(), 2u);
    EXPECT_EQ(particles().m_releases[1].m_id, second);
}

TEST_F(WorldParticles, AFallLeavesASplashBurstingAHundredParticlesAndFreezesThePlayer)
{
    Object* splash = add_object();
    splash->add_component<ParticleEmitter>()->m_emitter.m_max_particle_amount = 16;
    ASSERT_TRUE(create_archetype(m_manager, "splash particles.arch", splash));
    // The object served only as the model for the archetype. destroy() merely queues it, so
    // destroy_pending() is called to remove it before the fall places a new one.
    splash->destroy();
    m_scene->m_object_manager->destroy_pending();

    Object* hero = add_object(glm::vec3(2.0f, -3.0f, 5.0f));
    Player* player = hero->add_component<Player>();
    m_scene->m_player = player;
    auto* respawn = add_object()->add_component<RespawnOnFall>();
    respawn->on_logic_update_respawn(LogicUpdate());
    ASSERT_TRUE(respawn->m_falling);
    // Takes the last entry as the newest object, the splash placed by the fall; this relies on
    // later objects sorting after earlier ones.
    Object* placed = m_scene->m_object_manager->objects().rbegin()->second.get();
    const ParticleEmitter* emitter = placed->get_component<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(placed->get_world_position(), glm::vec3(2.0f, -3.0f, 5.0f));
    // The requested burst is 100 even though the emitter was set up with a maximum of 16
    // particles.
    EXPECT_EQ(burst_of(emitter->m_emitter_id), 100u);
    // The state is a pointer to a member function, so comparing the pointers tells which state the
    // player is in.
    EXPECT_EQ(player->m_state, &Player::state_frozen);
    m_scene->m_player = nullptr;
}
} // namespace
