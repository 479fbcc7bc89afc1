// The texts the game shows, drawn in a real window over the shipped content: every menu, the exit
// confirmations, the HUD and each section of the credits while it holds. Each line's box is found
// from its font's glyphs as the HUD pass places them; every visible line must fit the window, no
// two may overlap, and each must stand out from what is drawn behind it by a contrast ratio of at
// least 4.5 : 1 (relative luminance as the web's accessibility guidelines define it). What is
// behind a line is the same frame drawn again without the texts; a line under a box that is drawn
// after it (the exit confirmation over its button) is covered by design, and only the box on top
// is measured.
#include "engine/application/engine_loop.h"
#include "engine/application/present.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/level_data/biome_data.h"
#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/texture.h"
#include "game/components/credits.h"
#include "game/components/menu_editor.h"
#include "game/components/world_rules.h"
#include "game/core/credits_data.h"
#include "game/core/game.h"
#include "game/gameplay/render_request.h"
#include "game/systems/buttons.h"
#include "game/systems/hud_pass.h"
#include "support/gl_driver.h"
#include "support/image_compare.h"
#include "support/read_pixels.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include "tools/content/content_writer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int window_width = 640;
constexpr int window_height = 360;

// A rectangle in the HUD's screen units (x and y from -1 to 1, y upward).
struct Box
{
    glm::vec2 low{0.0f};
    glm::vec2 high{0.0f};
    bool overlaps(const Box& other) const
    {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    }
};

// Where the glyphs of a request's text lie, as the HUD pass draws them; none for a request that
// draws no text.
std::optional<Box> text_box(const RenderRequest& request)
{
    if (request.m_text.empty() || !request.m_font || request.m_font_c.a == 0.0f)
        return std::nullopt;
    const Font& font = *request.m_font;
    const float sx = hud_text_scale * request.m_font_size.x * 0.8f;
    const float sy = hud_text_scale * request.m_font_size.y * 0.8f;
    float width = 0.0f;
    for (const char c : request.m_text)
        width += static_cast<float>(font.get_character(c).m_advance >> 6) * sx;
    float x = request.m_pos.x - width * 0.5f;
    const float baseline = request.m_pos.y + sy / -0.07f;
    std::optional<Box> box;
    for (const char c : request.m_text)
    {
        const FontGlyph glyph = font.get_character(c);
        if (glyph.m_size.x > 0 && glyph.m_size.y > 0)
        {
            const glm::vec2 low(x + static_cast<float>(glyph.m_bearing.x) * sx,
                                baseline - static_cast<float>(glyph.m_size.y - glyph.m_bearing.y) * sy);
            const glm::vec2 high = low + glm::vec2(glyph.m_size) * glm::vec2(sx, sy);
            box = box ? Box{glm::min(box->low, low), glm::max(box->high, high)} : Box{low, high};
        }
        x += static_cast<float>(glyph.m_advance >> 6) * sx;
    }
    return box;
}

