/*
 * Uploads a list of points once into a new vertex array with its own static buffer and fills the
 * caller's record with what drawing needs. The returned copy names the same vertex array, so only
 * one of the two may delete it.
 */
#include "engine/graphics/debug_draw.h"

#include <GL/glew.h>

DebugLineMesh make_debug_lines(DebugLineMesh& record, const std::vector<glm::vec3>& points,
                               const glm::vec4& color, int mode)
{
    record.m_color = color;
    record.m_mode = mode;
    GLuint buffer = 0;
    glGenVertexArrays(1, &record.m_vertex_array);
    glGenBuffers(1, &buffer);
    glBindVertexArray(record.m_vertex_array);
    record.m_vertex_count = static_cast<std::uint32_t>(points.size());
    std::vector<float> coordinates;
    coordinates.reserve(points.size() * 3);
    for (const glm::vec3& point : points)
        coordinates.insert(coordinates.end(), {point.x, point.y, point.z});
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(coordinates.size() * sizeof(float)),
                 coordinates.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    // Unbound before the buffer is deleted, because deleting a buffer detaches it from the vertex
    // array bound at that moment.
    glBindVertexArray(0);
    // The vertex array keeps the buffer's storage alive.
    glDeleteBuffers(1, &buffer);
    return record;
}
