// The HUD pass: draws render_queue (sorted by layer) and then dialogue_queue over the 3D scene,
// each request as a textured sprite and/or one line of text, and runs the dialogue step that
// stops the game while pages wait. The renderer calls draw_hud once per frame after the sky box
// and before the bloom; the engine calls init_hud once after the renderer's programs exist and
// shutdown_hud at shutdown.
#pragma once

#include <cstdint>
#include <vector>

class RenderRequest;

// The pass's OpenGL objects and the time scale that the end of a dialogue returns to.
struct HudState
{
    std::uint32_t m_sprite_vertex_array = 0; // no attributes: the sprite program builds its quad
    std::uint32_t m_text_vertex_array = 0;   // attribute 0: (x, y, u, v) from the text buffer
    std::uint32_t m_text_vertex_buffer = 0;
    std::uint32_t m_sprite_program = 0; // "hud_sprite" of the renderer's shader table
    std::uint32_t m_font_program = 0;   // "hud_font"
    float m_saved_time_scale = 0.0f;
};
HudState& hud_state();

// Glyph pixels to screen units at a font size of 1.
inline constexpr float hud_text_scale = 0.001f;

// Makes the vertex arrays and the text buffer and takes the two programs from the current
// renderer's shader table (0 when there is none).
void init_hud();
// Deletes the vertex arrays and the buffer.
void shutdown_hud();
// The frame's pass: sort and draw render_queue, draw dialogue_queue, the dialogue step (or save
// the time scale when no page waits), then empty render_queue.
void draw_hud();

// The steps of draw_hud, for the callers that need one of them.
void draw_render_requests(const std::vector<RenderRequest>& requests);
// One line of text from the pen position (x, y) with the glyph scale (sx, sy); the font program
// and the text vertex array are in use.
void draw_text(const RenderRequest& request, float x, float y, float sx, float sy);
// The width of the request's text at the glyph scale sx: the sum of its glyphs' advances.
float text_width(const RenderRequest& request, float sx);
// While pages wait: stops the game, keeps the player frozen and removes one page per click.
void advance_dialogue();
