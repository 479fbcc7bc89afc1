// Colours as four floats, and their packing into 8-bit RGBA for drawing.
#pragma once

#include "engine/reflection/type_name.h"

#include <cstdint>

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const Color&) const = default;
};

// Each channel clamped to 0..1 and scaled to 0..255 (truncated); red in the low byte:
// R | G << 8 | B << 16 | A << 24.
uint32_t pack_color(const Color& color);
SPELL_STRUCT(Color)
