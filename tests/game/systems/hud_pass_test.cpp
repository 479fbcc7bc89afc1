// The HUD pass in a real 16 x 16 window: layer order, equal layers in queue order, the empty
// queue, invisible sprites, and one dialogue box per list.
#include "engine/graphics/renderer_fixture.h"

#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "game/gameplay/render_request.h"
#include "game/systems/hud_pass.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <vector>

namespace
{
class HudPassTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        init_hud();
    }
    void extra_resources(const std::filesystem::path& resources) override
    {
        std::filesystem::create_directories(resources / "fonts");
        std::filesystem::copy_file(repository_root / "resources" / "fonts" / "Curse Casual.ttf",
                                   resources / "fonts" / "Curse Casual.ttf");
        init_font_library();
    }
    void TearDown() override
    {
        render_queue.clear();
        dialogue_queue.clear();
        if (window_open())
        {
            shutdown_hud();
            shutdown_font_library();
        }
        RendererTest::TearDown();
    }
    // A white sprite of that colour over the box centre ± half.
    RenderRequest sprite(glm::vec2 centre, glm::vec2 half, const Color& color, int layer = 0)
    {
        RenderRequest request;
        request.m_pos = centre;
        request.m_sc = half;
        request.m_color = color;
        request.m_texture = m_manager.get<Texture>("white.png");
        request.m_layer = layer;
        return request;
    }
    // The pass over a black window; the pixel at (x, y) afterwards.
    void draw()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 16, 16);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_hud();
    }
    std::array<int, 3> pixel(int x, int y) const
    {
        unsigned char value[4] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value);
        return {value[0], value[1], value[2]};
    }
};

const Color red{1.0f, 0.0f, 0.0f, 1.0f};
const Color green{0.0f, 1.0f, 0.0f, 1.0f};
const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
const std::array<int, 3> black{0, 0, 0};
} // namespace

TEST_F(HudPassTest, HigherLayersCoverLowerOnesAndEqualLayersKeepTheirOrder)
{
    ASSERT_NE(hud_state().m_sprite_program, 0u);
    render_queue.push_back(sprite({0.0f, 0.0f}, {1.0f, 1.0f}, red, 1));
    render_queue.push_back(sprite({0.0f, 0.0f}, {1.0f, 1.0f}, green, 0));
    // Left half: two equal layers, the later one on top.
    render_queue.push_back(sprite({-0.5f, 0.0f}, {0.5f, 1.0f}, blue, 2));
    render_queue.push_back(sprite({-0.5f, 0.0f}, {0.5f, 1.0f}, green, 2));
    draw();
    EXPECT_EQ(pixel(12, 8), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(3, 8), (std::array<int, 3>{0, 255, 0}));
    EXPECT_TRUE(render_queue.empty());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(HudPassTest, EmptyAndInvisibleRequestsDrawNothing)
{
    draw();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(pixel(8, 8), black);
    RenderRequest text_off = sprite({0.0f, 0.0f}, {0.0f, 0.0f}, red);
    text_off.m_text = "AB";
    text_off.m_font_c.a = 0.0f;
    render_queue.push_back(text_off);
    RenderRequest untextured = sprite({0.0f, 0.0f}, {1.0f, 1.0f}, red);
    untextured.m_texture.clear();
    render_queue.push_back(untextured);
    draw();
    EXPECT_EQ(pixel(8, 8), black);
    EXPECT_TRUE(reports_besides_missing().empty());
}

// A line of text without a box of its own, drawn after a boxed request, blends its glyphs just as
// the same line with a box does: the glyph quads do not cover the sprite under them.
TEST_F(HudPassTest, TextWithoutABoxBlendsLikeBoxedText)
{
    const auto frame = [&](bool boxed)
    {
        RenderRequest text = sprite({0.0f, 0.0f}, {0.0f, 0.0f}, red);
        text.m_text = "A";
        text.m_font = m_manager.get<Font>("Curse Casual.ttf");
        text.m_font_c = green;
        text.m_font_size = glm::vec2(12.0f, 12.0f);
        if (!boxed)
            text.m_texture.clear();
        render_queue = {sprite({0.0f, 0.0f}, {1.0f, 1.0f}, blue), text};
        draw();
        std::vector<std::array<int, 3>> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    };
    const std::vector<std::array<int, 3>> boxed = frame(true);
    // The glyph shows over part of the blue, not all of it.
    EXPECT_NE(std::count(boxed.begin(), boxed.end(), std::array<int, 3>{0, 0, 255}), 0);
    EXPECT_NE(std::count(boxed.begin(), boxed.end(), std::array<int, 3>{0, 0, 255}), 256);
    EXPECT_EQ(frame(false), boxed);
}

TEST_F(HudPassTest, OnlyTheFirstDialogueBoxOfAListIsDrawn)
{
    RenderRequest first = sprite({-0.5f, 0.5f}, {0.5f, 0.5f}, red);
    RenderRequest second = sprite({0.5f, 0.5f}, {0.5f, 0.5f}, green);
    RenderRequest plain = sprite({0.0f, -0.5f}, {1.0f, 0.5f}, blue);
    for (RenderRequest* page : {&first, &second})
    {
        page->m_is_dialogue = true;
        page->m_text = "A";
        page->m_font = m_manager.get<Font>("Curse Casual.ttf");
    }
    dialogue_queue = {first, second, plain};
    draw();
    EXPECT_EQ(pixel(4, 12), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(12, 12), black);
    EXPECT_EQ(pixel(4, 4), (std::array<int, 3>{0, 0, 255}));
    // No player in the scene: the pages stay.
    EXPECT_EQ(dialogue_queue.size(), 3u);
}
