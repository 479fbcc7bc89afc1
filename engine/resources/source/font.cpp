#include "engine/resources/font.h"

#include "engine/base/report.h"
#include "engine/platform/gl_context.h"
#include "engine/resources/unavailable_load.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The one FreeType library of the process; null while it is not started.
FT_Library font_library = nullptr;

// FreeType may pad the rows of a bitmap (pitch wider than the width) or store them bottom first
// (negative pitch); OpenGL is given tightly packed rows, top first.
const unsigned char* packed_rows(const FT_Bitmap& bitmap, std::vector<unsigned char>& scratch)
{
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (bitmap.buffer == nullptr || width == 0 || rows == 0 || bitmap.pitch == width)
        return bitmap.buffer;
    const int stride = std::abs(bitmap.pitch);
    scratch.resize(static_cast<size_t>(width) * rows);
    for (int row = 0; row < rows; ++row)
    {
        const int stored = bitmap.pitch > 0 ? row : rows - 1 - row;
        std::memcpy(&scratch[static_cast<size_t>(row) * width],
                    bitmap.buffer + static_cast<ptrdiff_t>(stored) * stride, static_cast<size_t>(width));
    }
    return scratch.data();
}

// A glyph's bitmap may be at most this many times the pixel height on either side. The shipped
// fonts stay within 1.2 times; a damaged or hostile font can describe an outline of thousands of
// pixels, which FreeType spends a fraction of a second on per character and then mostly fails to
// render anyway.
constexpr long glyph_size_limit = 4;

GLuint upload_glyph(const FT_Bitmap& bitmap, std::vector<unsigned char>& scratch)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, static_cast<GLsizei>(bitmap.width),
                 static_cast<GLsizei>(bitmap.rows), 0, GL_RED, GL_UNSIGNED_BYTE,
                 packed_rows(bitmap, scratch));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}
} // namespace

void init_font_library()
{
    if (font_library != nullptr)
    {
        // A new library is started all the same; no face outlives a load, so the old one can go.
        report_error("Font library already initialized");
        FT_Done_FreeType(font_library);
    }
    if (FT_Init_FreeType(&font_library) != 0)
    {
        font_library = nullptr;
        report_error("Could not init FreeType Library");
    }
}

void shutdown_font_library()
{
    if (font_library == nullptr)
    {
        report_error("Font library not initialized");
        report_error("Could not free FreeType Library");
    }
    else if (FT_Done_FreeType(font_library) != 0)
    {
        report_error("Could not free FreeType Library");
    }
    font_library = nullptr;
}

bool Font::do_load()
{
    return load_glyphs(48);
}

bool Font::load_glyphs(int pixel_height)
{
    m_load_failed = true;
    if (!gl_context_ready_for(*this))
        return false;
    if (font_library == nullptr)
    {
        // No face can be opened without the library.
        report_error("Font library not initialized");
        report_error("Failed to load font");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(font_library, m_path.c_str(), 0, &face) != 0)
    {
        report_error("Failed to load font");
        return false;
    }
    m_load_failed = false;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_height));
    // Glyph rows are byte-packed. Every upload of the engine expects 1, so it is not restored.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    std::vector<unsigned char> scratch;
    const FT_Pos limit = glyph_size_limit * pixel_height * 64; // glyph metrics are in 1/64 pixel
    for (int code = 0; code < 128; ++code)
    {
        const char c = static_cast<char>(code);
        const FT_GlyphSlot slot = face->glyph;
        FontGlyph glyph;
        // The glyph is measured before it is rendered: one far larger than the pixel height gets an
        // empty record (no texture, no size, no advance), so it draws nothing.
        FT_Error failed = FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT);
        if (failed == 0 && (slot->metrics.width > limit || slot->metrics.height > limit))
        {
            report_warning(std::string("Glyph too large to render : ") + c);
            m_glyphs.emplace(c, glyph);
            continue;
        }
        if (failed == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP)
            failed = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
        // A glyph that fails keeps whatever the slot holds, so the character still gets a record.
        if (failed != 0)
            report_error(std::string("Failed to load Glyph : ") + c);
        glyph.m_texture_id = upload_glyph(slot->bitmap, scratch);
        glyph.m_size = {static_cast<int>(slot->bitmap.width), static_cast<int>(slot->bitmap.rows)};
        glyph.m_bearing = {slot->bitmap_left, slot->bitmap_top};
        glyph.m_advance = static_cast<int>(slot->advance.x);
        // A record left from an earlier load keeps its place; the new texture is not kept either.
        if (!m_glyphs.emplace(c, glyph).second)
        {
            const GLuint name = glyph.m_texture_id;
            glDeleteTextures(1, &name);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    FT_Done_Face(face);
    return true;
}

bool Font::do_unload()
{
    // Without a current context there is nothing to delete: the textures went with their context.
    if (gl_context_current())
        for (const auto& [c, glyph] : m_glyphs)
        {
            const GLuint name = glyph.m_texture_id;
            glDeleteTextures(1, &name);
        }
    m_glyphs.clear();
    return true;
}

FontGlyph Font::get_character(char c) const
{
    const auto found = m_glyphs.find(c);
    if (found != m_glyphs.end())
        return found->second;
    const auto byte = static_cast<unsigned char>(c);
    if (!m_load_failed && !m_reported_missing.test(byte))
    {
        m_reported_missing.set(byte);
        report_error("Did not find the font character");
    }
    return FontGlyph{};
}
