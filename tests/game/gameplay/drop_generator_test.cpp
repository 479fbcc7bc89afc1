// What a DropGenerator throws: coins that pay the total exactly, chances that grow as the
// player's stock falls, the single drop, the seeds, and where and how fast things fly.

#include "game/gameplay/drop_generator.h"

#include "engine/components/rigidbody.h"
#include "game/components/chest_logic.h"
#include "game/components/player.h"

#include "gameplay_fixtures.h"
#include "support/report_capture.h"

#include "engine/utils/random.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Uses the colour's enum value as the index, so values must be ordered red, blue, yellow. With
// {10, 5, 1}, one red, one blue and two yellow coins make 17.
unsigned int total(const std::vector<CoinColour>& coins, const std::array<unsigned int, 3>& values)
{
    unsigned int sum = 0;
    for (const CoinColour colour : coins)
        sum += values[static_cast<int>(colour)];
    return sum;
}

// Places the owner off the origin with its default facing, +Z, and hands it to the generator. Each
// test then fills in just the archetypes, counts and chances of the drops it wants to see.
class DropGeneratorTest : public GameplayTest
{
protected:
    DropGeneratorTest()
    {
        m_owner = add_object("enemy");
        m_owner->m_position = {3.0f, 0.0f, -2.0f};
        m_owner->invalidate_transform();
        m_drops.m_owner = m_owner;
    }

    Object* m_owner = nullptr;
    DropGenerator m_drops;
};
} // namespace

TEST(CoinColours, PayTheTotalExactlyAndNeverOverpay)
{
    const std::array<unsigned int, 3> values{10, 5, 1};
    // The colours are drawn at random, so the test checks rules that hold for any draw, over 40
    // seeds, and not one fixed list.
    for (unsigned int seed = 1; seed <= 40; ++seed)
    {
        seed_random(seed);
        const std::vector<CoinColour> coins = draw_coin_colours(17, values);
        EXPECT_EQ(total(coins, values), 17u) << seed;
        // A red coin only while 10 or more remain.
        unsigned int sum = 0;
        // Walks the coins in the order they were drawn. Before a coin is added, sum is what has
        // been paid so far and 17 - sum is what was left when its colour was chosen. After one red
        // coin 7 remain, so a second red would fail.
        for (const CoinColour colour : coins)
        {
            if (colour == CoinColour::red)
            {
                EXPECT_GE(17 - sum, 10u) << seed;
            }
            sum += values[static_cast<int>(colour)];
        }
    }
    EXPECT_TRUE(draw_coin_colours(0, values).empty());
}

TEST(CoinColours, ValuesThatCannotPayTheRestEndTheList)
{
    struct Case
    {
        unsigned int spawn_value;
        std::array<unsigned int, 3> values;
        unsigned int paid;
    };
    // With all values 0 no coin lowers the rest, so the drawing has to stop by itself or it would
    // go on for ever. The last case is the ordinary one, where the total is paid in full.
    const Case cases[] = {
        {3, {10, 5, 0}, 0}, // nothing fits, and a 0-valued coin pays nothing
        {3, {10, 5, 2}, 2}, // one yellow of 2, then 1 remains that no colour pays
        {7, {0, 0, 0}, 0},
        {12, {10, 5, 1}, 12},
    };
    for (const Case& c : cases)
    {
        seed_random(11);
        EXPECT_EQ(total(draw_coin_colours(c.spawn_value, c.values), c.values), c.paid) << c.spawn_value;
    }
}

TEST(RefillChance, FallsWithTheStockHeld)
{
    struct Case
    {
        float held, capacity, factor, percent, chance;
    };
    // The expected chances fit (1 - held / capacity) * factor * percent / 100. For 4 of 5 with
    // factor 2 and 50 percent that is 0.2 * 2 * 0.5 = 0.2. A capacity of 0 cannot be divided by
    // and has to give 0.
    const Case cases[] = {
        {4.0f, 5.0f, 2.0f, 50.0f, 0.2f},   // a heart at full life (5 of 5: held is life - 1)
        {0.0f, 5.0f, 2.0f, 50.0f, 1.0f},   // at life 1 of 5 every draw gives a heart
        {0.0f, 10.0f, 1.0f, 100.0f, 1.0f}, // no arrows of 10
        {10.0f, 10.0f, 1.0f, 100.0f, 0.0f}, {3.0f, 0.0f, 2.0f, 50.0f, 0.0f}, // no capacity: nothing to refill
    };
    for (const Case& c : cases)
        EXPECT_NEAR(refill_chance(c.held, c.capacity, c.factor, c.percent), c.chance, 1e-6f) << c.held;
}

