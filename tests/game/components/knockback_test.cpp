// Knockback and MaxionLongKnockback: which rule applies, the horizontal throw of bodies and of
// the player through the push pool, and the long throw.

#include "game/components/knockback.h"

#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "game/components/player.h"

#include "engine/core/core_fixtures.h"

#include <glm/ext/scalar_constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace
{
// Puts an owner object at the origin of a scene made for each test and calls the collision
// handlers directly with hand-made events. No frames run, so the tests read what a single call
// leaves in velocities, positions, player state and the scene's push pool.
class KnockbackTest : public testing::Test
{
protected:
    // Members initialise in declaration order, so the old scene pointer is saved before make_scene
    // runs and before the body replaces it. Read any later, it could be the test's own scene that
    // gets restored.
    KnockbackTest() : m_previous_scene(engine_state().m_current_scene)
    {
        engine_state().m_current_scene = m_scene.get();
        m_owner = add_object({0.0f, 0.0f, 0.0f});
    }
    // The destructor body runs before the members are destroyed, so the engine has stopped
    // pointing at m_scene by the time that scene goes away.
    ~KnockbackTest() override { engine_state().m_current_scene = m_previous_scene; }

    Object* add_object(const glm::vec3& position)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_position = position;
        object->invalidate_transform();
        return object;
    }
    // Leaves m_absolute_knock, m_forward_dir and m_direction at their defaults, which select the
    // direction away from the owner.
    static Knockback::KnockData rule(CollisionGroup group, float force, float dir_y = 0.0f)
    {
        Knockback::KnockData data;
        data.m_collision_type = group;
        data.m_force = force;
        data.m_dir_y = dir_y;
        return data;
    }
    // The group is passed separately from the object, so a plain crate without a collider can
    // stand in for an enemy.
    static OnCollisionStarted touch(Object* other, CollisionGroup group)
    {
        OnCollisionStarted event;
        event.m_other = other;
        event.m_other_group = static_cast<int>(group);
        return event;
    }

    Scene* m_previous_scene;
    ScenePtr m_scene = make_scene();
    Object* m_owner = nullptr;
};

