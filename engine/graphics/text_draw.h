// Text drawn glyph by glyph as textured quads: each glyph is one quad of six (x, y, u, v)
// vertices uploaded to a vertex buffer and drawn with the glyph's texture. The loading screen
// and the HUD both draw their text this way, each with its own vertex array and buffer.
#pragma once

#include <cstdint>
#include <string>

class Font;

// Makes a vertex array whose attribute 0 reads vec4s from a new buffer.
void create_text_vertex_array(std::uint32_t& vertex_array, std::uint32_t& vertex_buffer);

// Draws text from the pen position (x, y), glyphs scaled by (sx, sy), through vertex_buffer. The
// caller has bound the buffer's vertex array and made the text program current.
void draw_text_glyphs(const Font& font, const std::string& text, std::uint32_t vertex_buffer, float x,
                      float y, float sx, float sy);
