/*
 * Draws a string as one quad per character, moving the pen along x after each.
 * create_text_vertex_array fixes the vertex layout once; draw_text_glyphs then refills the same
 * buffer for every glyph, at the cost of one upload, texture bind and draw call per character.
 */
#include "engine/graphics/text_draw.h"

#include "engine/resources/font.h"

#include <GL/glew.h>

void create_text_vertex_array(std::uint32_t& vertex_array, std::uint32_t& vertex_buffer)
{
    glGenVertexArrays(1, &vertex_array);
    glGenBuffers(1, &vertex_buffer);
    glBindVertexArray(vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glEnableVertexAttribArray(0);
    // Records the currently bound buffer in the vertex array, so unbinding it below does not
    // detach it.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void draw_text_glyphs(const Font& font, const std::string& text, std::uint32_t vertex_buffer, float x,
                      float y, float sx, float sy)
{
    for (const char c : text)
    {
        const FontGlyph glyph = font.get_character(c);
        const float left = x + static_cast<float>(glyph.m_bearing.x) * sx;
        // A glyph 10 high with a bearing of 7 hangs 3 below the baseline, so its bottom is y - 3 *
        // sy.
        const float bottom = y - static_cast<float>(glyph.m_size.y - glyph.m_bearing.y) * sy;
        const float w = static_cast<float>(glyph.m_size.x) * sx;
        const float h = static_cast<float>(glyph.m_size.y) * sy;
        const float vertices[6][4] = {
            {left, bottom + h, 0.0f, 0.0f}, {left, bottom, 0.0f, 1.0f},
            {left + w, bottom, 1.0f, 1.0f}, {left, bottom + h, 0.0f, 0.0f},
            {left + w, bottom, 1.0f, 1.0f}, {left + w, bottom + h, 1.0f, 0.0f},
        };
        glBindTexture(GL_TEXTURE_2D, glyph.m_texture_id);
        glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        // The advance counts 64ths: 640 moves the pen by 10 * sx.
        x += static_cast<float>(glyph.m_advance >> 6) * sx;
    }
}
