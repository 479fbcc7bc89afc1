// The loading screen in a real window: the start-up logo alone, the background with the spinning
// icon and the tips, the five-second tip change and the session loader's hooks.
#include "engine/graphics/loading_screen.h"

#include "renderer_fixture.h"

#include "engine/platform/window.h"
#include "engine/resources/font.h"
#include "engine/resources/session_resources.h"
#include "engine/resources/texture.h"

#include <GLFW/glfw3.h>

namespace
{
class LoadingScreenTest : public RendererTest
{
protected:
    void extra_resources(const std::filesystem::path& resources) override
    {
        namespace fs = std::filesystem;
        for (const char* image : {"load_image.png", "load_icon.png", "ravelto.png"})
            fs::copy_file(repository_root / "resources" / "textures" / image, resources / "textures" / image);
        fs::create_directories(resources / "fonts");
        fs::copy_file(repository_root / "resources" / "fonts" / "Curse Casual.ttf",
                      resources / "fonts" / "Curse Casual.ttf");
        init_font_library();
    }
    void TearDown() override
    {
        if (window_open())
        {
            loading_screen_end();
            shutdown_font_library();
        }
        RendererTest::TearDown();
    }
    // A pixel of the window's back buffer, where the screen was painted.
    std::array<int, 3> window_pixel(float u, float v) const
    {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(window_state().m_window, &width, &height);
        unsigned char pixel[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(u * width), static_cast<int>(v * height), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }
};
} // namespace

TEST_F(LoadingScreenTest, TheStartUpFrameShowsTheLogoAlone)
{
    ASSERT_TRUE(loading_screen_hooks().m_frame) << "the renderer installs the screen";
    loading_screen_begin();
    EXPECT_TRUE(loading_logo().is_loaded());
    EXPECT_TRUE(loading_font().is_loaded());
    EXPECT_LT(loading_screen_state().m_tip_index, 11);
    const LoadingScreenState before = loading_screen_state();
    loading_screen_paint(true);
    // The logo's centre mark.
    const std::array<int, 3> centre = window_pixel(0.5f, 0.5f);
    EXPECT_GT(centre[0], 200);
    EXPECT_NEAR(centre[1], 120, 30);
    EXPECT_LT(centre[2], 80);
    EXPECT_EQ(loading_screen_state().m_icon_angle, before.m_icon_angle);
    EXPECT_EQ(loading_screen_state().m_tip_index, before.m_tip_index);
    EXPECT_TRUE(m_reports->texts().empty());
}

TEST_F(LoadingScreenTest, TheIconTurnsPerFrameAndTheTipChangesAfterFiveSeconds)
{
    loading_screen_begin();
    LoadingScreenState& state = loading_screen_state();
    const float angle = state.m_icon_angle;
    const int tip = state.m_tip_index;
    loading_screen_paint(false);
    loading_screen_paint(false);
    EXPECT_FLOAT_EQ(state.m_icon_angle, angle + 0.02f);
    // The background's sky, not the start-up logo.
    const std::array<int, 3> sky = window_pixel(0.5f, 0.9f);
    EXPECT_GT(sky[2], sky[0]);
    // 4.9 seconds keep the tip; 5 seconds change it and restart the count.
    state.m_tip_timer_ns = steady_now_ns() - 4'900'000'000;
    loading_screen_paint(false);
    EXPECT_EQ(state.m_tip_index, tip);
    state.m_tip_timer_ns = steady_now_ns() - 5'000'000'000;
    loading_screen_paint(false);
    EXPECT_EQ(state.m_tip_index, tip + 1);
    loading_screen_paint(false);
    EXPECT_EQ(state.m_tip_index, tip + 1);
    // After the last tip comes the first.
    state.m_tip_index = 11;
    state.m_tip_timer_ns = steady_now_ns() - 5'000'000'000;
    loading_screen_paint(false);
    EXPECT_EQ(state.m_tip_index % LoadingScreenState::tip_count, 0);
    EXPECT_TRUE(m_reports->texts().empty());
}

TEST_F(LoadingScreenTest, ShutdownRemovesTheSessionLoadersHooks)
{
    m_graphics.shutdown();
    EXPECT_FALSE(loading_screen_hooks().m_frame);
    EXPECT_FALSE(loading_screen_hooks().m_begin);
}

// Every tip, drawn with the shipped tip font from its pen position, ends before the spinning icon
// at the right: the ones too long at the usual size are drawn smaller.
TEST_F(LoadingScreenTest, EveryTipFitsBetweenItsStartAndTheIcon)
{
    if (!loading_font().is_loaded())
        load_loading_screen_font();
    const Font& font = loading_font();
    ASSERT_TRUE(font.is_loaded());
    bool shrunk = false;
    for (const char* tip : LoadingScreenState::tips)
    {
        SCOPED_TRACE(tip);
        const float scale = loading_tip_scale(font, tip, -0.8f, 0.75f);
        float end = -0.8f;
        for (const char c : std::string(tip))
            end += static_cast<float>(font.get_character(c).m_advance) / 64.0f * scale;
        EXPECT_LE(end, 0.75f + 1e-4f);
        EXPECT_LE(scale, 0.0005f);
        shrunk = shrunk || scale < 0.0005f;
    }
    EXPECT_TRUE(shrunk);
    // A short text keeps the usual size.
    EXPECT_EQ(loading_tip_scale(font, "Dash!", -0.8f, 0.75f), 0.0005f);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{});
}
