/*
 * Draws the queued sprites and text over the scene and steps through dialogue pages. Each draw_hud
 * call sorts the render queue by layer, draws it, then draws the dialogue queue on top. While
 * dialogue is queued and there is a player, the game is held still until a click or button press
 * removes a page; otherwise the running time scale is remembered for later. The GL objects and
 * that time scale live in one shared HudState, which init_hud must fill, with a GL context
 * current, before drawing.
 */
#include "game/systems/hud_pass.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/text_draw.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/texture.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>

HudState& hud_state()
{
    static HudState state;
    return state;
}

void init_hud()
{
    HudState& state = hud_state();
    glGenVertexArrays(1, &state.m_sprite_vertex_array);
    create_text_vertex_array(state.m_text_vertex_array, state.m_text_vertex_buffer);
    const Graphics* graphics = current_graphics();
    // The programs are borrowed from Graphics' shader table, which is why shutdown_hud deletes
    // only the vertex arrays and the buffer. Without a Graphics both ids are 0.
    state.m_sprite_program = graphics ? graphics->m_shaders[static_cast<int>(ShaderId::hud_sprite)] : 0;
    state.m_font_program = graphics ? graphics->m_shaders[static_cast<int>(ShaderId::hud_font)] : 0;
}

void shutdown_hud()
{
    HudState& state = hud_state();
    glDeleteVertexArrays(1, &state.m_sprite_vertex_array);
    glDeleteVertexArrays(1, &state.m_text_vertex_array);
    glDeleteBuffers(1, &state.m_text_vertex_buffer);
    state.m_sprite_vertex_array = 0;
    state.m_text_vertex_array = 0;
    state.m_text_vertex_buffer = 0;
}

namespace
{
void draw_sprite(const HudState& state, const RenderRequest& request)
{
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(state.m_sprite_program);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(state.m_sprite_vertex_array);
    // The rotation is used as stored, without normalisation, so all zeros draws unrotated.
    const glm::mat4 rotation = glm::mat4_cast(request.m_rot);
    // Applied from right to left: scale, rotate, then move. Unrotated, the point (1, 0) with scale
    // (10, 2) and position (100, 50) lands on (110, 50).
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(request.m_pos, 0.0f)) * rotation *
                            glm::scale(glm::mat4(1.0f), glm::vec3(request.m_sc, 1.0f));
    glUniformMatrix4fv(0, 1, GL_FALSE, glm::value_ptr(model));
    glBindTexture(GL_TEXTURE_2D, request.m_texture->m_texture_id);
    const Color& c = request.m_color;
    glUniform4f(glGetUniformLocation(state.m_sprite_program, "color"), c.r, c.g, c.b, c.a);
    // init_hud sets no attributes on this vertex array, so the six corners of the two triangles
    // have to come from the vertex shader.
    glDrawArrays(GL_TRIANGLES, 0, 6);
}
} // namespace

float text_width(const RenderRequest& request, float sx)
{
    float width = 0.0f;
    // The shift divides the advance by 64 and drops the remainder: 700 gives 10, which at sx 0.5
    // adds 5 to the width.
    for (const char c : request.m_text)
        width += static_cast<float>(request.m_font->get_character(c).m_advance >> 6) * sx;
    return width;
}

// Expects the font program, the text vertex array and blending to be set already, as
// draw_render_requests does.
void draw_text(const RenderRequest& request, float x, float y, float sx, float sy)
{
    draw_text_glyphs(*request.m_font, request.m_text, hud_state().m_text_vertex_buffer, x, y, sx, sy);
}

void draw_render_requests(const std::vector<RenderRequest>& requests)
{
    const HudState& state = hud_state();
    bool dialogue_drawn = false;
    for (const RenderRequest& request : requests)
    {
        if (request.m_texture && request.m_texture->is_loaded())
        {
            // One dialogue box per list: later pages wait their turn.
            if (request.m_is_dialogue && dialogue_drawn)
                continue;
            draw_sprite(state, request);
        }
        // Alpha works only as a switch for the text: 0 skips it, and other values draw alike
        // because just r, g and b reach the shader.
        if (request.m_font_c.a == 0.0f)
            continue;
        if (!request.m_text.empty())
        {
            glUseProgram(state.m_font_program);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(state.m_text_vertex_array);
        }
        // A request without a box has not enabled blending for its own sprite; its glyphs blend
        // all the same, or each glyph's whole quad would cover what lies under it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (!request.m_text.empty() && request.m_font)
        {
            const float sx = hud_text_scale * request.m_font_size.x * 0.8f;
            const float sy = hud_text_scale * request.m_font_size.y * 0.8f;
            const Color& c = request.m_font_c;
            glUniform3f(glGetUniformLocation(state.m_font_program, "color"), c.r, c.g, c.b);
            const float width = text_width(request, sx);
            // Centres the line on m_pos.x: a width of 40 at x 100 starts at 80. The width must be
            // measured with the same sx that draws it.
            draw_text(request, request.m_pos.x - width * 0.5f, request.m_pos.y + sy / -0.07f, sx, sy);
            if (request.m_is_dialogue)
                dialogue_drawn = true;
        }
        glDisable(GL_BLEND);
    }
    glEnable(GL_DEPTH_TEST);
}

void advance_dialogue()
{
    Player* player = ui_current_player();
    if (player == nullptr)
        return;
    TimeAndInput& input = time_and_input();
    input.m_time_scale = 0.0f;
    freeze_player(*player);
    if (!mouse_clicked() && !pad_just_pressed(pad_a))
        return;
    // Removes the first dialogue page, or the front entry if none is marked. The queue must not be
    // empty here, which draw_hud checks before calling.
    auto page = std::find_if(dialogue_queue.begin(), dialogue_queue.end(),
                             [](const RenderRequest& request) { return request.m_is_dialogue; });
    dialogue_queue.erase(page != dialogue_queue.end() ? page : dialogue_queue.begin());
    if (dialogue_queue.empty())
    {
        release_player(*player);
        input.m_time_scale = hud_state().m_saved_time_scale;
    }
}

void draw_hud()
{
    // Equal layers keep the order in which they were queued.
    std::stable_sort(render_queue.begin(), render_queue.end(),
                     [](const RenderRequest& a, const RenderRequest& b) { return a.m_layer < b.m_layer; });
    draw_render_requests(render_queue);
    draw_render_requests(dialogue_queue);
    // Runs after drawing, so a page is drawn before a click can remove it. The scale is saved only
    // while no dialogue is queued; otherwise the 0 set by advance_dialogue would replace the value
    // to return to.
    if (!dialogue_queue.empty())
        advance_dialogue();
    else
        hud_state().m_saved_time_scale = time_and_input().m_time_scale;
    render_queue.clear();
}
