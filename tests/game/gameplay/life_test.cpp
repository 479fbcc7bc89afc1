// Life: damage and its refusals, the blink, dying and transition states with their tint and
// shake, and the death callback.

#include "game/gameplay/life.h"

#include "engine/components/model.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/utils/random.h"

#include "engine/core/core_fixtures.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace
{
const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};

// Gives a Life of 5 to an owner with a one-material model, whose diffuse colour serves as the
// tint. The owner stands off the origin, so the shake is measured from (2, 1, -3).
class LifeTest : public testing::Test
{
protected:
    LifeTest()
    {
        m_owner = m_scene->m_object_manager->create_object();
        m_owner->m_position = {2.0f, 1.0f, -3.0f};
        m_owner->invalidate_transform();
        m_model = m_owner->add_component<Model>();
        m_model->m_materials.resize(1);
        // The callback counts into the fixture through this, so copies of m_life raise the same
        // counter.
        m_life.init(
            m_owner, [this] { ++m_deaths; }, 5);
    }
    glm::vec4 tint() const { return m_model->m_materials.front().m_diffuse_color; }

    ScenePtr m_scene = make_scene();
    Object* m_owner = nullptr;
    Model* m_model = nullptr;
    Life m_life;
    int m_deaths = 0;
};

TEST_F(LifeTest, HitThatLeavesLifeBlinksAndRefusesFurtherDamageUntilItEnds)
{
    // take_damage returns true for a killing hit alone. An accepted hit that leaves life and a
    // refused one both return false, so m_hp has to tell them apart.
    EXPECT_FALSE(m_life.take_damage(2));
    EXPECT_EQ(m_life.m_hp, 3);
    EXPECT_EQ(m_life.m_state, &Life::blink);
    // A second hit in the same frame is refused.
    EXPECT_FALSE(m_life.take_damage(2));
    EXPECT_EQ(m_life.m_hp, 3);

    // Red for 0.1 s, white for 0.1 s, starting red; invincible meanwhile.
    const struct
    {
        float dt;
        glm::vec4 tint;
    } frames[] = {{0.05f, red}, {0.1f, white}, {0.1f, red}, {0.1f, white}};
    // The timer reads 0.05, 0.15, 0.25 and 0.35, the middle of each 0.1 s stretch, so rounding
    // cannot tip a sample into the next colour.
    for (const auto& frame : frames)
    {
        m_life.update(frame.dt);
        EXPECT_EQ(tint(), frame.tint) << m_life.m_timer;
        EXPECT_TRUE(m_life.m_invencible);
    }
    // 0.35 + 0.7 = 1.05.
    m_life.update(0.7f); // past m_invincible_time (1.0)
    EXPECT_EQ(m_life.m_state, nullptr);
    EXPECT_FALSE(m_life.m_invencible);
    EXPECT_EQ(tint(), white);
    EXPECT_FALSE(m_life.take_damage(1));
    EXPECT_EQ(m_life.m_hp, 2);
}

TEST_F(LifeTest, KillingHitShakesAndFadesThenCallsTheDeathCallbackOnce)
{
    m_life.m_death_time = 0.5f;
    EXPECT_TRUE(m_life.take_damage(50));
    EXPECT_EQ(m_life.m_hp, -45) << "no lower clamp";
    EXPECT_TRUE(m_life.m_invencible);
    EXPECT_EQ(m_life.m_state, &Life::dying);

    // The seed is set twice: first to work out the radius expected, then so that the update draws
    // the same number. A shake that drew its angle first would use another value and fail.
    seed_random(7);
    const float r = static_cast<float>(next_random()) / random_max * 0.3f;
    next_random();
    seed_random(7);
    m_life.update(0.25f);
    const glm::vec3 offset = m_owner->m_position - glm::vec3(2.0f, 1.0f, -3.0f);
    // The shake stays in the horizontal plane.
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    EXPECT_NEAR(glm::length(offset), r, 1e-5f) << "the radius is drawn first";
    // Half of the 0.5 s has passed, so colour and alpha have both faded to 1 - 0.25 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(tint().x, 0.5f);
    EXPECT_FLOAT_EQ(tint().w, 0.5f);
    EXPECT_EQ(m_deaths, 0);

    // Reaches 0.5 s exactly, which ends the state, restores the tint and lifts the invincibility.
    m_life.update(0.25f);
    EXPECT_EQ(m_deaths, 1);
    EXPECT_EQ(m_life.m_state, nullptr);
    EXPECT_FALSE(m_life.m_invencible);
    EXPECT_EQ(tint(), white);
}

TEST_F(LifeTest, ZeroDeathTimeDiesOnTheFirstUpdateAndAMissingCallbackIsHarmless)
{
    m_life.m_death_time = 0.0f;
    m_life.take_damage(5);
    m_life.update(0.016f);
    EXPECT_EQ(m_deaths, 1);

    Life orphan; // no owner, no model, no callback
    orphan.m_death_time = 0.0f;
    orphan.m_hp = 1;
    EXPECT_TRUE(orphan.take_damage(1));
    orphan.update(0.016f);
    EXPECT_EQ(orphan.m_state, nullptr);
}

TEST_F(LifeTest, SavedInvincibilityMakesTheOwnerImmune)
{
    // No state is running here, so the flag alone refuses the hits, and nothing clears it
    // afterwards.
    m_life.m_invencible = true;
    for (int amount : {1, 5, 999999999})
        EXPECT_FALSE(m_life.take_damage(amount));
    EXPECT_EQ(m_life.m_hp, 5);
    EXPECT_EQ(m_life.m_state, nullptr);
}

TEST_F(LifeTest, TransitionReplacesBlinkingKeepsItsTintAndRefusesDamageUntilItEnds)
{
    m_life.take_damage(1);
    m_life.update(0.05f); // red, invincible
    // Restarts the timer at 0, so the 1.9 s and 0.1 s below add up to the full 2 s of the
    // transition.
    m_life.start_transition();
    EXPECT_EQ(m_life.m_state, &Life::transition);
    EXPECT_FLOAT_EQ(m_life.m_timer, 0.0f);
    m_life.update(1.9f);
    EXPECT_EQ(tint(), red);
    EXPECT_TRUE(m_life.m_invencible) << "the transition touches neither tint nor flag";
    // Clearing the flag by hand leaves the running state as the sole reason for the refusal.
    m_life.m_invencible = false;
    EXPECT_FALSE(m_life.take_damage(1)) << "a running state refuses damage";
    m_life.update(0.1f);
    EXPECT_EQ(m_life.m_state, nullptr);
    EXPECT_EQ(m_life.m_hp, 4);
}

TEST_F(LifeTest, CopiesCloneTheCallback)
{
    // The copy has its own life and state, so its death leaves m_life at 5. Its callback still
    // reaches this fixture, which is why m_deaths rises.
    Life copy = m_life;
    copy.m_death_time = 0.0f;
    copy.take_damage(5);
    copy.update(0.0f);
    EXPECT_EQ(m_deaths, 1);
    EXPECT_EQ(m_life.m_hp, 5);
}
} // namespace