TEST_F(KnockbackTest, FirstRuleOfTheGroupThrowsABodyAwayHorizontallyWithALift)
{
    Knockback* knockback = m_owner->add_component<Knockback>();
    // The two enemy rules differ in both numbers: had the last one won, the speeds would be scaled
    // by 100 and the lift would be 7 instead of 0.
    knockback->m_items_to_knock = {rule(CollisionGroup::enemy, 4.0f, 0.0f), rule(CollisionGroup::drop, 9.0f),
                                   rule(CollisionGroup::enemy, 100.0f, 7.0f)};
    // The horizontal offset (3, 4) has length 5, giving 0.6 and 0.8, so the speeds are 2.4 and
    // 3.2. Counting the height of 5 would stretch the length to about 7.07 and lower both.
    Object* crate = add_object({3.0f, 5.0f, 4.0f});
    Rigidbody* body = crate->add_component<Rigidbody>();
    knockback->on_collision_started(touch(crate, CollisionGroup::enemy));
    // Away from the owner, height dropped: (3, 4) / 5.
    EXPECT_FLOAT_EQ(body->m_velocity.x, 0.6f * 4.0f);
    EXPECT_FLOAT_EQ(body->m_velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(body->m_velocity.z, 0.8f * 4.0f);
    EXPECT_FLOAT_EQ(crate->m_position.y, 5.1f) << "leaves the ground even without vertical speed";
    EXPECT_EQ(knockback->m_player, nullptr);

    // A group without a rule does nothing.
    body->m_velocity = glm::vec3(0.0f);
    // The velocity was cleared first, so a throw by this unmatched group would show up as a
    // nonzero value.
    knockback->on_collision_started(touch(crate, CollisionGroup::player));
    EXPECT_EQ(body->m_velocity, glm::vec3(0.0f));
}

TEST_F(KnockbackTest, DirectionSourcesAndTheirHorizontalPart)
{
    // A quarter turn about Y takes +Z to +X, so the owner's forward differs from the away
    // direction of a crate standing on +Z.
    m_owner->m_rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    m_owner->invalidate_transform();
    struct Case
    {
        bool absolute, forward;
        glm::vec3 direction;
        glm::vec3 expected; // of the horizontal velocity, force 2
    };
    // Each source gives a different answer, so a mix-up can't pass. The first case also sets the
    // forward flag to show that the constant takes precedence; (0, 5, -3) flattens and normalises
    // to (0, 0, -1), then force 2 makes it -2.
    const Case cases[] = {
        {true, true, {0.0f, 5.0f, -3.0f}, {0.0f, 0.0f, -2.0f}}, // constant wins; its height is dropped
        {false, true, {}, {2.0f, 0.0f, 0.0f}},                  // the owner's forward (turned to +X)
        {false, false, {}, {0.0f, 0.0f, 2.0f}},                 // away from the owner
    };
    for (const Case& c : cases)
    {
        Knockback* knockback = m_owner->add_component<Knockback>();
        Knockback::KnockData data = rule(CollisionGroup::enemy, 2.0f, 1.5f);
        data.m_absolute_knock = c.absolute;
        data.m_forward_dir = c.forward;
        data.m_direction = c.direction;
        knockback->m_items_to_knock = {data};
        // Called by hand once the rule and the owner's rotation are in place, since the component
        // was added before its rule was filled in.
        knockback->enter_scene();
        Object* crate = add_object({0.0f, 0.0f, 1.0f});
        Rigidbody* body = crate->add_component<Rigidbody>();
        knockback->on_collision_started(touch(crate, CollisionGroup::enemy));
        // The rotation leaves a tiny remainder where zero is expected, hence the tolerance. The
        // vertical speed is m_dir_y as given: scaled by the force it would be 3, not 1.5.
        EXPECT_NEAR(body->m_velocity.x, c.expected.x, 1e-5f);
        EXPECT_FLOAT_EQ(body->m_velocity.y, 1.5f);
        EXPECT_NEAR(body->m_velocity.z, c.expected.z, 1e-5f);
        // The next case starts with a new component, so nothing set up for this one carries over.
        m_owner->remove_component<Knockback>();
    }
}

// The flattened offset is (0, 0), which can't be normalised without dividing by zero. The whole
// throw is skipped, including the vertical speed of 2 and the 0.1 rise.
TEST_F(KnockbackTest, StraightAboveHasNoDirectionToThrowAlong)
{
    Knockback* knockback = m_owner->add_component<Knockback>();
    knockback->m_items_to_knock = {rule(CollisionGroup::enemy, 4.0f, 2.0f)};
    Object* above = add_object({0.0f, 3.0f, 0.0f});
    Rigidbody* body = above->add_component<Rigidbody>();
    knockback->on_collision_started(touch(above, CollisionGroup::enemy));
    EXPECT_EQ(body->m_velocity, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(above->m_position.y, 3.0f);
}

TEST_F(KnockbackTest, ThePlayerSlidesAwayThroughAPushThatSlowsDown)
{
    Knockback* knockback = m_owner->add_component<Knockback>();
    knockback->m_items_to_knock = {rule(CollisionGroup::player, 10.0f, 5.0f)};
    Object* hero = add_object({-2.0f, 0.0f, 0.0f});
    Player* player = hero->add_component<Player>();
    // The test adds only a Player; the Rigidbody comes with it.
    Rigidbody* body = hero->get_component<Rigidbody>();
    // A falling speed that isn't zero reveals whether the throw overwrites the body's velocity.
    body->m_velocity = {0.0f, -3.0f, 0.0f};
    knockback->on_collision_started(touch(hero, CollisionGroup::player));
    EXPECT_EQ(knockback->m_player, player);
    EXPECT_EQ(player->m_state, &Player::state_knocked_back);
    EXPECT_EQ(knockback->m_push, PushHandle{});
    EXPECT_EQ(body->m_velocity, glm::vec3(0.0f, -3.0f, 0.0f)) << "the push moves it, not the body";

    PushPool& pool = m_scene->m_push_pool;
    // The push is recorded at once but doesn't count as active yet. Its direction is the flattened
    // offset (-2, 0, 0) normalised, and the rule's vertical 5 appears nowhere in it.
    ASSERT_EQ(pool.count(), 1u);
    EXPECT_EQ(pool.active_count(), 0u);
    const PushRecord& push = pool.records()[0];
    EXPECT_EQ(push.m_object, hero);
    EXPECT_EQ(push.m_direction, glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(push.m_speed, 10.0f);
    EXPECT_FLOAT_EQ(push.m_rate, 20.0f);
}

TEST_F(KnockbackTest, LongThrowOnlyForThePlayerFlatAndWithoutGravity)
{
    MaxionLongKnockback* maxion = m_owner->add_component<MaxionLongKnockback>();
    maxion->m_knock_speed = 12.0f;
    Object* bystander = add_object({0.0f, 0.0f, 2.0f});
    bystander->add_component<Rigidbody>();
    // The bystander has a body and stands in reach of a direction, so its unchanged height shows
    // that the group alone rules it out.
    maxion->on_collision_started(touch(bystander, CollisionGroup::enemy));
    EXPECT_FLOAT_EQ(bystander->m_position.y, 0.0f);

    Object* hero = add_object({0.0f, 1.0f, -4.0f});
    Player* player = hero->add_component<Player>();
    maxion->on_collision_started(touch(hero, CollisionGroup::player));
    EXPECT_TRUE(player->m_knocked);
    EXPECT_EQ(player->m_knock_direction, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(player->m_knock_speed, 12.0f);
    // lowest() is the most negative finite float; min() would be the smallest positive one.
    EXPECT_EQ(player->m_knock_timer, std::numeric_limits<float>::lowest());
    EXPECT_EQ(player->m_state, &Player::state_knocked_back);
    // The rise here is 0.2, from 1 to 1.2, twice what Knockback gives a body. The starting height
    // of 1 doesn't tilt the direction, which stays exactly -Z.
    EXPECT_FLOAT_EQ(hero->m_position.y, 1.2f);
    EXPECT_FALSE(hero->get_component<Rigidbody>()->m_gravity);
}
} // namespace
