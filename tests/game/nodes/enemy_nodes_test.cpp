// The enemy nodes in a play-mode scene: the view cone, the range test with its short ray, spawning
// archetypes (aimed ahead of the player, led by its walk), a boss's invincibility and the particle
// burst's missing emitter.
#include "engine/resources/resource_reference.h"
#include "game/nodes/enemy_nodes.h"

#include "engine/components/rigidbody.h"
#include "engine/core/level.h"
#include "engine/platform/window.h"
#include "game/components/enemy_life.h"
#include "game/components/player.h"

#include "game_node_world_fixture.h"

#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Ticks single enemy nodes, attached to an owner object in a small scene, and checks the returned
// result together with what changed in the scene. Sensing and range nodes read the positions of
// owner and player. The spawning nodes first need an archetype made from an object of the scene,
// and their result is then found as the newest object of the object manager. Each node also gets a
// case that must fail, such as no player, no archetype or a missing component.
class EnemyNodes : public GameNodeWorld
{
protected:
    // Its manager creates the archetypes that the spawning tests hand to their nodes.
    TreeResources m_resources;
};

TEST_F(EnemyNodes, ThePlayerIsSensedStrictlyInsideTheRangeAndTheCone)
{
    Object* owner = add_object("owner", glm::vec3(0.0f));
    Object* player = add_player(glm::vec3(0.0f));
    IsPlayerSensedNode node;
    node.m_distance_to_sense.m_value = 10.0f;
    node.m_FOV_cone_angle.m_value = 45.0f;
    attach(node, owner);
    const float a = 60.0f * 3.1415927f / 180.0f;
    // The owner looks along +z. The second position is 5 units away, well in range, but 60 degrees
    // to the side, so only the cone rejects it. The third lies exactly at the range of 10 and the
    // last on the owner itself, where there is no direction to compare.
    const struct
    {
        glm::vec3 at;
        int result;
    } cases[] = {{{0.0f, 0.0f, 5.0f}, node_success},
                 {{5.0f * std::sin(a), 0.0f, 5.0f * std::cos(a)}, node_failure},
                 {{0.0f, 0.0f, 10.0f}, node_failure},
                 {{0.0f, 0.0f, 0.0f}, node_failure}};
    for (const auto& c : cases)
    {
        player->m_position = c.at;
        // The position is written directly, so the cached transform has to be dropped or the node
        // would see the old place.
        player->invalidate_transform();
        EXPECT_EQ(node.tick(), c.result) << c.at.x << " " << c.at.z;
    }
    // Without a player the node must fail and not follow the null pointer.
    m_scene->m_player = nullptr;
    EXPECT_EQ(node.tick(), node_failure);
}

TEST_F(EnemyNodes, RangeToXNeedsAnObstacleBehindAndForgetsItOutOfRange)
{
    Object* owner = add_box("owner", glm::vec3(0.0f), glm::vec3(0.5f), false);
    add_player(glm::vec3(0.0f, 0.0f, 5.0f));
    // Behind the owner (away from the player): 1.6 units away, within the longer ray only.
    Object* wall = add_box("wall", glm::vec3(0.0f, 0.5f, -1.9f), glm::vec3(1.0f, 1.0f, 0.6f), false);
    // Its near face is 0.7 behind the owner, closer than the wall and within both ray lengths. It
    // would be the first hit if its group were not skipped.
    Object* bush = add_box("bush", glm::vec3(0.0f, 0.5f, -0.8f), glm::vec3(1.0f, 1.0f, 0.2f), false);
    collider_of(bush).m_collision_group = CollisionGroup::bush;
    RangeToXNode node;
    node.m_distance.m_value = 10.0f;
    attach(node, owner);
    EXPECT_EQ(node.tick(), node_failure); // the bush is skipped, the wall is beyond 1 unit
    // Set by hand, since the ray of 1 unit cannot reach the wall at 1.6 and so could never record
    // the first hit here.
    node.m_last_hit = true;
    EXPECT_EQ(node.tick(), node_success); // 2 units after a hit
    EXPECT_TRUE(node.m_last_hit);
    // The player is 5 units away, so a distance of 1 puts it out of range.
    node.m_distance.m_value = 1.0f;
    EXPECT_EQ(node.tick(), node_failure);
    EXPECT_FALSE(node.m_last_hit);
    node.m_distance.m_value = 10.0f;
    EXPECT_EQ(node.tick(), node_failure); // back to 1 unit
    EXPECT_NE(wall, nullptr);
}

