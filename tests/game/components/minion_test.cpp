// The minion: asleep, then walking its patrol, sensing and chasing the player, stopping at its
// target, and charging: aim, dash, brake, recover.

#include "game/components/minion_behavior.h"
#include "game/components/player.h"

#include "engine/components/model.h"
#include "engine/utils/random.h"

#include "level_fixtures.h"

#include <glm/geometric.hpp>

namespace
{
// Drives one minion through its behaviour, either by whole logic updates or by calling a single
// stage (sense, steer or attack) with the fields that stage reads set by hand. The minion moves by
// means of pushes it keeps in the scene's push pool, so the tests look up its push record there to
// see direction and speed. The pool is not advanced here, so the minion stays at the origin and
// distances to a target can be read straight from the coordinates.
class MinionTest : public LevelObjectTest
{
protected:
    MinionTest()
    {
        // Patrol targets are random; a fixed seed makes each run pick the same ones.
        seed_random(3);
        // The minion finds its player and pauses its model's first animation when it is added, so
        // both have to exist by then.
        m_player_object = add_object("player");
        m_player_object->add_component<Player>();
        Object* object = add_object("minion");
        m_model = object->add_component<Model>();
        m_model->m_animations.assign(2, Animation());
        m_minion = object->add_component<MinionBehavior>();
        m_minion->m_patrol_area = 4.0f;
        m_minion->m_range = 10.0f;
        m_minion->m_min_range = 2.0f;
        m_minion->m_accelleration = 4.0f;
        m_minion->m_patrol_speed = 2.0f;
        m_minion->m_chase_speed = 3.0f;
        m_minion->m_max_turn = 2.0f;
    }
    void place_player(const glm::vec3& position)
    {
        m_player_object->m_position = position;
        // The position is written directly, so the cached transform has to be marked stale before
        // the minion measures a distance to it.
        m_player_object->invalidate_transform();
    }
    void update(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            m_minion->on_logic_update(LogicUpdate());
    }
    PushPool& pool() { return m_scene->m_push_pool; }

    Object* m_player_object = nullptr;
    Model* m_model = nullptr;
    MinionBehavior* m_minion = nullptr;
};
} // namespace

// Three things must happen in order: more than 2 s of sleep, the first animation running to its
// end, and only then the walk.
TEST_F(MinionTest, AMinionSleepsTwoSecondsThenWalksOnceItsFirstAnimationHasPlayed)
{
    EXPECT_EQ(m_minion->m_player_object, m_player_object);
    EXPECT_EQ(m_model->m_selected_animation, 0u);
    EXPECT_TRUE(m_model->m_animations[0].m_paused);
    EXPECT_LE(glm::length(m_minion->m_target - m_minion->m_home), 4.0f);

    delta_time = 0.5f;
    // Four steps of 0.5 s make exactly 2 s, which is not yet past the sleep; the fifth wakes the
    // minion.
    update(4);
    EXPECT_FALSE(m_minion->m_started);
    EXPECT_TRUE(m_model->m_animations[0].m_paused);
    update();
    EXPECT_TRUE(m_minion->m_started);
    EXPECT_FALSE(m_model->m_animations[0].m_paused);
    EXPECT_FALSE(m_minion->m_moving); // the first animation still plays

    m_model->m_animations[0].m_finished = true;
    update();
    EXPECT_TRUE(m_minion->m_moving);
    EXPECT_EQ(m_model->m_selected_animation, 1u);
    EXPECT_TRUE(m_model->m_animations[1].m_loop);
    const PushRecord* walk = pool().find(m_minion->m_push);
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->m_target_speed, 2.0f);
    // The walk starts along the minion's own facing, +Z, whatever its patrol target is; turning is
    // left to steering.
    EXPECT_EQ(walk->m_direction, glm::vec3(0.0f, 0.0f, 1.0f));

    // Leaving the scene ends the walk.
    m_minion->m_owner->destroy();
    m_scene->m_object_manager->destroy_pending();
    EXPECT_EQ(pool().active_count(), 0u);
}

TEST_F(MinionTest, TheMinionSensesAPlayerNearOrInFrontAndForgetsItOutOfSight)
{
    struct Case
    {
        glm::vec3 player;
        bool chases;
    };
    // The minion stands at the origin facing +Z, with range 10 and minimum range 2. In front it
    // sees 5 but not 12; behind, 5 is unseen while 1.5 is within the minimum range, and so is 1.9
    // to the side.
    for (const Case& sight :
         {Case{{0.0f, 0.0f, 5.0f}, true}, Case{{0.0f, 0.0f, -5.0f}, false}, Case{{0.0f, 0.0f, -1.5f}, true},
          Case{{0.0f, 0.0f, 12.0f}, false}, Case{{1.9f, 0.0f, 0.0f}, true}})
    {
        // Cleared for each case, so a chase from the case before cannot carry over.
        m_minion->m_chasing = false;
        place_player(sight.player);
        m_minion->sense();
        EXPECT_EQ(m_minion->m_chasing, sight.chases) << sight.player.z;
        if (sight.chases)
        {
            EXPECT_EQ(m_minion->m_target, sight.player);
        }
    }
    // A chased player that slips behind: a new patrol target at once.
    place_player(glm::vec3(0.0f, 0.0f, 5.0f));
    // This first call starts a chase, so that the next one has something to lose.
    m_minion->sense();
    place_player(glm::vec3(0.0f, 0.0f, -5.0f));
    m_minion->sense();
    EXPECT_FALSE(m_minion->m_chasing);
    EXPECT_NE(m_minion->m_target, glm::vec3(0.0f, 0.0f, 5.0f));
    // The new target is a patrol point around home, not the place where the player was last seen.
    EXPECT_LE(glm::length(m_minion->m_target - m_minion->m_home), 4.0f);
}

