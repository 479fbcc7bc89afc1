// The rendered frame of a fixed scene: the first level of the play session, seen by its play
// camera in a 320 x 180 window with 320 x 180 targets, after half a second of play and two frames of 1/60 s
// with the random generator seeded, so the SSAO kernel and noise and the particles are the same on every run.
// The committed image is what the renderer drew, with the whole 64-sample SSAO kernel, before its
// passes were made cheaper; every later renderer must draw the same with that kernel (99.9% of the
// pixels within 2/255 per channel), and with the session's own kernel stay within the bound the
// session's kernel size was chosen by (99.5% of the pixels within 8/255).
//
// To draw the image again, run
//   zelk_tests --gtest_also_run_disabled_tests
//   --gtest_filter='ReferenceFrameTest.DISABLED_WriteTheReferenceFrame'
#include "engine/application/engine_loop.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/core/engine.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/window.h"
#include "game/core/game.h"
#include "support/gl_driver.h"
#include "support/image_compare.h"
#include "support/read_pixels.h"
#include "support/source_root.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;
const std::string reference_path = (repository / "tests/engine/graphics/data/tutorial_01_frame.png").string();
constexpr int frame_width = 320;
constexpr int frame_height = 180;

class ReferenceFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        m_previous = current_resource_manager();
        m_previous_scene = engine_state().m_current_scene;
        EngineStartOptions options;
        options.m_window_width = frame_width;
        options.m_window_height = frame_height;
        options.m_imgui_layout_file = false;
        options.m_random_seed = 21;
        options.m_audio = EngineAudio::none; // m_audio's
        options.m_render_size = glm::vec2(frame_width, frame_height);
        options.m_editor_and_hud = false;
        options.m_session = "Level_T.session_data";
        const bool started = engine_start(m_engine, options);
        if (window_open())
            keep_gl_driver_loaded();
        ASSERT_TRUE(started);
    }
    void TearDown() override
    {
        if (!window_open())
            return;
        editor().m_mode = editor_mode_editing;
        engine_state().m_current_scene = m_previous_scene;
        delete_all_scenes(m_engine);
        m_engine.m_graphics.shutdown();
        set_current_resource_manager(m_previous);
        destroy_window();
    }

    // Half a second of play (the camera follows the player into place), two drawn frames with
    // the given SSAO kernel size (0: the session's), then the final composite as the window shows
    // it.
    RgbImage render_reference_frame(std::int32_t kernel = ssao_sample_count)
    {
        if (kernel > 0)
            m_engine.m_graphics.m_ssao_kernel_size = kernel;
        m_engine.m_graphics.build_ssao_kernel_program();
        Scene& scene = *m_engine.m_current_scene;
        for (int frame = 0; frame < 30; ++frame)
        {
            scene.m_object_manager->update();
            game_record().update();
            scene.m_object_manager->flush_events();
            m_engine.m_physics.step(scene);
            scene.m_dispatcher->flush();
            scene.m_object_manager->destroy_pending();
        }
        for (int frame = 0; frame < 2; ++frame)
        {
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(frame_width, frame_height);
            io.DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            m_engine.m_graphics.render(*m_engine.m_current_scene);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_engine.m_graphics.m_framebuffers[framebuffer_bright].m_fbo);
        const RgbImage image = read_rgb_pixels(frame_width, frame_height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

    // The G-buffer's depths, row by row from the bottom.
    std::vector<float> read_gbuffer_depth()
    {
        std::vector<float> depth(static_cast<size_t>(frame_width * frame_height));
        glBindFramebuffer(GL_FRAMEBUFFER, m_engine.m_graphics.m_framebuffers[framebuffer_gbuffer].m_fbo);
        glReadPixels(0, 0, frame_width, frame_height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return depth;
    }

    SilentAudio m_audio;
    EngineState m_engine{(repository / "resources").string()};
    ResourceManager* m_previous = nullptr;
    Scene* m_previous_scene = nullptr;
};
} // namespace

TEST_F(ReferenceFrameTest, DISABLED_WriteTheReferenceFrame)
{
    ASSERT_TRUE(write_png(reference_path, render_reference_frame()));
}

TEST_F(ReferenceFrameTest, TheFirstLevelLooksAsItsReferenceFrame)
{
    const RgbImage reference = read_png(reference_path);
    ASSERT_EQ(reference.m_width, frame_width) << reference_path;
    const RgbImage frame = render_reference_frame();
    EXPECT_GE(share_of_matching_pixels(frame, reference, 2), 0.999);
}

TEST_F(ReferenceFrameTest, TheFirstLevelWithItsSessionsKernelStaysWithinTheBoundOfItsReferenceFrame)
{
    const RgbImage reference = read_png(reference_path);
    ASSERT_EQ(reference.m_width, frame_width) << reference_path;
    const RgbImage frame = render_reference_frame(0);
    EXPECT_GE(share_of_matching_pixels(frame, reference, 8), 0.995)
        << "at " << m_engine.m_graphics.m_ssao_kernel_size << " samples";
}

// The geometry pass draws the liquid plane after the models: the depth test then drops the
// plane's fragments that the level hides, and it is shaded only where it is seen. Counted in
// samples that passed the depth test: the whole pass's less the models' alone (into a cleared
// G-buffer) are the liquid's. The level covers nearly the whole view, so they are few: the
// pixels it leaves uncovered and those where the plane lies in front of the level's parts under
// it. Drawn first, the plane passed for every pixel it covers.
TEST_F(ReferenceFrameTest, TheLiquidPlaneIsShadedOnlyWhereTheLevelLeavesItInView)
{
    render_reference_frame(0);
    Graphics& graphics = m_engine.m_graphics;
    Scene& scene = *m_engine.m_current_scene;
    ASSERT_TRUE(graphics.select_camera(scene));
    const auto samples_passed = [](const auto& draw)
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        draw();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
        glDeleteQueries(1, &query);
        return static_cast<long>(samples);
    };
    const long whole = samples_passed([&] { graphics.geometry_pass(scene); });
    const Framebuffer& gbuffer = graphics.m_framebuffers[framebuffer_gbuffer];
    glBindFramebuffer(GL_FRAMEBUFFER, gbuffer.m_fbo);
    glViewport(0, 0, frame_width, frame_height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long models = samples_passed([&] { graphics.draw_renderables(scene, nullptr); });
    const std::vector<float> depth = read_gbuffer_depth();
    const long covered = std::count_if(depth.begin(), depth.end(), [](float d) { return d < 1.0f; });
    const long pixels = frame_width * frame_height;
    ASSERT_GT(covered, pixels * 9 / 10) << "the level covers nearly the whole view";
    EXPECT_LT(whole - models, pixels / 20) << "the liquid's samples; the models cover " << covered;
}

// The G-buffer holds the nearest surface whatever the depth test was left at by what drew before
// it (the frame's later passes turn the test off).
TEST_F(ReferenceFrameTest, TheGeometryPassKeepsTheNearestSurfaceWhateverDrewBeforeIt)
{
    render_reference_frame(0);
    Graphics& graphics = m_engine.m_graphics;
    Scene& scene = *m_engine.m_current_scene;
    ASSERT_TRUE(graphics.select_camera(scene));
    const auto gbuffer_depth = [&](bool depth_test_before)
    {
        if (depth_test_before)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        graphics.geometry_pass(scene);
        return read_gbuffer_depth();
    };
    const std::vector<float> tested = gbuffer_depth(true);
    ASSERT_LT(*std::min_element(tested.begin(), tested.end()), 1.0f) << "nothing was drawn";
    EXPECT_TRUE(gbuffer_depth(false) == tested);
}
