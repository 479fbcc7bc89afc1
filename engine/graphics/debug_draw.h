// Debug shapes that other subsystems queue on the renderer (collider outlines, ray casts, editor
// outlines, key paths): line meshes, boxes and spheres. The renderer draws every queued shape in
// the frame's forward layer, then empties the queues and deletes the line meshes' vertex arrays,
// so the queues hold one frame's shapes and never grow while producers queue every frame.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

// The OpenGL primitives of a line mesh (GL_LINES, GL_LINE_LOOP, GL_LINE_STRIP), named here so
// that producers need no OpenGL header.
inline constexpr int debug_lines = 1;
inline constexpr int debug_line_loop = 2;
inline constexpr int debug_line_strip = 3;

// One queued line mesh; it owns its vertex array (attribute 0: the points as vec3).
struct DebugLineMesh
{
    std::uint32_t m_vertex_array = 0;
    std::uint32_t m_vertex_count = 0;
    glm::vec4 m_color{1.0f};
    std::int32_t m_mode = 1; // OpenGL primitive: debug_lines, debug_line_loop or debug_line_strip
};

// One queued box: its centre, its size along its own axes and its Euler angles in degrees.
struct DebugBox
{
    glm::vec3 m_position{0.0f};
    glm::vec3 m_scale{1.0f};
    glm::vec3 m_rotation{0.0f};
    glm::vec4 m_color{1.0f};
};

struct DebugSphere
{
    glm::vec3 m_center{0.0f};
    float m_radius = 1.0f;
    glm::vec4 m_color{1.0f};
};

// Builds a line mesh of the points into record (colour, mode, a new vertex array holding a static
// buffer of the points) and returns it; the caller appends it to the renderer's m_debug_lines.
// Needs the window's OpenGL context.
DebugLineMesh make_debug_lines(DebugLineMesh& record, const std::vector<glm::vec3>& points,
                               const glm::vec4& color, int mode);
