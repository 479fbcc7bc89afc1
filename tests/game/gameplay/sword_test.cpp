// The sword's attack chain driven state step by state step: hit-stop frames, chaining, the
// lunge and the turn, the attack objects, the upgraded attack and the animation speeds.

#include "game/gameplay/sword.h"

#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/push_pool.h"
#include "engine/platform/window.h"

#include "gameplay_fixtures.h"
#include "support/report_capture.h"

#include <glm/geometric.hpp>

namespace
{
class SwordTest : public GameplayTest
{
protected:
    SwordTest()
    {
        game_record().m_thorn_enabled = false;
        game_record().m_sword_upgrade = false;
        m_player = add_object("player");
        m_model = m_player->add_component<Model>();
        m_model->m_animations.resize(15);
    }

    // An attack of time seconds with the collider archetype "slash".
    Attack attack(float time)
    {
        Attack made;
        made.m_time = time;
        made.m_sword = m_slash;
        made.m_animation_multiplayer = 1.0f;
        return made;
    }
    // One frame of the sword's state, as the player runs it; false when the sword is idle.
    bool frame(float dt) { return run_state(m_sword, dt); }

    ResourceHandler<Archetype> m_slash = archetype("slash");
    Object* m_player = nullptr;
    Model* m_model = nullptr;
    Sword m_sword;
};
} // namespace

TEST_F(SwordTest, HitStopFramesHoldTheAttackTimerAtALowerTimeScale)
{
    struct Case
    {
        unsigned int freeze_frames;
        std::vector<float> time_scales; // after each frame until the attack is over
    };
    const Case cases[] = {
        {2, {1.0f, 1.0f, 0.2f, 0.2f, 1.0f, 1.0f}},
        {0, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        m_sword.m_attacks = {attack(0.1f)};
        m_sword.m_attacks[0].m_freeze_max_frames = c.freeze_frames;
        m_sword.start(m_player);
        m_sword.attack({0.0f, 0.0f});
        std::vector<float> scales;
        while (m_sword.m_state == &Sword::attacking && scales.size() < 20)
        {
            frame(0.03f);
            scales.push_back(time_and_input().m_time_scale);
        }
        EXPECT_EQ(scales, c.time_scales) << c.freeze_frames;
        EXPECT_EQ(m_sword.m_state, &Sword::recovering);
        m_sword.cancel();
    }
}

TEST_F(SwordTest, AHitStopDoesNotWakeAPausedGame)
{
    m_sword.m_attacks = {attack(0.1f)};
    m_sword.start(m_player);
    m_sword.attack({0.0f, 0.0f});
    frame(0.06f); // past the hit-stop threshold
    time_and_input().m_time_scale = 0.0f;
    frame(0.0f);
    EXPECT_EQ(time_and_input().m_time_scale, 0.0f);
}

TEST_F(SwordTest, TheChainWindowTakesTheNextAttackAndClosesAfterItsTime)
{
    m_sword.m_attacks = {attack(0.1f), attack(0.1f), attack(0.1f)};
    m_sword.m_chain_time = 0.2f;
    m_sword.start(m_player);
    m_sword.attack({0.0f, 0.0f});
    ASSERT_EQ(objects_named("slash").size(), 1u);
    EXPECT_EQ(objects_named("slash")[0]->m_parent, m_player);
    EXPECT_TRUE(m_sword.m_attacking);
    EXPECT_EQ(m_model->m_selected_animation, 2u);

    m_sword.attack({0.0f, 0.0f}); // ignored while attacking
    EXPECT_EQ(m_sword.m_current_attack, 0u);
    for (int i = 0; i < 6 && m_sword.m_state == &Sword::attacking; ++i)
        frame(0.05f);
    EXPECT_EQ(m_sword.m_state, &Sword::chain_window);
    // The attack's object goes as soon as its time is over, the window still open.
    EXPECT_TRUE(objects_named("slash").empty());

    m_sword.attack({0.0f, 0.0f}); // chained before the first animation finished
    EXPECT_EQ(m_sword.m_current_attack, 1u);
    EXPECT_EQ(m_model->m_selected_animation, 3u);
    for (int i = 0; i < 6 && m_sword.m_state == &Sword::attacking; ++i)
        frame(0.05f);
    ASSERT_EQ(m_sword.m_state, &Sword::chain_window);
    // The attack animation has finished: idle loops and the sword no longer attacks.
    m_model->m_animations[3].m_finished = true;
    frame(0.1f);
    EXPECT_FALSE(m_sword.m_attacking);
    EXPECT_EQ(m_model->m_selected_animation, 8u);
    EXPECT_TRUE(m_model->m_animations[8].m_loop);
    frame(0.15f); // the window closes: the next attack starts the chain again
    EXPECT_EQ(m_sword.m_state, nullptr);
    m_sword.attack({0.0f, 0.0f});
    EXPECT_EQ(m_sword.m_current_attack, 0u);
}

TEST_F(SwordTest, TheLungeFollowsTheStickAndNeedsADeceleration)
{
    struct Case
    {
        glm::vec2 stick;
        float deceleration;
        unsigned int pushes; // after the attack
        glm::vec3 facing;    // the player's forward after the attack
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 30.0f, 0, {0.0f, 0.0f, 1.0f}}, // at rest: current facing, no lunge
        {{1.0f, 0.0f}, 0.0f, 0, {1.0f, 0.0f, 0.0f}},  // turned, but the lunge is removed at once
        {{1.0f, 0.0f}, 30.0f, 1, {1.0f, 0.0f, 0.0f}}, // a slowing lunge, held by nobody
    };
    for (const Case& c : cases)
    {
        m_player->m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        m_player->invalidate_transform();
        m_scene->m_push_pool.clear();
        m_scene->m_push_pool.reserve_slots();
        m_sword.m_attacks = {attack(0.1f)};
        m_sword.m_attacks[0].m_max_speed = 12.0f;
        m_sword.m_attacks[0].m_deceleration = c.deceleration;
        m_sword.start(m_player);
        m_sword.attack(c.stick);
        EXPECT_EQ(m_scene->m_push_pool.count(), c.pushes) << c.deceleration;
        EXPECT_EQ(m_scene->m_push_pool.active_count(), 0u);
        const glm::vec3 facing = m_player->get_world_z_axis();
        EXPECT_NEAR(glm::distance(facing, c.facing), 0.0f, 1e-5f) << c.stick.x;
        m_sword.cancel();
    }
}

