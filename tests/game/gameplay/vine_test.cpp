// The vine driven as the player drives it: the flying tip and its give-up distance, what the ray
// attaches to, the pull and its steering, what ends a travel, and letting go.

#include "game/gameplay/vine.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/push_pool.h"
#include "engine/physics/collider_mesh.h"
#include "engine/utils/types.h"

#include "gameplay_fixtures.h"

#include <glm/geometric.hpp>

namespace
{
// Drives one Vine on a player object by hand: a test calls shoot, steer or release, then runs
// frames until the state it wants to check. The state is a method pointer that goes from null
// (idle) to shooting, then either back to null when nothing is hit or to travelling and cooldown.
// The attach helper gives the later tests a vine that is already travelling. The pull lives in the
// scene's push pool and the drawn vine in the engine's graphics state, so both are checked beside
// the vine and reset where a test leaves them filled.
class VineTest : public GameplayTest
{
protected:
    VineTest()
    {
        // Both flags go off before start reads them: one replaces the speeds, the other picks the
        // animations.
        game_record().m_vine_upgrade = false;
        game_record().m_thorn_enabled = false;
        m_player = add_object("player");
        m_player->m_position = {0.0f, 0.5f, 0.0f};
        m_player->invalidate_transform();
        m_player->add_component<Collider>();
        // 15 entries make index 14, the highest one these tests have the vine select, valid.
        m_player->add_component<Model>()->m_animations.resize(15);
        m_vine.start(m_player);
    }
    // The graphics state outlives the fixture, and a shot that gave up leaves the vine drawn, so
    // the next test would begin with it on.
    ~VineTest() override { engine_state().m_graphics.m_vine_active = false; }

    // A static box of unit size centred at position, of the collision group.
    Object* add_wall(const glm::vec3& position, CollisionGroup group)
    {
        Object* wall = add_object("wall");
        wall->m_position = position;
        wall->invalidate_transform();
        auto* collider = wall->add_component<Collider>();
        collider->m_collision_group = group;
        wall->get_component<Rigidbody>()->set_dynamic(false);
        return wall;
    }
    void frame(float dt) { run_state(m_vine, dt); }
    // Shoots along +Z at a wall 5 ahead and runs the frame that attaches.
    void attach()
    {
        // The wall's near face is at z = 4.5. One frame of 0.05 s at 100 units per second carries
        // the tip 5 units, past that face, so a single frame attaches.
        add_wall({0.0f, 0.5f, 5.0f}, CollisionGroup::basic);
        m_vine.shoot({0.0f, 1.0f});
        frame(0.05f);
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_EQ(m_vine.m_state, &Vine::travelling);
    }
    PushPool& pushes() { return m_scene->m_push_pool; }

    Object* m_player = nullptr;
    Vine m_vine;
};
} // namespace

TEST_F(VineTest, AShotThatHitsNothingGivesUpAtItsDistance)
{
    // At height 3 the player is clearly above the height the tip must start from.
    m_player->m_position = {0.0f, 3.0f, 0.0f};
    m_player->invalidate_transform();
    m_vine.shoot({0.0f, 1.0f});
    EXPECT_EQ(m_vine.m_tip, glm::vec3(0.0f, 0.5f, 0.0f)); // always from height 0.5
    EXPECT_TRUE(engine_state().m_graphics.m_vine_active);
    int frames = 0;
    // The cap of 20 frames ends the loop if the vine never gives up.
    while (m_vine.m_state == &Vine::shooting && frames < 20)
    {
        frame(0.05f);
        ++frames;
    }
    // 20 units at 100 units per second.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(m_vine.m_state, nullptr);
    EXPECT_TRUE(engine_state().m_graphics.m_vine_active); // drawn until let go
    // Pushes come with attaching, so a miss leaves none behind.
    EXPECT_EQ(pushes().count(), 0u);
}

TEST_F(VineTest, TheRayPassesEnemyWallsAndHoldsOnAnythingElse)
{
    // This box spans z = 1.5 to 2.5, right across the ray. A target of 4.5, the face of the wall
    // behind it, shows that it was passed through.
    add_wall({0.0f, 0.5f, 2.0f}, CollisionGroup::enemy_wall);
    attach();
    EXPECT_NEAR(glm::distance(m_vine.m_target, glm::vec3(0.0f, 0.5f, 4.5f)), 0.0f, 1e-4f);
    EXPECT_EQ(engine_state().m_graphics.m_vine_end, m_vine.m_target);
    // The two are the pull along the vine and the side push used for steering.
    EXPECT_EQ(pushes().active_count(), 2u);
    const PushRecord* pull = pushes().find(m_vine.m_pull);
    ASSERT_NE(pull, nullptr);
    // The pull starts at 5 and has 10 as its goal, so the player speeds up during the travel.
    EXPECT_EQ(pull->m_speed, 5.0f);
    EXPECT_EQ(pull->m_target_speed, 10.0f);
    EXPECT_EQ(m_player->get_component<Model>()->m_selected_animation, 13u);
}

