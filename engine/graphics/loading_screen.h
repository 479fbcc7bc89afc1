// The loading screen shown while a session's resources load: a full-screen background, a small
// spinning icon in the lower right corner and one line of gameplay tips, or at the first session
// load after start-up only a full-screen logo. One frame is drawn per resource the session's list
// mentions (the session loader calls it through its loading-screen hooks), so the screen moves as
// fast as the resources load; the tip changes at the first frame drawn five or more seconds after
// the last change.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class Font;
class Texture;

// The screen's own images and font (not entries of the resource manager, never unloaded) and its
// tip and icon state.
struct LoadingScreenState
{
    static constexpr int tip_count = 12;
    static const std::array<const char*, tip_count> tips;

    int m_tip_index = 0;
    std::int64_t m_tip_timer_ns = 0; // steady-clock time of the last tip change
    float m_icon_angle = 0.0f;       // radians; grows by 0.01 per drawn frame over the whole run
    std::uint32_t m_text_vertex_array = 0;
    std::uint32_t m_text_vertex_buffer = 0;
};
LoadingScreenState& loading_screen_state();
// "load_image.png", "load_icon.png" and "ravelto.png" in the textures folder and
// "Curse Casual.ttf" in the fonts folder of the current resource manager's root.
Texture& loading_background();
Texture& loading_icon();
Texture& loading_logo();
Font& loading_font();

// Loads the tip font at a pixel height of 192 and marks it loaded.
void load_loading_screen_font();
// Draws text with the tip font from the pen position (x, y) in normalised device coordinates,
// glyph by glyph through the screen's text vertex array; the caller has made the "hud_font"
// program current and set its colour.
void draw_loading_text(const std::string& text, float x, float y, float scale);
// The scale a tip is drawn at from x: the usual 0.0005, or less when the font's glyphs would run
// past right (the spinning icon's left edge), so that every tip fits the screen.
float loading_tip_scale(const Font& font, const std::string& text, float x, float right);

// Depth test off, the images and the font loaded when they are not, the text vertex array and
// buffer made, culling off, the tip timer restarted and a first tip drawn from tips 0 to 10.
void loading_screen_begin();
// Draws one frame into the default framebuffer (startup: the logo alone) without presenting it.
// Needs the initialised renderer; does nothing without it.
void loading_screen_paint(bool startup);
// Window events, loading_screen_paint, then the buffer swap.
void loading_screen_draw(bool startup);
// Culling and depth test on again, the text vertex array and buffer deleted.
void loading_screen_end();

// Installs the three steps as the session loader's loading-screen hooks (the renderer does so at
// start-up), or removes them.
void install_loading_screen();
void remove_loading_screen();