TEST_F(MinionTest, SteeringTurnsTheWalkTowardsTheTargetAndStopsClose)
{
    delta_time = 0.1f;
    m_minion->m_push = pool().add_push(m_minion->m_owner, glm::vec3(0.0f, 0.0f, 1.0f), 2.0f, 4.0f, 0.0f);
    m_minion->m_push_active = true;
    m_minion->m_chasing = true;
    m_minion->m_target = glm::vec3(5.0f, 0.0f, 0.0f); // to its right
    m_minion->steer();
    const PushRecord* walk = pool().find(m_minion->m_push);
    ASSERT_NE(walk, nullptr);
    // The target lies 90 degrees to the right, but one step may turn only 2 * 0.1 = 0.2 radians,
    // so the push points to (sin 0.2, cos 0.2).
    EXPECT_NEAR(walk->m_direction.x, std::sin(0.2f), 1e-5f);
    EXPECT_NEAR(walk->m_direction.z, std::cos(0.2f), 1e-5f);
    EXPECT_FLOAT_EQ(walk->m_target_speed, 3.0f); // chasing speed
    EXPECT_FLOAT_EQ(m_model->m_animations[1].m_animation_speed, 72.0f);
    // The minion itself turns together with its push.
    EXPECT_NEAR(glm::dot(m_minion->m_owner->get_world_z_axis(), walk->m_direction), 1.0f, 1e-5f);

    // Within half a unit it stops pushing, and walks again for a new target.
    m_minion->m_target = glm::vec3(0.0f, 0.0f, 0.4f);
    // The target is 0.4 away from the origin, inside the 0.5 stopping distance.
    m_minion->steer();
    EXPECT_FALSE(m_minion->m_push_active);
    EXPECT_EQ(pool().active_count(), 0u);
    m_minion->m_target = glm::vec3(-5.0f, 0.0f, 0.0f);
    m_minion->steer();
    EXPECT_TRUE(m_minion->m_push_active);
    EXPECT_EQ(pool().active_count(), 1u);
}

TEST_F(MinionTest, AChargeAimsThenDashesThenBrakesAndRecovers)
{
    // With a charge of 0.5 s, the third call at 0.75 s is still short of 0.5 + 0.3 = 0.8 s and the
    // fourth at 1 s is past it.
    delta_time = 0.25f;
    m_minion->m_charge_time = 0.5f;
    m_minion->m_dash_speed = 20.0f;
    m_minion->m_push = pool().add_push(m_minion->m_owner, glm::vec3(0.0f, 0.0f, 1.0f), 2.0f, 4.0f, 0.0f);
    m_minion->m_push_active = true;
    m_minion->m_target = glm::vec3(0.0f, 0.0f, 3.0f);
    m_model->m_animations[1].m_animation_speed = 48.0f;

    m_minion->attack(); // aiming: the walk stops
    EXPECT_TRUE(m_minion->m_attacking);
    EXPECT_EQ(pool().active_count(), 0u);
    EXPECT_FLOAT_EQ(m_model->m_animations[1].m_animation_speed, 0.0f);
    m_minion->attack(); // the dash
    const PushRecord* dash = pool().find(m_minion->m_push);
    ASSERT_NE(dash, nullptr);
    EXPECT_FLOAT_EQ(dash->m_target_speed, 20.0f);
    EXPECT_FLOAT_EQ(dash->m_rate, 45.0f);
    EXPECT_FLOAT_EQ(m_model->m_animations[1].m_animation_speed, 144.0f);
    m_minion->attack();
    EXPECT_TRUE(m_minion->m_attacking);
    m_minion->attack(); // 0.3 s past the charge: it brakes
    EXPECT_FALSE(m_minion->m_attacking);
    EXPECT_FLOAT_EQ(m_minion->m_attack_timer, 1.25f);
    EXPECT_EQ(pool().active_count(), 0u);
    // A braking push still has a record, so count() includes it while active_count() does not.
    EXPECT_EQ(pool().count(), 1u); // the dash slows down on its own

    // Recovery: the walk animation slows until the timer runs out, then the cooldown restarts.
    m_minion->m_timer = 5.0f;
    // Five steps of 0.25 s use up the 1.25 s of recovery. Each call multiplies the animation speed
    // by 0.985, so 144 falls to about 133.5.
    for (int i = 0; i < 5; ++i)
        m_minion->attack();
    EXPECT_LE(m_minion->m_attack_timer, 0.0f);
    // It was set to 5 beforehand so that the restart of the cooldown can be seen.
    EXPECT_FLOAT_EQ(m_minion->m_timer, 0.0f);
    EXPECT_NEAR(m_model->m_animations[1].m_animation_speed, 144.0f * std::pow(0.985f, 5.0f), 1e-3f);
}
