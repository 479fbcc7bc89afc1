/*
 * Paints a full-window image, a spinning icon and a line of tip text with OpenGL, and registers
 * the begin, draw and end functions as loading screen hooks. The begin function loads the textures
 * and the font if needed and makes the text buffers, each draw paints one frame and swaps it in,
 * and the end function deletes those buffers. All of them share the single LoadingScreenState, so
 * drawing text relies on begin having run and end not yet. At startup only the logo is painted,
 * without icon or tip.
 */
#include "engine/graphics/loading_screen.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/text_draw.h"
#include "engine/graphics/uniforms.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/session_resources.h"
#include "engine/resources/texture.h"
#include "engine/utils/random.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/ext/matrix_transform.hpp>

#include <memory>

const std::array<const char*, LoadingScreenState::tip_count> LoadingScreenState::tips = {
    "Use the dash to avoid enemy attacks.",         "Pots once rolled across the valley in peace.",
    "Grab coins to buy different power-ups.",       "Pots are not bothered by the cold.",
    "Pots have no feelings, nor fear for death.",   "Then the thorn fields began to spread.",
    "If the orchestra plays, just roll. A lot.",    "The accorn launcher needs accorns.",
    "With the vine, not even water will stop you.", "Somewhere a nut is still rolling downhill.",
    "Make sure you use your potions wisely.",       "Dash has no cooldown, so spam it.",
};

