/*
 * Clamps channels before shifting, so values outside 0..1 cannot spill into a neighbouring byte.
 */
#include "engine/utils/color.h"

namespace
{
uint32_t channel_byte(float c)
{
    if (c < 0.0f)
        return 0;
    if (c > 1.0f)
        return 255;
    // 0.5 gives 127.5, cut to 127.
    return static_cast<uint32_t>(c * 255.0f);
}
} // namespace

uint32_t pack_color(const Color& color)
{
    return channel_byte(color.r) | channel_byte(color.g) << 8 | channel_byte(color.b) << 16 |
           channel_byte(color.a) << 24;
}
