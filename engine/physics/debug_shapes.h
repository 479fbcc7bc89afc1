// The debug shapes the physics asks to be drawn with the frame: the collider shapes (red boxes
// and spheres) and the ray casts (green, blue and red lines with a yellow sphere at the origin).
//
// Boxes and spheres are the renderer's own debug records. The physics keeps them, and its line
// segments, in a list of its own because a step can run without a renderer or an OpenGL context
// (a line mesh needs one): the renderer's debug pass takes the list every frame
// (take_physics_debug_shapes), and without a renderer each physics step drops what was recorded
// before the previous step (what the previous frame would have drawn), so the list holds about
// one frame.
#pragma once

#include "engine/graphics/debug_draw.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <vector>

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