TEST_F(EnemyNodes, SpawnArchetypePlacesPushesAndAimsItsSpawn)
{
    Object* shot = add_box("shot", glm::vec3(0.0f), glm::vec3(0.2f), true);
    ResourceHandler<Archetype> archetype = create_archetype(m_resources.m_manager, "shot.arch", shot);
    ASSERT_TRUE(archetype);
    Object* owner = add_object("owner", glm::vec3(3.0f, 0.0f, 0.0f));
    add_player(glm::vec3(3.0f, 0.0f, 8.0f));
    // Takes the entry with the highest key, which is the newest object as long as keys grow with
    // each creation.
    const auto newest = [&] { return m_scene->m_object_manager->objects().rbegin()->second.get(); };

    SpawnArchetypeNode empty;
    attach(empty, owner);
    // The count shows that a node without an archetype fails without leaving a half-made object
    // behind.
    const std::size_t before = m_scene->m_object_manager->objects().size();
    EXPECT_EQ(empty.tick(), node_failure);
    EXPECT_EQ(m_scene->m_object_manager->objects().size(), before);

    SpawnArchetypeNode plain;
    plain.m_archetype.m_value = archetype;
    attach(plain, owner);
    EXPECT_EQ(plain.tick(), node_success);
    EXPECT_EQ(newest()->get_world_position(), glm::vec3(0.0f)); // the offset alone, not the owner

    SpawnArchetypeNode aimed;
    aimed.m_archetype.m_value = archetype;
    aimed.m_spawn_with_force.m_value = true;
    aimed.m_force.m_value = 10.0f;
    aimed.m_spawn_at_object_position.m_value = true;
    aimed.m_make_child_of_object.m_value = true;
    attach(aimed, owner);
    EXPECT_EQ(aimed.tick(), node_success);
    Object* spawned = newest();
    const glm::vec3 velocity = spawned->get_component<Rigidbody>()->m_velocity;
    // The force is the length of the velocity, whatever the direction.
    EXPECT_NEAR(glm::length(velocity), 10.0f, 1e-4f);
    // Half a unit sideways at 8 units leaves about 9.98 of the 10 along z, so 9.9 allows for the
    // scatter but not for a wrong direction.
    EXPECT_GT(velocity.z, 9.9f); // towards the aim point ahead, scattered by half a unit at 8 units
    // The shot is also turned to face the way it flies; dividing by 10 gives the unit direction.
    EXPECT_NEAR(glm::dot(spawned->get_world_z_axis(), velocity / 10.0f), 1.0f, 1e-4f);
    EXPECT_EQ(spawned->m_parent, owner);
    // The spawn is a child of the owner, yet its world position must still be the owner's and not
    // twice that offset.
    EXPECT_NEAR(glm::length(spawned->get_world_position() - glm::vec3(3.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);

    // A direction that is given replaces the aim at the player. It has length 2 on purpose: the
    // speed comes out as 5 and not 10, so the direction is normalised first.
    aimed.m_force_dir.m_value = glm::vec3(0.0f, 0.0f, 2.0f);
    aimed.m_force.m_value = 5.0f;
    EXPECT_EQ(aimed.tick(), node_success);
    EXPECT_EQ(newest()->get_component<Rigidbody>()->m_velocity, glm::vec3(0.0f, 0.0f, 5.0f));
}

TEST_F(EnemyNodes, TheAimLeadsThePlayerByAQuarterSecondOfItsWalkAlongItsFacing)
{
    Object* shot = add_box("shot", glm::vec3(0.0f), glm::vec3(0.2f), true);
    ResourceHandler<Archetype> archetype = create_archetype(m_resources.m_manager, "shot.arch", shot);
    ASSERT_TRUE(archetype);
    Object* owner = add_object("owner", glm::vec3(0.0f)); // facing +z
    Object* hero = add_player(glm::vec3(0.0f, 0.0f, 8.0f));
    // A quarter turn about y takes +z to +x, square to the line of fire, so the lead shows up
    // purely as sideways slope.
    hero->m_rotation = glm::angleAxis(1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)); // facing +x
    hero->invalidate_transform();
    Player& player = *m_scene->m_player;
    SpawnArchetypeNode node;
    node.m_archetype.m_value = archetype;
    node.m_spawn_with_force.m_value = true;
    node.m_force.m_value = 10.0f;
    attach(node, owner);
    // The aim point is 8 units ahead of the owner, led along +x, scattered by half a unit: the
    // shot's sideways slope x / z lies within these bounds.
    const struct
    {
        float walk_speed;
        // At a walk speed of 8 a quarter second leads by 2 units, so x lies in 1.5 to 2.5 and z in
        // 7.5 to 8.5. That gives slopes from 1.5 / 8.5 = 0.18 to 2.5 / 7.5 = 0.33. Standing still
        // allows at most 0.07 to either side, so the two ranges cannot be confused.
        float min_slope;
        float max_slope;
    } cases[] = {{0.0f, -0.5f / 7.5f, 0.5f / 7.5f}, {8.0f, 1.5f / 8.5f, 2.5f / 7.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.walk_speed);
        player.m_movement.m_walk_push = m_scene->m_push_pool.add_push(hero, glm::vec3(1.0f, 0.0f, 0.0f),
                                                                      c.walk_speed, 0.0f, c.walk_speed);
        // Checks that the player reports the speed of the push just added, on which the expected
        // lead rests.
        ASSERT_FLOAT_EQ(player.get_walk_speed(), c.walk_speed);
        // The scatter is random, so one shot could fall within the bounds by luck.
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_EQ(node.tick(), node_success);
            const glm::vec3 velocity =
                m_scene->m_object_manager->objects().rbegin()->second->get_component<Rigidbody>()->m_velocity;
            // The slope divides by z, and a negative z would turn the bounds around.
            ASSERT_GT(velocity.z, 0.0f);
            EXPECT_GE(velocity.x / velocity.z, c.min_slope);
            EXPECT_LE(velocity.x / velocity.z, c.max_slope);
        }
    }
}