TEST_F(SwordTest, TheUpgradedAttackWaitsForHalfASecondOfAttackingEver)
{
    game_record().m_sword_upgrade = true;
    m_sword.m_attacks = {attack(0.2f)};
    m_sword.m_attacks[0].m_upgraded_sword = archetype("wave");
    m_sword.m_upgraded_force = 30.0f;
    m_sword.m_attacks[0].m_freeze_max_frames = 0;
    m_sword.start(m_player);
    m_sword.attack({0.0f, 0.0f});
    int frames = 0;
    while (m_sword.m_state == &Sword::attacking && frames < 20)
    {
        frame(0.1f);
        ++frames;
    }
    // Over after 3 frames, but more than 0.5 s of attacking in total takes 6.
    EXPECT_EQ(frames, 6);
    const std::vector<Object*> waves = objects_named("wave");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0]->m_parent, nullptr);
    EXPECT_NEAR(glm::distance(waves[0]->get_component<Rigidbody>()->m_velocity, glm::vec3(0.0f, 0.0f, 30.0f)),
                0.0f, 1e-4f);

    // From then on every chain launches it as soon as the last attack is over.
    m_sword.cancel();
    m_sword.attack({0.0f, 0.0f});
    frames = 0;
    while (m_sword.m_state == &Sword::attacking && frames < 20)
    {
        frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(objects_named("wave").size(), 2u);
}

TEST_F(SwordTest, AnAttackWithoutColliderStillRunsItsTime)
{
    m_sword.m_attacks = {attack(0.1f), attack(0.1f)};
    m_sword.m_attacks[0].m_sword = ResourceHandler<Archetype>();
    m_sword.start(m_player);
    ReportCapture reports;
    m_sword.attack({1.0f, 0.0f});
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"warning: No attack selected"});
    EXPECT_FALSE(m_sword.m_attacking);
    EXPECT_EQ(m_scene->m_push_pool.count(), 0u);
    for (int i = 0; i < 6 && m_sword.m_state == &Sword::attacking; ++i)
        frame(0.05f);
    EXPECT_EQ(m_sword.m_state, &Sword::chain_window);
}

TEST_F(SwordTest, EachSceneEntryMultipliesTheAttackAnimationSpeedsAgain)
{
    m_sword.m_attacks = {attack(0.1f), attack(0.1f)};
    m_sword.m_attacks[1].m_animation_multiplayer = 2.0f;
    const float speed = m_model->m_animations[3].m_animation_speed;
    m_sword.start(m_player);
    m_sword.start(m_player);
    EXPECT_FLOAT_EQ(m_model->m_animations[3].m_animation_speed, speed * 4.0f);
    EXPECT_FLOAT_EQ(m_model->m_animations[2].m_animation_speed, speed);
    // With the bow the attacks are animations 5 and on.
    game_record().m_thorn_enabled = true;
    m_sword.start(m_player);
    EXPECT_FLOAT_EQ(m_model->m_animations[6].m_animation_speed, speed * 2.0f);
    EXPECT_EQ(m_sword.m_idle_animation, 9u);
}

TEST_F(SwordTest, AnEmptyChainIgnoresTheInput)
{
    m_sword.start(m_player);
    m_sword.attack({1.0f, 0.0f});
    EXPECT_EQ(m_sword.m_state, nullptr);
    EXPECT_FALSE(m_sword.m_attacking);
}
