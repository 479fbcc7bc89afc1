// Movement: the walk push and its dead zone, turns and reversals, the dash with its collision
// group, gravity, camera-relative direction and cooldown.

#include "game/gameplay/movement.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/level.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/resources/resource_manager.h"
#include "game/core/game.h"

#include "engine/core/core_fixtures.h"
#include "engine/resources/temp_tree.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace
{
// Builds a player with a collider and a model in a scene of its own. The editor mode and the bow
// flag are global, so they are saved before the constructor body changes them and put back by the
// destructor.
class MovementTest : public testing::Test
{
protected:
    MovementTest() : m_saved_mode(editor().m_mode), m_saved_thorn(game_record().m_thorn_enabled)
    {
        editor().m_mode = editor_mode_play;
        // Without the bow, idle, run and dash use animations 8, 10 and 0. With it each number is
        // one higher.
        game_record().m_thorn_enabled = false;
        m_owner = m_scene->m_object_manager->create_object();
        m_collider = m_owner->add_component<Collider>();
        m_collider->m_collision_group = CollisionGroup::player;
        m_model = m_owner->add_component<Model>();
        m_model->m_animations.resize(15);
        m_model->m_materials.resize(1);
        m_movement.m_dash_col_group = CollisionGroup::player_dashing;
        // Comes after the collider and the model are added, since start sets up the animations on
        // the owner's model.
        m_movement.start(m_owner);
    }
    ~MovementTest() override
    {
        editor().m_mode = m_saved_mode;
        game_record().m_thorn_enabled = m_saved_thorn;
    }

    PushPool& pool() { return m_scene->m_push_pool; }
    // One frame: the movement's own update, then the pool.
    void frame(glm::vec2 stick, float dt = 0.0625f)
    {
        // The pool advances last, so a push started by walk or changed by update already moves the
        // owner in this frame. The default step of 1/16 s is exact in binary, so sums such as 4 *
        // 0.0625 = 0.25 carry no rounding error.
        m_movement.walk(stick);
        m_movement.update(dt);
        pool().advance(dt);
    }
    // A play camera whose world Z axis is turned by yaw radians about Y.
    void add_camera(float yaw)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_rotation = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
        object->invalidate_transform();
        // Only the test of the dash at rest sets a camera; the other directions are checked
        // without a camera turn.
        m_scene->m_object_manager->m_camera_play = object->add_component<Camera>();
    }

    int m_saved_mode;
    bool m_saved_thorn;
    ScenePtr m_scene = make_scene();
    Object* m_owner = nullptr;
    Collider* m_collider = nullptr;
    Model* m_model = nullptr;
    Movement m_movement;
};

TEST_F(MovementTest, DeadZoneIsStrictAndReleasingLetsTheWalkSlideOut)
{
    // The limit of 0.1 applies to each axis by itself: (0.09, -0.09) is about 0.127 long and still
    // does not walk, while 0.1 on one axis does.
    const struct
    {
        glm::vec2 stick;
        bool walks;
    } sticks[] = {
        {{0.09f, -0.09f}, false}, {{0.0f, 0.0f}, false}, {{0.1f, 0.0f}, true}, {{0.0f, -0.1f}, true}};
    for (const auto& c : sticks)
    {
        m_movement.walk(c.stick);
        EXPECT_EQ(m_movement.m_walking, c.walks) << c.stick.x << ", " << c.stick.y;
        m_movement.walk({0.0f, 0.0f});
    }
    // Releases above let their pushes slide out: none is active.
    EXPECT_EQ(pool().active_count(), 0u);

    // The speed at which the next walk begins. It holds for one walk: after the release below it
    // is back at 0.
    m_movement.m_start_speed = 4.0f;
    m_movement.walk({1.0f, 0.0f});
    const PushHandle walk = m_movement.m_walk_push;
    EXPECT_FLOAT_EQ(pool().speed(walk), 4.0f);
    EXPECT_FLOAT_EQ(pool().find(walk)->m_target_speed, m_movement.m_max_speed);
    EXPECT_FLOAT_EQ(pool().find(walk)->m_rate, m_movement.m_acc);

    m_movement.walk({0.0f, 0.0f});
    // Releasing ends the handle but not the motion. The push goes on as a sliding record, which
    // count includes and active_count does not.
    EXPECT_FALSE(pool().is_valid(walk));
    EXPECT_EQ(m_movement.m_walk_push, PushHandle{});
    EXPECT_FLOAT_EQ(m_movement.m_start_speed, 0.0f);
    EXPECT_EQ(m_model->m_selected_animation, 8u) << "idle";
    const unsigned int sliding = pool().count();
    EXPECT_GE(sliding, 1u);
    // Active records come first in the pool, so the index active_count() is the first sliding one.
    // It now slows down at m_dec.
    EXPECT_FLOAT_EQ(pool().records()[pool().active_count()].m_rate, m_movement.m_dec);
}