// The sprite a request draws, when it draws one that can be seen.
std::optional<Box> sprite_box(const RenderRequest& request)
{
    if (!request.m_texture || !request.m_texture->is_loaded() || request.m_color.a < 0.05f ||
        request.m_sc.x <= 0.0f || request.m_sc.y <= 0.0f)
        return std::nullopt;
    return Box{request.m_pos - request.m_sc, request.m_pos + request.m_sc};
}

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double luminance(double r, double g, double b)
{
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// One frame drawn twice: as the game draws it, and with every text left out; the requests of
// the frame in the order the HUD pass draws them.
struct Capture
{
    static inline bool wanted = false;
    static inline std::vector<RenderRequest> requests;
    static inline RgbImage shown;
    static inline RgbImage behind;

    static void render()
    {
        if (!wanted)
        {
            present_frame();
            return;
        }
        wanted = false;
        std::stable_sort(render_queue.begin(), render_queue.end(),
                         [](const RenderRequest& a, const RenderRequest& b)
                         { return a.m_layer < b.m_layer; });
        requests = render_queue;
        requests.insert(requests.end(), dialogue_queue.begin(), dialogue_queue.end());
        const std::vector<RenderRequest> dialogue = dialogue_queue;
        present_frame();
        shown = read_window();
        render_queue = std::vector<RenderRequest>(
            requests.begin(),
            requests.begin() + static_cast<std::ptrdiff_t>(requests.size() - dialogue.size()));
        for (RenderRequest& request : render_queue)
            request.m_font_c.a = 0.0f;
        for (RenderRequest& request : dialogue_queue)
            request.m_font_c.a = 0.0f;
        present_frame();
        behind = read_window();
        dialogue_queue = dialogue;
    }
    static void end() { update_frame_clock(frame_start_time + 16'666'667); }
};

// The contrast of a line with what is behind it: its colour against the luminance behind each
// pixel its glyphs cover at least half (the pixel moved at least half-way from what was behind it
// towards the text's colour), taken at the 5th percentile, so that a few pixels of an edge drawn
// behind do not decide. A line whose glyphs change no pixel is measured against its whole box.
double line_contrast(const RenderRequest& request, const Box& box)
{
    const RgbImage& shown = Capture::shown;
    const RgbImage& behind = Capture::behind;
    const int x0 = std::max(0, static_cast<int>(std::floor((box.low.x + 1.0f) * 0.5f * shown.m_width)));
    const int x1 =
        std::min(shown.m_width, static_cast<int>(std::ceil((box.high.x + 1.0f) * 0.5f * shown.m_width)));
    const int y0 = std::max(0, static_cast<int>(std::floor((1.0f - box.high.y) * 0.5f * shown.m_height)));
    const int y1 =
        std::min(shown.m_height, static_cast<int>(std::ceil((1.0f - box.low.y) * 0.5f * shown.m_height)));
    const double text[3] = {request.m_font_c.r, request.m_font_c.g, request.m_font_c.b};
    const double text_luminance = luminance(text[0], text[1], text[2]);
    std::vector<double> covered;
    std::vector<double> all;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * shown.m_width + x) * 3;
            double moved = 0.0;
            double span = 0.0;
            double back[3];
            for (int c = 0; c < 3; ++c)
            {
                back[c] = behind.m_pixels[at + c] / 255.0;
                moved += std::abs(shown.m_pixels[at + c] / 255.0 - back[c]);
                span += std::abs(text[c] - back[c]);
            }
            const double ratio = contrast(text_luminance, luminance(back[0], back[1], back[2]));
            all.push_back(ratio);
            if (span > 0.05 && moved >= 0.5 * span)
                covered.push_back(ratio);
        }
    std::vector<double>& measured = covered.empty() ? all : covered;
    if (measured.empty())
        return 1.0;
    std::sort(measured.begin(), measured.end());
    return measured[measured.size() / 20];
}

