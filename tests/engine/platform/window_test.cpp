// The real window under the test display (Xvfb in CI): context version, a cleared and swapped
// frame read back, the close request and the start-up failure without a display.
#include "engine/application/engine_loop.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "support/gl_driver.h"
#include "support/report_capture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <imgui.h>

namespace
{
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        create_window(64, 64);
        ASSERT_TRUE(window_open());
        // Tests run side by side in one folder: none reads or writes an imgui.ini there.
        ImGui::GetIO().IniFilename = nullptr;
        keep_gl_driver_loaded();
        time_and_input().m_io = &ImGui::GetIO();
        time_and_input().m_window = window_state().m_window;
    }
    void TearDown() override { destroy_window(); }
};
} // namespace

TEST_F(WindowTest, ContextIsCoreProfile44OrAbove)
{
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 44);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_FALSE(window_state().m_fullscreen);
    EXPECT_GT(get_window_aspect_ratio(), 0.0f);
}

TEST_F(WindowTest, FrameClearsAndSwaps)
{
    engine_state().m_run_state = run_state_running;
    // Paint the back buffer red, then let a frame clear it: the frame's clear must win.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    run_frame();
    glReadBuffer(GL_FRONT);
    unsigned char pixel[4] = {1, 1, 1, 1};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(real_delta_time, 0.0f);
}

TEST_F(WindowTest, CloseRequestQuitsAfterTheFrame)
{
    engine_state().m_run_state = run_state_running;
    glfwSetWindowShouldClose(window_state().m_window, GLFW_TRUE);
    engine_run();
    EXPECT_EQ(engine_state().m_run_state, run_state_quit);
}

TEST(WindowStartUp, NoDisplayReportsAndRunsNothing)
{
    ReportCapture capture;
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    engine_init();
    EXPECT_TRUE(engine_state().m_start_failed);
    EXPECT_EQ(engine_state().m_run_state, run_state_quit);
    EXPECT_FALSE(window_open());
    ASSERT_FALSE(capture.texts().empty());
    EXPECT_EQ(capture.texts().back(), "error: Glfw could not be initialized");
    engine_run();      // no pass runs
    engine_shutdown(); // nothing to release
}
