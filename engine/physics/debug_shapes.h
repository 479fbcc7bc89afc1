// The debug shapes the physics asks to be drawn with the frame: the collider shapes (red boxes
// and spheres) and the ray casts (green, blue and red lines with a yellow sphere at the origin).
//
// Why the physics keeps its own lists: the renderer's debug lists (add_debug_box, debug_spheres,
// make_debug_lines) do not exist yet, so nothing draws these records; they are kept here, in
// the renderer's terms (positions, full sizes, Euler angles in degrees, RGBA colours), for the
// renderer's debug pass to take once it exists. Until then each physics step drops what was
// recorded before the previous step (what the previous frame would have drawn), so the lists
// hold about one frame.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <vector>

struct DebugBox
{
    glm::vec3 m_position{0.0f};
    glm::vec3 m_size{0.0f};     // full edge lengths
    glm::vec3 m_rotation{0.0f}; // Euler angles in degrees
    glm::vec4 m_color{1.0f};
};

struct DebugSphere
{
    glm::vec3 m_center{0.0f};
    float m_radius = 0.0f;
    glm::vec4 m_color{1.0f};
};

// One separate line segment.
struct DebugLine
{
    glm::vec3 m_from{0.0f};
    glm::vec3 m_to{0.0f};
    glm::vec4 m_color{1.0f};
};

inline constexpr glm::vec4 debug_red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 debug_green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 debug_blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 debug_yellow{1.0f, 1.0f, 0.0f, 1.0f};

class DebugShapes
{
public:
    // Drops the records made before the last mark_drawn.
    void forget_drawn();
    // Marks everything recorded so far as shown by the coming frame.
    void mark_drawn();
    void clear();

    std::vector<DebugBox> m_boxes;
    std::vector<DebugSphere> m_spheres;
    std::vector<DebugLine> m_lines;

private:
    std::size_t m_drawn_boxes = 0;
    std::size_t m_drawn_spheres = 0;
    std::size_t m_drawn_lines = 0;
};

// The one list of the program's physics debug shapes.
DebugShapes& physics_debug_shapes();