TEST_F(MovementTest, TurnRedirectsTheWalkAndReversalStartsANewPush)
{
    m_movement.walk({1.0f, 0.0f});
    const PushHandle first = m_movement.m_walk_push;
    // From (1, 0) to (1, 1) is a turn of 45 degrees, so the same push is kept and only its
    // direction changes.
    m_movement.walk({1.0f, 1.0f}); // less than 90 degrees
    EXPECT_EQ(m_movement.m_walk_push, first);
    EXPECT_EQ(m_model->m_selected_animation, 10u) << "the run starts on the second call";
    // The smoothed direction lags behind the stick: the push points between the two.
    const glm::vec3 turned = pool().find(first)->m_direction;
    EXPECT_GT(turned.x, 0.0f);
    // Stick up is world -Z, so a positive stick y gives a negative z.
    EXPECT_LT(turned.z, 0.0f);

    // A fresh walk reversed: the smoothed direction crosses over on the second call.
    m_movement.walk({0.0f, 0.0f});
    m_movement.walk({1.0f, 0.0f});
    const PushHandle forward = m_movement.m_walk_push;
    m_movement.walk({-1.0f, 0.0f});
    EXPECT_EQ(m_movement.m_walk_push, forward);
    m_movement.walk({-1.0f, 0.0f});
    EXPECT_NE(m_movement.m_walk_push, forward);
    EXPECT_FALSE(pool().is_valid(forward));
    EXPECT_NEAR(pool().find(m_movement.m_walk_push)->m_direction.x, -1.0f, 1e-5f);
    // No frame is run in this test, so the pool never advances and the sliding pushes are still
    // there to be counted.
    EXPECT_EQ(pool().active_count(), 1u);
    EXPECT_EQ(pool().count(), 3u) << "the released and the reversed pushes slide out";
}

TEST_F(MovementTest, DashAtRestGoesAlongTheFacingTurnedByTheCameraAndRestoresTheBody)
{
    add_camera(glm::half_pi<float>());
    // The fixture adds no Rigidbody by hand; the owner has one from its setup. The dash turns its
    // gravity off and has to turn it on again.
    Rigidbody* body = m_owner->get_component<Rigidbody>();
    // The stick is at rest, so the direction has to come from the owner's facing.
    m_movement.dash({0.0f, 0.0f});
    EXPECT_EQ(m_movement.m_state, &Movement::dashing);
    EXPECT_EQ(m_collider->m_collision_group, CollisionGroup::player_dashing);
    EXPECT_FALSE(body->m_gravity);
    EXPECT_EQ(m_model->m_selected_animation, 0u);
    EXPECT_FALSE(m_model->m_animations[0].m_loop);
    // Facing +Z, turned by a yaw of 90 degrees: (a cos + b sin, 0, b cos - a sin) = (1, 0, 0).
    const glm::vec3 direction = pool().find(m_movement.m_dash_push)->m_direction;
    EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(direction.z, 0.0f, 1e-5f);
    // A walk begins at m_start_speed, so one that follows the dash starts at full speed instead of
    // from rest.
    EXPECT_FLOAT_EQ(m_movement.m_start_speed, m_movement.m_max_speed);

    // Walking and dashing again do nothing during the dash.
    const PushHandle dash = m_movement.m_dash_push;
    m_movement.walk({1.0f, 0.0f});
    m_movement.dash({1.0f, 0.0f});
    EXPECT_FALSE(m_movement.m_walking);
    EXPECT_EQ(m_movement.m_dash_push, dash);

    // 0.25 s accelerating (four frames of 1/16 s), then decelerating, and the state holds
    // until 0.35 s.
    for (int i = 0; i < 4; ++i)
        frame({0.0f, 0.0f});
    // The accelerating push has been replaced by a decelerating one, so the old handle is stale
    // while the pool still holds one push.
    EXPECT_TRUE(m_movement.m_dash_decelerating);
    EXPECT_FALSE(pool().is_valid(dash));
    EXPECT_EQ(pool().count(), 1u);
    // The fifth frame reaches 0.3125 s, short of 0.35 s. The sixth reaches 0.375 s and ends the
    // dash, restoring group, gravity and idle animation together.
    frame({0.0f, 0.0f});
    EXPECT_EQ(m_movement.m_state, &Movement::dashing);
    frame({0.0f, 0.0f});
    EXPECT_EQ(m_movement.m_state, &Movement::cooldown);
    EXPECT_EQ(m_collider->m_collision_group, CollisionGroup::player);
    EXPECT_TRUE(body->m_gravity);
    EXPECT_EQ(m_model->m_selected_animation, 8u);

    // The cooldown refuses dashes until it has run for m_dash_cooldown.
    m_movement.dash({1.0f, 0.0f});
    EXPECT_EQ(m_movement.m_state, &Movement::cooldown);
    // Eight frames add 0.5 s and leave the cooldown running. The ninth, at 0.5625 s, ends it.
    for (int i = 0; i < 8; ++i)
        frame({0.0f, 0.0f});
    EXPECT_EQ(m_movement.m_state, &Movement::cooldown);
    frame({0.0f, 0.0f});
    EXPECT_EQ(m_movement.m_state, nullptr);
    m_movement.dash({0.0f, 1.0f});
    EXPECT_EQ(m_movement.m_state, &Movement::dashing);
}

