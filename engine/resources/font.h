// Font resource: a ttf or otf file rendered once with FreeType into one small OpenGL texture per
// character code 0 to 127, from which the HUD and the menus draw text glyph by glyph.
#pragma once

#include "engine/resources/resource.h"

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>

// Starts FreeType; the engine calls it once at start-up, before any font loads. Started twice,
// it reports the error "Font library already initialized", ends the old library and starts a new
// one all the same; a failure reports "Could not init FreeType Library".
void init_font_library();
// Ends FreeType at the engine's shutdown. Not started, it reports "Font library not initialized"
// (and then "Could not free FreeType Library"); the library is not started afterwards either way.
void shutdown_font_library();

// One character's rendered glyph.
struct FontGlyph
{
    uint32_t m_texture_id = 0;  // OpenGL texture: one 8-bit red channel, rows top first
    glm::ivec2 m_size{0, 0};    // bitmap width and number of rows, in pixels
    glm::ivec2 m_bearing{0, 0}; // pen position to the bitmap's left edge; baseline up to its top row
    int m_advance = 0;          // horizontal pen advance in 1/64 pixel
};

// Loading needs the window's OpenGL context to be current (main thread only).
class Font : public Resource
{
public:
    using Resource::Resource;

    // Renders the codes 0 to 127 at a pixel height of 48, one texture each (filtered linearly,
    // clamped at the edges). Sets OpenGL's unpack alignment to 1 and leaves it so, since glyph rows
    // are byte-packed. A glyph that FreeType cannot render reports "Failed to load Glyph : " and
    // the character and still gets a record. A glyph more than 4 times the pixel height wide or
    // tall is not rendered: it warns "Glyph too large to render : " and the character and gets an
    // empty record (no texture, zero size, bearing and advance). A file that cannot be opened reports "Failed
    // to load font" and fails, as does a load while FreeType is not started ("Font library not initialized"
    // first) or while no context is current (a warning).
    bool do_load() override;
    // Deletes every glyph's texture and forgets the glyphs; a later load renders them anew.
    bool do_unload() override;

    // The same steps as do_load at any pixel height (the loading screen's font is larger).
    bool load_glyphs(int pixel_height);

    // The record of a character. A character without one gives an empty glyph: no texture, zero
    // size and zero advance, so it draws nothing and does not move the pen. A font whose last load
    // failed has said so at the load and says nothing more here; otherwise a character without a
    // record (any byte outside 0 to 127, or a font never loaded) reports "Did not find the font
    // character" once for this font and character, not at every lookup (text is measured and
    // drawn every frame).
    FontGlyph get_character(char c) const;

    // char is signed, so bytes above 127 would be negative keys.
    std::map<char, FontGlyph> m_glyphs;

private:
    // Set by a load that failed, cleared by one that worked.
    bool m_load_failed = false;
    // The characters already reported missing, by byte value.
    mutable std::bitset<256> m_reported_missing;
};