class ScreenText : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        m_previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(source_root);
        load_master_biome_json();
        m_steps = frame_steps();
        EngineStartOptions options;
        options.m_window_width = window_width;
        options.m_window_height = window_height;
        options.m_plain_window = true;
        options.m_imgui_layout_file = false;
        options.m_random_seed = 20261228u;
        options.m_audio = EngineAudio::silent;
        options.m_render_size = glm::vec2(window_width, window_height);
        options.m_splash = false;
        const bool started = engine_start(engine_state(), options);
        m_started = window_open();
        ASSERT_TRUE(started);
        keep_gl_driver_loaded();
        frame_steps().render = Capture::render;
        frame_steps().end = Capture::end;
    }
    void TearDown() override
    {
        if (!m_started)
            return;
        engine_shutdown();
        set_current_resource_manager(nullptr);
        frame_steps() = m_steps;
        std::filesystem::current_path(m_previous_folder);
    }

    // The top of one pass of the engine's run loop: the pending session or level, the level
    // generation data, the level's start, in the window's size.
    void begin_pass()
    {
        EngineState& engine = engine_state();
        if (engine.m_run_state == run_state_load_session)
            load_session(engine);
        if (engine.m_run_state == run_state_change_level)
            change_level();
        reload_level_generation_data(engine.m_level_generation);
        start_level();
        Graphics& graphics = engine.m_graphics;
        const glm::vec2 size(static_cast<float>(window_width), static_cast<float>(window_height));
        if (graphics.m_render_size != size)
        {
            graphics.m_render_size = size;
            graphics.recreate_render_targets();
        }
        engine.m_run_state = run_state_running;
    }
    // Frames of the run loop; a frame that leaves the level ends the pass and begins the next.
    void frames(int count)
    {
        EngineState& engine = engine_state();
        for (int i = 0; i < count && !HasFatalFailure(); ++i)
        {
            run_frame();
            if (engine.m_run_state == run_state_running)
                continue;
            ASSERT_NE(engine.m_run_state, run_state_quit);
            if (engine.m_current_scene != nullptr)
                engine.m_current_scene->end();
            end_level_pass();
            begin_pass();
        }
    }
    // The session opened as the run loop opens it, played until its level of that name is the
    // current one (and a second more, for the fade-in of a level that has one).
    void open_session(const char* name, const char* level)
    {
        EngineState& engine = engine_state();
        const ResourceHandler<SessionDataResource> session =
            engine.m_resources.get<SessionDataResource>(name);
        ASSERT_TRUE(session) << name;
        request_session(engine, session);
        if (engine.m_current_scene != nullptr)
            engine.m_current_scene->end();
        end_level_pass();
        begin_pass();
        for (int i = 0; i < 600 && engine.get_current_level_name() != level && !HasFatalFailure(); ++i)
            frames(1);
        ASSERT_EQ(engine.get_current_level_name(), level);
        frames(60);
    }
    static Scene& scene() { return *engine_state().m_current_scene; }

    // Only the menu of that name is open (none for an empty name).
    static void show_only(const std::string& name)
    {
        for (const auto& [id, object] : scene().m_object_manager->objects())
            if (MenuEditor* menu = object->get_component<MenuEditor>())
                menu->m_menu.m_draw = object->m_name == name;
    }
    static Menu* menu_named(const std::string& name)
    {
        Object* object = scene().m_object_manager->find_by_name(name);
        MenuEditor* editor = object != nullptr ? object->get_component<MenuEditor>() : nullptr;
        return editor != nullptr ? &editor->m_menu : nullptr;
    }

    // The frame drawn next, with its lines checked.
    void check_screen(const std::string& screen)
    {
        SCOPED_TRACE(screen);
        Capture::wanted = true;
        frames(1);
        ASSERT_GT(Capture::shown.m_width, 0);
        struct Line
        {
            const RenderRequest* request;
            Box box;
        };
        std::vector<Line> lines;
        for (std::size_t i = 0; i < Capture::requests.size(); ++i)
        {
            const std::optional<Box> box = text_box(Capture::requests[i]);
            if (!box)
                continue;
            bool covered = false;
            for (std::size_t j = i + 1; j < Capture::requests.size() && !covered; ++j)
                if (const std::optional<Box> sprite = sprite_box(Capture::requests[j]))
                    covered = sprite->overlaps(*box);
            if (!covered)
                lines.push_back({&Capture::requests[i], *box});
        }
        EXPECT_FALSE(lines.empty()) << "no text on the screen";
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const Line& line = lines[i];
            const std::string& text = line.request->m_text;
            EXPECT_TRUE(line.box.low.x >= -1.0f && line.box.low.y >= -1.0f && line.box.high.x <= 1.0f &&
                        line.box.high.y <= 1.0f)
                << "\"" << text << "\" runs out of the window: from (" << line.box.low.x << ", "
                << line.box.low.y << ") to (" << line.box.high.x << ", " << line.box.high.y << ")";
            for (std::size_t j = i + 1; j < lines.size(); ++j)
                EXPECT_FALSE(line.box.overlaps(lines[j].box))
                    << "\"" << text << "\" overlaps \"" << lines[j].request->m_text << "\"";
            const double ratio = line_contrast(*line.request, line.box);
            EXPECT_GE(ratio, 4.5) << "\"" << text << "\" stands out from what is behind it by " << ratio
                                  << " : 1 only";
        }
        if (const char* folder = std::getenv("ZELK_SCREEN_TEXT_SHOTS"))
            write_png(std::filesystem::path(folder) / (screen + ".png"), Capture::shown);
        EXPECT_EQ(m_capture.texts(), std::vector<std::string>{});
        m_capture.clear();
    }

    // The exit confirmation of the open menu's Exit button.
    void open_exit_confirmation(const std::string& name)
    {
        Menu* menu = menu_named(name);
        ASSERT_NE(menu, nullptr) << name;
        for (Button* button : menu->m_buttons)
            if (auto* exit = dynamic_cast<ButtonLogic::Exit*>(button))
            {
                exit->m_owner = menu;
                exit->on_click();
                frames(3);
                return;
            }
        ADD_FAILURE() << name << " has no Exit button";
    }

    ReportCapture m_capture;
    bool m_started = false;
    std::filesystem::path m_previous_folder;
    FrameSteps m_steps;
};
} // namespace