namespace
{
constexpr float background_grey = 40.0f / 255.0f;
constexpr std::int64_t tip_seconds = 4; // a tip stays more than this many whole seconds

// Falls back to "resources" when no manager is current, so "fonts" then gives "resources/fonts/".
std::string resource_folder(const char* kind)
{
    const ResourceManager* manager = current_resource_manager();
    return (manager ? manager->root() : std::string("resources")) + "/" + kind + "/";
}

// Made on first use, in the folders of the resource manager current then.
template <class T>
T& screen_resource(std::unique_ptr<T>& slot, const char* name, const char* kind, FileType type)
{
    if (!slot)
        slot = std::make_unique<T>(name, resource_folder(kind), type, false);
    return *slot;
}

// The tip font renders its glyphs at four times the size of the other fonts.
class LoadingScreenFont final : public Font
{
public:
    using Font::Font;
    // The advances that loading_tip_scale adds up grow with this height, so its usual scale has to
    // change along with it.
    bool do_load() override { return load_glyphs(192); }
};

// The screen quad with the texture on unit 0.
void draw_image(const Graphics& graphics, GLuint program, const glm::mat4& world, const Texture& image)
{
    // The program must already be in use: glDrawElements draws with the current program, whatever
    // is passed here.
    set_mat4(program, "world", world);
    set_int(program, "image", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image.m_texture_id);
    glBindVertexArray(graphics.m_quad_vao);
    // Six indices make two triangles; the null pointer is offset zero in the index buffer recorded
    // by the vertex array.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}
} // namespace

LoadingScreenState& loading_screen_state()
{
    static LoadingScreenState state;
    return state;
}

Texture& loading_background()
{
    static std::unique_ptr<Texture> texture;
    return screen_resource(texture, "load_image.png", "textures", FileType::png);
}

Texture& loading_icon()
{
    static std::unique_ptr<Texture> texture;
    return screen_resource(texture, "load_icon.png", "textures", FileType::png);
}

Texture& loading_logo()
{
    static std::unique_ptr<Texture> texture;
    return screen_resource(texture, "ravelto.png", "textures", FileType::png);
}

Font& loading_font()
{
    static std::unique_ptr<LoadingScreenFont> font;
    return screen_resource(font, "Curse Casual.ttf", "fonts", FileType::ttf);
}

void load_loading_screen_font()
{
    loading_font().load();
}

// Needs the vertex array from loading_screen_begin, and the caller must have the text program in
// use and blending set up.
void draw_loading_text(const std::string& text, float x, float y, float scale)
{
    const LoadingScreenState& state = loading_screen_state();
    glBindVertexArray(state.m_text_vertex_array);
    draw_text_glyphs(loading_font(), text, state.m_text_vertex_buffer, x, y, scale, scale);
}

// Shrinks a tip that is too wide and never enlarges a short one. Between -0.8 and 0.75 there is
// room for 1.55, which the usual scale fills at 3100 pixels of advance; a tip of 6200 pixels gets
// 1.55 / 6200 = 0.00025. Characters without a glyph add no width.
float loading_tip_scale(const Font& font, const std::string& text, float x, float right)
{
    constexpr float usual = 0.0005f;
    float advance = 0.0f; // pixels of the font, at its rendered height
    for (const char c : text)
    {
        const auto glyph = font.m_glyphs.find(c);
        if (glyph != font.m_glyphs.end())
            advance += static_cast<float>(glyph->second.m_advance) / 64.0f;
    }
    // The first test also keeps an empty text, or one without known glyphs, away from the division
    // by zero below.
    if (advance <= 0.0f || advance * usual <= right - x)
        return usual;
    return (right - x) / advance;
}

void loading_screen_begin()
{
    // With no depth test, later draws simply cover earlier ones, so the icon and the tip must be
    // drawn after the background.
    glDisable(GL_DEPTH_TEST);
    for (Texture* image : {&loading_background(), &loading_icon(), &loading_logo()})
    {
        if (!image->is_loaded())
            image->load();
    }
    if (!loading_font().is_loaded())
        load_loading_screen_font();
    LoadingScreenState& state = loading_screen_state();
    create_text_vertex_array(state.m_text_vertex_array, state.m_text_vertex_buffer);
    // The icon turns about the vertical axis and shows its back for half of each turn; culling
    // could make it vanish then.
    glDisable(GL_CULL_FACE);
    // Taken after the loading above, so that the time spent there does not shorten the first tip.
    state.m_tip_timer_ns = steady_now_ns();
    // Tip 11 is never the first one shown.
    state.m_tip_index = next_random() % (LoadingScreenState::tip_count - 1);
}

void loading_screen_paint(bool startup)
{
    const Graphics* graphics = current_graphics();
    GLFWwindow* window = window_state().m_window;
    if (graphics == nullptr || window == nullptr)
        return;
    LoadingScreenState& state = loading_screen_state();
    int width = 0;
    int height = 0;
    // The size in pixels, which can differ from the window size on high-density displays.
    glfwGetFramebufferSize(window, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(background_grey, background_grey, background_grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint sprite = graphics->m_shaders[static_cast<int>(ShaderId::sprite)];
    glUseProgram(sprite);
    draw_image(*graphics, sprite, glm::mat4(1.0f), startup ? loading_logo() : loading_background());
    if (startup)
        return;

    // The angle grows per painted frame, not per second: a full turn takes about 628 frames.
    state.m_icon_angle += 0.01f;
    const float aspect = get_window_aspect_ratio();
    // Applied from right to left: scale, turn, then move to the corner, so the icon spins about
    // its own centre. The aspect factor on y offsets the window's shape; at 16:9 the half-height
    // is about 0.148 against a half-width of 0.083.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.85f, -0.77f, 0.0f)) *
        glm::rotate(glm::mat4(1.0f), state.m_icon_angle, glm::vec3(0.0f, 1.0f, 0.0f)) *
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / 12.0f, aspect / 12.0f, 1.0f / 12.0f));
    draw_image(*graphics, sprite, world, loading_icon());

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLuint text = graphics->m_shaders[static_cast<int>(ShaderId::hud_font)];
    glUseProgram(text);
    set_vec3(text, "color", glm::vec3(1.0f));
    glActiveTexture(GL_TEXTURE0);
    const std::string tip =
        LoadingScreenState::tips[static_cast<size_t>(state.m_tip_index % LoadingScreenState::tip_count)];
    // The tip ends before the spinning icon, whose left edge is at 0.85 - 1/12.
    draw_loading_text(tip, -0.8f, -0.8f, loading_tip_scale(loading_font(), tip, -0.8f, 0.75f));
    const std::int64_t now = steady_now_ns();
    // The division drops the fraction: at 4.9 seconds the result is 4 and the tip stays, at 5.0 it
    // is 5 and the tip changes.
    if ((now - state.m_tip_timer_ns) / 1000000000 > tip_seconds)
    {
        // The index may run past the last tip, since the lookup above takes the remainder: 12
        // shows tip 0 again.
        state.m_tip_index += 1;
        state.m_tip_timer_ns = now;
    }
    glDisable(GL_BLEND);
}

void loading_screen_draw(bool startup)
{
    // Keeps the window answering the system while loading holds up the normal frame loop.
    glfwPollEvents();
    loading_screen_paint(startup);
    if (GLFWwindow* window = window_state().m_window)
        glfwSwapBuffers(window);
}

void loading_screen_end()
{
    // Both are switched on whatever their state was before loading_screen_begin.
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    LoadingScreenState& state = loading_screen_state();
    glDeleteVertexArrays(1, &state.m_text_vertex_array);
    glDeleteBuffers(1, &state.m_text_vertex_buffer);
    // OpenGL ignores the name 0 when deleting, so a second call deletes nothing. The textures and
    // the font stay loaded for the next loading screen.
    state.m_text_vertex_array = 0;
    state.m_text_vertex_buffer = 0;
}

void install_loading_screen()
{
    set_loading_screen_hooks({loading_screen_begin, loading_screen_draw, loading_screen_end});
}

void remove_loading_screen()
{
    set_loading_screen_hooks({});
}
