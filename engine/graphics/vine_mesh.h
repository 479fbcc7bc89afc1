// The vine's layout: the mesh segments of a vine reaching from a start point to an end point,
// laid from the end towards the start. The renderer makes one object with a model per segment
// every frame the vine is shown (Graphics::build_vine), each placed at its position, looking at
// the start and then turned about its y axis by its yaw.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

// Vine segments are this long.
inline constexpr float vine_step = 0.45f;

struct VineSegment
{
    const char* m_mesh;   // "vine_final.obj" at both ends, between them a cycle of 11 meshes
    glm::vec3 m_position; // on the line from the end towards the start
    float m_yaw;          // radians
};

// For a vine of count whole vine_steps, count - 1 segments (none when start is end): segment i
// lies i + 1 steps from the end, but segment 0 lies two steps from it like segment 1, turned the
// other way (a yaw of pi / 2 against 3 pi / 2).
std::vector<VineSegment> vine_segments(const glm::vec3& start, const glm::vec3& end);