TEST_F(ScreenText, EveryMenuTheHudAndTheCreditsShowLinesThatFitApartAndStandOutFromWhatIsBehind)
{
    // The start screen and the menus it opens.
    open_session(start_session_name, start_level_name);
    for (const char* menu : {"startmenu", "optionsmenu", "volumemenu"})
    {
        show_only(menu);
        frames(3);
        check_screen(menu);
    }
    show_only("startmenu");
    frames(3);
    open_exit_confirmation("startmenu");
    check_screen("start menu's exit confirmation");

    // In play: the HUD with every counter shown, the pause menu and the menus it opens.
    open_session(play_session_name, play_level_name);
    Game& game = game_record();
    game.m_thorn_enabled = true;
    game.m_tokens = 12;
    game.m_potions = 3;
    game.m_ammo = 7;
    show_only("");
    frames(120);
    check_screen("HUD");
    for (const char* menu : {"pausemenu", "optionsmenu", "volumemenu"})
    {
        show_only(menu);
        frames(3);
        check_screen(std::string("play's ") + menu);
    }
    show_only("pausemenu");
    frames(3);
    open_exit_confirmation("pausemenu");
    check_screen("pause menu's exit confirmation");

    // The hub's own menus: the level select and the upgrade shop.
    open_session(hub_session_name, hub_level_name);
    for (const char* menu : {"levelmenu", "upgrademenu"})
    {
        show_only(menu);
        frames(3);
        check_screen(menu);
    }

    // The boss's level: the HUD under the boss's life bar.
    open_session(boss_session_name, boss_level_name);
    show_only("");
    frames(30);
    check_screen("boss HUD");

    // The credits: each section once it holds in its column.
    open_session(credits_session_name, credits_level_name);
    Object* roll = scene().m_object_manager->find_by_name("credits");
    ASSERT_NE(roll, nullptr);
    Credits& credits = *roll->get_component<Credits>();
    const int sections = static_cast<int>(credit_source.size());
    for (int section = 0; section < sections; ++section)
    {
        credits.current_group = section == 0 ? sections - 1 : section - 1;
        credits.m_phase = 0;
        credits.m_progress = 0.0f;
        credits.m_timer = 0.0f;
        for (int i = 0; i < 120 && credits.m_phase != 1; ++i)
            frames(1);
        ASSERT_EQ(credits.m_phase, 1) << "section " << section << " did not come to hold";
        ASSERT_EQ(credits.current_group, section);
        check_screen("credits section " + std::to_string(section + 1));
    }
}