TEST_F(DropGeneratorTest, CoinsFlyFromAboveTheOwnerWithTheirSpeeds)
{
    // Same order as the CoinColour values: red, blue, yellow.
    m_drops.m_coin_archs = {archetype("red"), archetype("blue"), archetype("yellow")};
    m_drops.m_spawn_value = 17;
    m_drops.drop(12.0f, 20.0f);
    // Which colours come up depends on the draw, so all three names are gathered and any one of
    // them may be missing.
    std::vector<Object*> coins = objects_named("red");
    for (const char* name : {"blue", "yellow"})
        for (Object* coin : objects_named(name))
            coins.push_back(coin);
    ASSERT_FALSE(coins.empty());
    unsigned int paid = 0;
    for (Object* coin : coins)
    {
        // The test sets no coin values, so 10, 5 and 1 have to match those the generator already
        // holds.
        paid += coin->m_name == "red" ? 10 : coin->m_name == "blue" ? 5 : 1;
        // One unit above the owner, who stands at (3, 0, -2).
        EXPECT_EQ(coin->m_position, glm::vec3(3.0f, 1.0f, -2.0f));
        const glm::vec3 velocity = coin->get_component<Rigidbody>()->m_velocity;
        const float horizontal = glm::length(glm::vec2(velocity.x, velocity.z));
        // Each speed is the one passed to drop, scaled by 0.6 to 0.8: 7.2 to 9.6 across the ground
        // and 12 to 16 upwards. The small margin allows for rounding in the length.
        EXPECT_GE(horizontal, 0.6f * 12.0f - 1e-4f);
        EXPECT_LE(horizontal, 0.8f * 12.0f + 1e-4f);
        EXPECT_GE(velocity.y, 0.6f * 20.0f - 1e-4f);
        EXPECT_LE(velocity.y, 0.8f * 20.0f + 1e-4f);
    }
    EXPECT_EQ(paid, 17u);
}

TEST_F(DropGeneratorTest, TheSingleDropReplacesEverythingElseOnlyWhenSet)
{
    m_drops.m_enemy_seed = archetype("seed");
    m_drops.m_enemy_count = 3;
    m_drops.m_drop_once = true;
    m_drops.drop(12.0f, 20.0f);
    // Without the single drop's archetype the ordinary drop runs.
    EXPECT_EQ(objects_named("seed").size(), 3u);

    m_drops.m_single_drop = archetype("key");
    m_drops.drop(12.0f, 20.0f);
    const std::vector<Object*> keys = objects_named("key");
    ASSERT_EQ(keys.size(), 1u);
    // Still the three seeds of the first call: the second one threw the key and nothing else.
    EXPECT_EQ(objects_named("seed").size(), 3u);
    // Straight ahead: the owner faces +Z.
    EXPECT_EQ(keys[0]->get_component<Rigidbody>()->m_velocity, glm::vec3(0.0f, 20.0f, 12.0f));
}

TEST_F(DropGeneratorTest, AmmoIsDroppedOnlyOnceTheBowIsUnlocked)
{
    Game& game = game_record();
    game.m_max_ammo = 10;
    game.m_ammo = 0;
    m_drops.m_ammo_drop = archetype("arrows");
    m_drops.m_ammo_max = 4;
    // With 0 of 10 arrows held and a chance of 100 every draw passes, so the count equals
    // m_ammo_max and does not depend on the seed. That leaves the bow flag as the one thing that
    // differs between the two drops.
    m_drops.m_ammo_chance = 100.0f;
    game.m_thorn_enabled = false;
    m_drops.drop(12.0f, 20.0f);
    EXPECT_TRUE(objects_named("arrows").empty());
    game.m_thorn_enabled = true;
    m_drops.drop(12.0f, 20.0f);
    EXPECT_EQ(objects_named("arrows").size(), 4u);
}

