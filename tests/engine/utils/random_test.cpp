/*
 * Pins the generator to a fixed sequence and checks the values derived from it; reseeding with the
 * same number before two calls makes both draw the same value, so their results can be compared.
 */
#include "engine/utils/random.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Random, ReproducesTheTunedSequence)
{
    // The first values of the C library sequence the game was tuned with, from seed 1.
    seed_random(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(next_random(), value);
}

TEST(Random, FloatStaysWithinItsBoundsInEitherOrder)
{
    seed_random(7);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 20000; ++i)
    {
        const float v = (i % 2) ? random_float(5.0f, 2.0f) : random_float(2.0f, 5.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 5.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The fixed seed makes the outcome repeatable. Steps are 3 / 32767, about 0.00009, so roughly
    // 110 of the 32768 possible values lie within 0.01 of each end.
    EXPECT_LT(lowest, 2.01f);
    EXPECT_GT(highest, 4.99f);
}

TEST(Random, FloatIsTheNextValueScaledIntoTheRange)
{
    seed_random(99);
    const float a = random_float(2.0f, 5.0f);
    seed_random(99);
    EXPECT_EQ(random_float(5.0f, 2.0f), a);
    seed_random(99);
    EXPECT_EQ(a, static_cast<float>(next_random()) / 32767.0f * 3.0f + 2.0f);
}

TEST(Random, HorizontalDirectionIsTheTurnedXAxis)
{
    seed_random(3);
    // Equal bounds make the range zero wide, so the angle is 0.5 whatever is drawn.
    const float angle = random_float(0.5f, 0.5f);
    seed_random(3);
    const glm::vec3 d = random_horizontal_direction(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(d.x, std::cos(angle));
    EXPECT_FLOAT_EQ(d.y, 0.0f);
    EXPECT_FLOAT_EQ(d.z, -std::sin(angle));
    EXPECT_NEAR(d.x * d.x + d.z * d.z, 1.0f, 1e-6f);
}
