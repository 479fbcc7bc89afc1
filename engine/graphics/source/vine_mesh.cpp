/*
 * Lays out a vine as mesh segments at whole multiples of vine_step from end towards start.
 */
#include "engine/graphics/vine_mesh.h"

#include <glm/geometric.hpp>

std::vector<VineSegment> vine_segments(const glm::vec3& start, const glm::vec3& end)
{
    std::vector<VineSegment> segments;
    const glm::vec3 d = end - start;
    // Equal points give no direction, and dividing by their zero length would yield NaN.
    if (d == glm::vec3(0.0f))
        return segments;
    const float length = glm::length(d);
    const glm::vec3 u = d / length;
    // Truncates: a length of 2 gives count 4 and three segments, at 2, 2 and 3 steps from end; a
    // count below 2 gives none.
    const int count = static_cast<int>(length / vine_step);
    static const char* const cycle[11] = {"vine_basic.obj",    "vine_flower_1.obj", "vine_basic.obj",
                                          "vine_leaf_1.obj",   "vine_basic.obj",    "vine_flower_2.obj",
                                          "vine_basic.obj",    "vine_spikes_2.obj", "vine_leaf_2.obj",
                                          "vine_spikes_1.obj", "vine_basic.obj"};
    for (int i = 0; i <= count - 2; ++i)
    {
        const float k = i == 0 ? 2.0f : static_cast<float>(i + 1);
        segments.push_back({i == 0 || i == count - 2 ? "vine_final.obj" : cycle[i % 11],
                            end - u * vine_step * k, i == 0 ? 1.5707964f : 4.712389f});
    }
    return segments;
}