TEST_F(EnemyNodes, SpawnAtRandomPositionStaysAroundTheOwner)
{
    Object* seed = add_object("seed", glm::vec3(0.0f));
    ResourceHandler<Archetype> archetype = create_archetype(m_resources.m_manager, "seed.arch", seed);
    ASSERT_TRUE(archetype);
    Object* owner = add_object("owner", glm::vec3(5.0f, 2.0f, -1.0f));
    SpawnArchetypeRandPosNode node;
    node.m_archetype.m_value = archetype;
    node.m_spwan_random.m_value = true;
    // Around the owner at (5, 2, -1) this allows x from 3 to 7 and z from -3 to 1, while the
    // height stays exactly 2.
    node.m_horizontal_range.m_value = 2.0f;
    attach(node, owner);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(node.tick(), node_success);
        Object* spawned = m_scene->m_object_manager->objects().rbegin()->second.get();
        // The spawn gets this name in place of the "seed" of the object the archetype was made
        // from.
        EXPECT_EQ(spawned->m_name, "Spawned Object");
        const glm::vec3 p = spawned->get_world_position();
        EXPECT_LE(std::abs(p.x - 5.0f), 2.0f);
        EXPECT_LE(std::abs(p.z + 1.0f), 2.0f);
        EXPECT_EQ(p.y, 2.0f);
    }
    SpawnArchetypeRandPosNode empty;
    attach(empty, owner);
    EXPECT_EQ(empty.tick(), node_failure);
}

TEST_F(EnemyNodes, InvincibilitySwitchesTheBossHitBox)
{
    Object* boss = add_box("boss", glm::vec3(0.0f), glm::vec3(1.0f), false);
    BossLife* life = boss->add_component<BossLife>();
    SetInvincibility node;
    attach(node, boss);
    const struct
    {
        bool value;
        float size;
        glm::vec3 offset;
    } cases[] = {{true, 0.06f, {0.0f, 0.03f, 0.0f}}, {false, 0.02f, {0.005f, 0.01f, 0.0f}}};
    for (const auto& c : cases)
    {
        // Put back in each round, so that finding the bounds reshaped is the work of this tick and
        // not left from the round before.
        collider_of(boss).m_bounds_state = Collider::bounds_current;
        node.m_value.m_value = c.value;
        EXPECT_EQ(node.tick(), node_success);
        EXPECT_EQ(life->m_life.m_invencible, c.value);
        // The node writes fixed sizes for both values; it does not bring back the size of 1 the
        // box was made with.
        EXPECT_EQ(collider_of(boss).m_colliders[0].m_scale, glm::vec3(c.size));
        EXPECT_EQ(collider_of(boss).m_colliders[0].m_offset, c.offset);
        EXPECT_EQ(collider_of(boss).m_bounds_state, Collider::bounds_reshaped);
    }
    // This box has a collider but no BossLife. The node must fail before it touches the hit box,
    // which therefore keeps its size.
    Object* plain = add_box("plain", glm::vec3(0.0f), glm::vec3(1.0f), false);
    SetInvincibility without;
    without.m_value.m_value = true;
    attach(without, plain);
    EXPECT_EQ(without.tick(), node_failure);
    EXPECT_EQ(collider_of(plain).m_colliders[0].m_scale, glm::vec3(1.0f));
}

TEST_F(EnemyNodes, DestroyQueuesTheOwnerAndBurstNeedsAnEmitter)
{
    Object* owner = add_object("owner", glm::vec3(0.0f));
    BurstParticleNode burst;
    attach(burst, owner);
    // The owner was given no ParticleEmitter, so there is nothing to burst.
    EXPECT_EQ(burst.tick(), node_failure);
    DestroyNode destroy;
    attach(destroy, owner);
    EXPECT_EQ(destroy.tick(), node_success);
    // The owner is only queued and still exists after the tick, so the node attached to it is not
    // pulled away while it runs.
    EXPECT_EQ(m_scene->m_object_manager->pending_destroy(), std::vector<Object*>{owner});
}
} // namespace
