/*
 * One generator state feeds these helpers, so a seed fixes the sequence and each draw moves it on.
 */
#include "engine/utils/random.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t random_state = 1;
}

void seed_random(uint32_t seed)
{
    random_state = seed;
}

int next_random()
{
    random_state = random_state * 214013u + 2531011u;
    // Keeps bits 16 to 30, so results span 0 to 32767.
    return static_cast<int>((random_state >> 16) & 0x7FFFu);
}

float random_float(float a, float b)
{
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    return static_cast<float>(next_random()) / static_cast<float>(random_max) * (hi - lo) + lo;
}

glm::vec3 random_horizontal_direction(float a, float b)
{
    const float angle = random_float(a, b);
    // Radians: 0 gives +x, half pi gives -z.
    return {std::cos(angle), 0.0f, -std::sin(angle)};
}