TEST_F(VineTest, TheStickSpeedsUpSlowsDownAndBendsThePull)
{
    // The limits are added to the pull's goal of 10: 10 + 6 = 16 along the vine, 10 - 4 = 6
    // against it. Sideways gives their middle, (6 - 4) / 2 = 1, so 11, while a stick at rest adds
    // nothing.
    m_vine.m_speed_inf_min = -4.0f;
    m_vine.m_speed_inf_max = 6.0f;
    m_vine.m_speed_inf_speed_max = 2.0f;
    attach();
    struct Case
    {
        const char* what;
        // The stick's y has opposite signs in the two calls: shoot with y = 1 flies along +Z, but
        // steering along that same vine takes y = -1.
        glm::vec2 stick;
        float pull, side;
    };
    const float diagonal = std::sqrt(0.5f); // the side push runs 45 degrees off the vine
    const Case cases[] = {
        {"at rest", {0.0f, 0.0f}, 10.0f, 0.0f},
        {"along the vine", {0.0f, -1.0f}, 16.0f, 2.0f * diagonal},
        {"against it", {0.0f, 1.0f}, 6.0f, -2.0f * diagonal},
        {"sideways", {1.0f, 0.0f}, 11.0f, 2.0f * diagonal},
    };
    for (const Case& c : cases)
    {
        m_vine.steer(c.stick);
        // A frame of no length lets no time pass between the cases, so the goals are compared and
        // not speeds still on their way to them.
        frame(0.0f);
        EXPECT_NEAR(pushes().find(m_vine.m_pull)->m_target_speed, c.pull, 1e-4f) << c.what;
        EXPECT_NEAR(pushes().find(m_vine.m_side_push)->m_target_speed, c.side, 1e-4f) << c.what;
    }
}

TEST_F(VineTest, OnlyASolidContactEndsTheTravel)
{
    // Set before attaching, because gravity is already off once the travel has begun.
    m_vine.m_cancel_gravity = true;
    attach();
    EXPECT_FALSE(m_player->get_component<Rigidbody>()->m_gravity);
    Collider& collider = *m_player->get_component<Collider>();
    struct Case
    {
        const char* what;
        bool ghost;
        CollisionGroup group;
        bool ends;
    };
    // All cases share one travel, so the one that ends it must come last. The ghost is of the
    // platform group, which would end the travel if it were solid, so only its ghost flag spares
    // it.
    const Case cases[] = {
        {"ghost", true, CollisionGroup::platform, false},
        {"basic", false, CollisionGroup::basic, false},
        {"enemy wall", false, CollisionGroup::enemy_wall, false},
        {"platform", false, CollisionGroup::platform, true},
    };
    for (const Case& c : cases)
    {
        Collider_Mesh shape;
        shape.m_ghost = c.ghost;
        shape.m_group = static_cast<int>(c.group);
        collider.m_contacts[&shape] = ContactEntry{};
        frame(0.016f);
        // The contact is keyed by the address of a local shape, so it must go before the shape
        // does at the end of the round.
        collider.m_contacts.clear();
        EXPECT_EQ(m_vine.m_state == &Vine::cooldown, c.ends) << c.what;
    }
    EXPECT_EQ(pushes().count(), 0u);
    EXPECT_FALSE(engine_state().m_graphics.m_vine_active);
    EXPECT_TRUE(m_player->get_component<Rigidbody>()->m_gravity);
    // The cooldown, then idle again.
    m_vine.m_cooldown_time = 0.1f;
    frame(0.05f);
    EXPECT_EQ(m_vine.m_state, &Vine::cooldown);
    // Twice 0.05 is exactly the 0.1 set, so the cooldown ends on reaching its time, not only on
    // passing it.
    frame(0.05f);
    EXPECT_EQ(m_vine.m_state, nullptr);
}

TEST_F(VineTest, LettingGoStopsThePullAtOnceOrLetsItCoast)
{
    struct Case
    {
        float deceleration;
        unsigned int pushes_left;
    };
    // Without a deceleration both pushes are removed at once; with 5 both stay in the pool to slow
    // down.
    for (const Case c : {Case{0.0f, 0}, Case{5.0f, 2}})
    {
        m_vine.m_travel_dec = c.deceleration;
        // The round before ended in cooldown; this one must begin idle and with an empty pool.
        m_vine.m_state = nullptr;
        pushes().clear();
        pushes().reserve_slots();
        attach();
        m_vine.release();
        EXPECT_EQ(m_vine.m_state, &Vine::cooldown);
        EXPECT_EQ(pushes().count(), c.pushes_left) << c.deceleration;
        // A coasting push still counts in the pool but is no longer active, as nobody holds it.
        EXPECT_EQ(pushes().active_count(), 0u);
        // The vine drops its handle even while the push coasts on.
        EXPECT_TRUE(m_vine.m_pull.empty());
        EXPECT_FALSE(engine_state().m_graphics.m_vine_active);
        // Each attach adds a wall, so this round's wall has to be gone before the next.
        for (Object* wall : objects_named("wall"))
            wall->destroy();
        end_frame();
    }
}

TEST_F(VineTest, TheUpgradeReplacesTheSpeedsAtEveryStart)
{
    // A value no start would choose: finding 200 afterwards shows that start overwrites what was
    // set by hand.
    m_vine.m_shoot_speed = 1.0f;
    game_record().m_vine_upgrade = true;
    m_vine.start(m_player);
    EXPECT_EQ(m_vine.m_max_distance, 30.0f);
    EXPECT_EQ(m_vine.m_shoot_speed, 200.0f);
    EXPECT_EQ(m_vine.m_travel_speed_max, 15.0f);
    EXPECT_EQ(m_vine.m_travel_speed_start, 5.0f);
    EXPECT_EQ(m_vine.m_travel_acc, 40.0f);
    // With the bow the travel and idle animations are those of the model with the bow.
    game_record().m_thorn_enabled = true;
    // The flag has no effect until start runs again and picks the animations.
    m_vine.start(m_player);
    EXPECT_EQ(m_vine.m_travel_animation, 14u);
    EXPECT_EQ(m_vine.m_idle_animation, 9u);
}