TEST_F(DropGeneratorTest, AChestThrowsForwardAndOthersAllAround)
{
    m_drops.m_enemy_seed = archetype("seed");
    // Enough throws that a spread all around is practically certain to include a wide angle.
    m_drops.m_enemy_count = 30;
    const auto widest_angle = [&]()
    {
        float widest = 0.0f;
        for (Object* seed : objects_named("seed"))
        {
            const glm::vec3 v = seed->get_component<Rigidbody>()->m_velocity;
            // The vector holds (x, z), so after normalizing its y is the cosine of the angle to
            // +Z, the owner's facing. The arc cosine gives that angle without a sign, so left and
            // right count alike.
            widest = std::max(widest, std::acos(glm::normalize(glm::vec2(v.x, v.z)).y));
            seed->destroy();
        }
        // Clears the measured seeds, so the next call sees those of the second drop alone.
        end_frame();
        return widest;
    };
    m_drops.drop(4.0f, 5.0f);
    EXPECT_GT(widest_angle(), 1.0f);
    // The owner's ChestLogic component is the sole difference between the two drops.
    m_owner->add_component<ChestLogic>();
    m_drops.drop(4.0f, 5.0f);
    // The limit is about 45 degrees to either side, well under the 1 radian that the first drop
    // has to exceed.
    EXPECT_LE(widest_angle(), 0.7854f + 1e-4f);
}

TEST_F(DropGeneratorTest, AThrownObjectWithoutRigidbodyStaysWhereItIsPlaced)
{
    m_drops.m_single_drop = bare_archetype("statue");
    m_drops.m_drop_once = true;
    ReportCapture reports;
    m_drops.drop(12.0f, 20.0f);
    ASSERT_EQ(objects_named("statue").size(), 1u);
    EXPECT_EQ(objects_named("statue")[0]->m_position, glm::vec3(3.0f, 1.0f, -2.0f));
    // There is no body to give a velocity to, which is reported once, while the object is still
    // created and placed.
    EXPECT_EQ(reports.count(), 1u);
}

TEST_F(DropGeneratorTest, HeartsAndPotionsComeByHowMuchThePlayerLacks)
{
    Player* player = add_object("player")->add_component<Player>();
    Game& game = game_record();
    // The base fixture does not save these two fields, so the test puts them back at its end. The
    // checks in between are EXPECT, which carry on after a failure; an ASSERT would return early
    // and skip the restoring.
    const int saved_max_life = game.m_max_life;
    const unsigned int saved_potions = game.m_potions;
    game.m_max_life = 5;
    m_drops.m_heart_drop = archetype("heart");
    m_drops.m_heart_max = 4;
    m_drops.m_heart_chance = 50.0f;
    m_drops.m_potion_drop = archetype("potion");
    m_drops.m_potion_max = 4;
    m_drops.m_potion_chance = 50.0f;
    struct Case
    {
        int life;
        unsigned int potions;
        std::size_t hearts_dropped, potions_dropped;
    };
    // At life 1 of 5 every heart draw passes; with all 5 potions held no potion comes.
    const Case cases[] = {{1, 5, 4, 0}, {1, 0, 4, 4}};
    for (const Case& c : cases)
    {
        player->m_life.m_hp = c.life;
        game.m_potions = c.potions;
        m_drops.drop(12.0f, 20.0f);
        EXPECT_EQ(objects_named("heart").size(), c.hearts_dropped) << c.life << " " << c.potions;
        EXPECT_EQ(objects_named("potion").size(), c.potions_dropped) << c.life << " " << c.potions;
        // Both kinds are removed after each case, or the next count would include them.
        for (const char* name : {"heart", "potion"})
            for (Object* made : objects_named(name))
                made->destroy();
        end_frame();
    }
    game.m_max_life = saved_max_life;
    game.m_potions = saved_potions;
}