TEST_F(MovementTest, UpgradedDashCarriesAHitBoxFromEightyPercentOfTheDashToItsEnd)
{
    TempTree tree;
    // The placeholder makes the archetypes folder exist before the resource manager scans the
    // tree.
    tree.write("resources/archetypes/.keep");
    ResourceManager resources(tree.path("resources"));
    resources.scan_resources();
    Object model_box;
    model_box.m_name = "hitbox";
    m_movement.m_dash_hit_box = create_archetype(resources, "hitbox", &model_box);
    ASSERT_TRUE(m_movement.m_dash_hit_box);
    // The pass without the upgrade comes first, so the box can only come from the flag.
    for (const bool upgraded : {false, true})
    {
        SCOPED_TRACE(upgraded);
        game_record().m_dash_upgrade = upgraded;
        // The first pass stops at its fifth frame, in the middle of the dash. A dash is refused
        // while a state runs, so the state is cleared by hand.
        m_movement.m_state = nullptr;
        m_movement.dash({1.0f, 0.0f});
        // 0.8 x 0.35 s = 0.28 s: the fifth frame of 1/16 s.
        for (int i = 0; i < 4; ++i)
            frame({0.0f, 0.0f});
        // Four frames make 0.25 s, still under 0.28 s. The next one makes 0.3125 s.
        EXPECT_EQ(m_movement.m_dash_hit_box_object, nullptr);
        frame({0.0f, 0.0f});
        Object* box = m_movement.m_dash_hit_box_object;
        if (!upgraded)
        {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_name, "hitbox");
        EXPECT_EQ(box->m_parent, m_owner);
        frame({0.0f, 0.0f});
        EXPECT_EQ(m_movement.m_state, &Movement::cooldown);
        EXPECT_EQ(m_movement.m_dash_hit_box_object, nullptr);
        // The pointer is cleared as soon as the dash ends, but the box is only queued for
        // destruction. It leaves the owner's children when the queue is emptied.
        m_scene->m_object_manager->destroy_pending();
        EXPECT_TRUE(m_owner->m_children.empty());
    }
    // This fixture does not save the dash upgrade, so the test turns it off again.
    game_record().m_dash_upgrade = false;
    // m_movement outlives the local resource manager, so its handle is released first.
    m_movement.m_dash_hit_box = ResourceHandler<Archetype>();
}

TEST_F(MovementTest, ZeroDashDecelerationStopsThePlayerWhenTheDashTimeIsReached)
{
    m_movement.m_dash_decc = 0.0f;
    m_movement.dash({1.0f, 0.0f});
    for (int i = 0; i < 4; ++i)
        frame({0.0f, 0.0f});
    // With no deceleration a sliding push would never slow down, so none is started and the pool
    // is empty after 0.25 s.
    EXPECT_EQ(pool().count(), 0u);
    const glm::vec3 stopped = m_owner->m_position;
    frame({0.0f, 0.0f});
    // The dash state still runs at 0.3125 s, yet without a push the owner does not move.
    EXPECT_EQ(m_owner->m_position, stopped);
}

TEST_F(MovementTest, MaxSpeedChangeReachesTheWalkUnderWayAndScalesTheRunAnimation)
{
    m_movement.walk({1.0f, 0.0f});
    // The walk push took its target speed when it started, so the new maximum has to be written
    // into it through its handle.
    m_movement.set_max_speed(4.0f);
    EXPECT_FLOAT_EQ(pool().find(m_movement.m_walk_push)->m_target_speed, 4.0f);
    EXPECT_FLOAT_EQ(m_movement.m_run_anim_speed, 20.0f);
    // Slot 10 is the run animation without the bow.
    EXPECT_FLOAT_EQ(m_model->m_animations[10].m_animation_speed, 20.0f);
}

TEST_F(MovementTest, AnimationNumbersFollowTheBowAndTheDashFactorCompounds)
{
    m_model->m_animations[1].m_animation_speed = 10.0f;
    m_movement.m_dash_anim_mul = 2.0f;
    game_record().m_thorn_enabled = true;
    m_movement.start(m_owner);
    // Each start multiplies the speed stored in the model again: 10 becomes 20, then 40. The
    // fixture's own start ran with the bow flag off and so worked on slot 0, which leaves slot 1
    // to these two calls.
    m_movement.start(m_owner);
    EXPECT_EQ(m_movement.m_idle_animation, 9);
    EXPECT_EQ(m_movement.m_run_animation, 11);
    EXPECT_EQ(m_movement.m_dash_animation, 1);
    EXPECT_FLOAT_EQ(m_model->m_animations[1].m_animation_speed, 40.0f);
    EXPECT_EQ(m_model->m_selected_animation, 9u);
    EXPECT_TRUE(m_model->m_animations[9].m_loop);
}
} // namespace
