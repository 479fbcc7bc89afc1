// The engine's one pseudo-random generator. It reproduces the sequence of the C library the
// game's numbers were tuned with (values 0 to 32767), so every random formula divides by 32767.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

inline constexpr int random_max = 32767;

// Restarts the sequence; start-up seeds it with the calendar time in seconds.
void seed_random(uint32_t seed);
// The next value of the sequence, 0 to random_max.
int next_random();

// A value between a and b (in either order): next_random() / 32767 * (hi - lo) + lo.
float random_float(float a, float b);
// A unit vector in the horizontal plane: the X axis turned about Y by an angle drawn between a
// and b (radians), that is (cos t, 0, -sin t).
glm::vec3 random_horizontal_direction(float a, float b);
