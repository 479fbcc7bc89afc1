/*
 * Checks that pack_color clamps, scales and packs channels, red in the lowest byte.
 */
#include "engine/utils/color.h"

#include <gtest/gtest.h>

TEST(PackColor, ClampsTruncatesAndPacksRedLow)
{
    struct Case
    {
        Color color;
        uint32_t packed;
    };
    // 0.999 * 255 is about 254.7 and must give 254, so rounding to nearest would fail.
    const Case cases[] = {
        {{1.5f, -0.2f, 0.5f, 1.0f}, 255u | 0u << 8 | 127u << 16 | 255u << 24},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0u},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
        {{0.999f, 0.1f, 0.2f, 0.3f}, 254u | 25u << 8 | 51u << 16 | 76u << 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack_color(c.color), c.packed) << c.color.r << " " << c.color.g << " " << c.color.b;
}
