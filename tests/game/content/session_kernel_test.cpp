// The shipped sessions' SSAO kernel sizes ("m_ssao_kernel_size" of their "Graphics" settings): each
// is the smallest whose frame keeps at least 99.5% of its pixels within 8/255 per channel of the
// frame drawn with the whole 64-sample kernel, on every level of the session, each seen by its play
// camera after half a second of play in a 1280 x 720 window: the test checks that the session's
// size keeps every level within the bound and that one sample fewer does not. The frames differ
// only in the kernel: the G-buffer is drawn once and the passes after it again with the time step
// at 0.
//
// To see the figures behind the choice (every level's share for every kernel size, at several
// window sizes, and the share of pixels without geometry), run
//   zelk_tests --gtest_also_run_disabled_tests
//   --gtest_filter='SessionKernelTest.DISABLED_PrintTheKernelFigures'
#include "engine/application/engine_loop.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/editor/editor.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/window.h"
#include "engine/utils/random.h"
#include "game/core/game.h"
#include "support/gl_driver.h"
#include "support/image_compare.h"
#include "support/source_root.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path repository = source_root;
constexpr std::uint32_t random_seed = 21;
// The window the test opens; each test sizes it for its frames.
constexpr int frame_width = 320;
constexpr int frame_height = 180;

class SessionKernelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        // The level generator reads its tile maps from the repository folder by relative path.
        m_previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(repository);
        m_previous = current_resource_manager();
        m_previous_scene = engine_state().m_current_scene;
        EngineStartOptions options;
        options.m_window_width = frame_width;
        options.m_window_height = frame_height;
        options.m_imgui_layout_file = false;
        options.m_random_seed = random_seed;
        options.m_audio = EngineAudio::none; // m_audio's
        options.m_render_size = glm::vec2(frame_width, frame_height);
        options.m_editor_and_hud = false;
        const bool started = engine_start(m_engine, options);
        if (window_open())
            keep_gl_driver_loaded();
        ASSERT_TRUE(started);
        m_time_step = delta_time;
    }
    void TearDown() override
    {
        if (!m_previous_folder.empty())
            std::filesystem::current_path(m_previous_folder);
        if (!window_open())
            return;
        delta_time = m_time_step;
        editor().m_mode = editor_mode_editing;
        engine_state().m_current_scene = m_previous_scene;
        delete_all_scenes(m_engine);
        m_engine.m_graphics.shutdown();
        set_current_resource_manager(m_previous);
        destroy_window();
    }

    // The window and the targets at width x height, the SSAO noise drawn from the test's seed.
    void resize(int width, int height)
    {
        seed_random(random_seed);
        glfwSetWindowSize(window_state().m_window, width, height);
        m_engine.m_graphics.m_render_size = glm::vec2(width, height);
        m_engine.m_graphics.recreate_render_targets();
    }

    // Opens the session and calls seen for each of its levels, in name order, started and played
    // for half a second with its G-buffer drawn by its play camera; the session's kernel size is
    // the renderer's again before each call. The session's play draws from the test's seed, so
    // that what it shows does not depend on what ran before.
    void for_each_level(const std::string& session, const std::function<void(const std::string&)>& seen)
    {
        seed_random(random_seed);
        m_engine.m_pending_session = m_engine.m_resources.get<SessionDataResource>(session);
        ASSERT_TRUE(m_engine.m_pending_session) << session;
        load_session(m_engine);
        const std::int32_t kernel = m_engine.m_graphics.m_ssao_kernel_size;
        ASSERT_FALSE(m_engine.m_level_scenes.empty()) << session;
        editor().m_mode = editor_mode_play;
        for (const auto& [level, scene] : m_engine.m_level_scenes)
        {
            SCOPED_TRACE(level->m_name);
            m_engine.m_current_scene = scene;
            m_engine.m_current_level = level;
            engine_state().m_current_scene = scene;
            game_record().start();
            scene->start();
            delta_time = 1.0f / 60.0f;
            for (int frame = 0; frame < 30; ++frame)
            {
                scene->m_object_manager->update();
                game_record().update();
                scene->m_object_manager->flush_events();
                m_engine.m_physics.step(*scene);
                scene->m_dispatcher->flush();
                scene->m_object_manager->destroy_pending();
            }
            Graphics& graphics = m_engine.m_graphics;
            ASSERT_TRUE(graphics.select_camera(*scene));
            graphics.update_light_matrix();
            graphics.geometry_pass(*scene);
            // The sky keeps its angle from one drawing to the next. The first drawing after the
            // G-buffer differs from the next ones, which are alike, and is left out.
            delta_time = 0.0f;
            frame_with_kernel(kernel);
            graphics.m_ssao_kernel_size = kernel;
            seen(level->m_name);
            scene->end();
            engine_state().m_current_scene = nullptr;
        }
    }

    // The passes after the G-buffer with the given kernel size, but the forward layer, and the final
    // composite (before the fade, rows from the bottom). The forward layer (particles, sky box,
    // debug shapes, HUD) is drawn over the lit scene whatever its occlusion, and its queues are
    // emptied by the frame that draws them: without it the comparison is the stricter one.
    RgbImage frame_with_kernel(std::int32_t kernel)
    {
        Graphics& graphics = m_engine.m_graphics;
        Scene& scene = *m_engine.m_current_scene;
        graphics.m_ssao_kernel_size = kernel;
        graphics.build_ssao_kernel_program();
        graphics.ssao_pass();
        graphics.upload_lights(scene);
        graphics.shadow_pass(scene);
        graphics.lighting_pass();
        graphics.bloom_pass();
        const glm::ivec2 size = graphics.m_targets[target_bright].m_size;
        RgbImage image;
        image.m_width = size.x;
        image.m_height = size.y;
        image.m_pixels.resize(static_cast<size_t>(size.x) * size.y * 3);
        glBindFramebuffer(GL_FRAMEBUFFER, graphics.m_framebuffers[framebuffer_bright].m_fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, image.m_pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return image;
    }

    // The share of the G-buffer's pixels without geometry (no normal), which the SSAO pass leaves
    // open.
    double share_without_geometry() const
    {
        const RenderTexture& normals = m_engine.m_graphics.m_targets[target_normal];
        std::vector<float> texels(static_cast<size_t>(normals.m_size.x) * normals.m_size.y * 4);
        glBindTexture(GL_TEXTURE_2D, normals.m_texture_id);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        size_t empty = 0;
        for (size_t i = 0; i < texels.size(); i += 4)
            if (texels[i] * texels[i] + texels[i + 1] * texels[i + 1] + texels[i + 2] * texels[i + 2] < 1e-6f)
                ++empty;
        return static_cast<double>(empty) / static_cast<double>(texels.size() / 4);
    }

    std::vector<std::string> sessions()
    {
        std::vector<std::string> names;
        for (const auto& [name, session] : m_engine.m_resources.table<SessionDataResource>())
            names.push_back(name);
        return names;
    }

    std::filesystem::path m_previous_folder;
    SilentAudio m_audio;
    EngineState m_engine{(repository / "resources").string()};
    ResourceManager* m_previous = nullptr;
    Scene* m_previous_scene = nullptr;
    float m_time_step = 0.0f;
};
} // namespace

TEST_F(SessionKernelTest, EachSessionsKernelKeepsItsFramesWithinTheBoundAndTheNextSmallerDoesNot)
{
    resize(1280, 720);
    const std::vector<std::string> names = sessions();
    ASSERT_EQ(names.size(), 8u);
    for (const std::string& session : names)
    {
        SCOPED_TRACE(session);
        std::int32_t kernel = 0;
        bool smaller_outside = false;
        for_each_level(session,
                       [&](const std::string& level)
                       {
                           kernel = m_engine.m_graphics.m_ssao_kernel_size;
                           ASSERT_GE(kernel, 1);
                           ASSERT_LE(kernel, ssao_sample_count);
                           const RgbImage whole = frame_with_kernel(ssao_sample_count);
                           EXPECT_GE(share_of_matching_pixels(frame_with_kernel(kernel), whole, 8), 0.995)
                               << level << " at " << kernel << " samples";
                           if (kernel > 1 &&
                               share_of_matching_pixels(frame_with_kernel(kernel - 1), whole, 8) < 0.995)
                               smaller_outside = true;
                       });
        if (kernel > 1)
        {
            EXPECT_TRUE(smaller_outside)
                << kernel - 1 << " samples keep every level within the bound as well";
        }
    }
}

TEST_F(SessionKernelTest, DISABLED_PrintTheKernelFigures)
{
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{640, 360}})
    {
        resize(width, height);
        for (const std::string& session : sessions())
        {
            // within[k]: every level so far keeps its frame within the bound at k samples.
            std::vector<bool> within(ssao_sample_count + 1, true);
            for_each_level(
                session,
                [&](const std::string& level)
                {
                    const RgbImage whole = frame_with_kernel(ssao_sample_count);
                    std::printf("%dx%d %s %s: no geometry %.2f%%; shares within 8/255:", width, height,
                                session.c_str(), level.c_str(), share_without_geometry() * 100.0);
                    for (int kernel = 1; kernel <= ssao_sample_count; ++kernel)
                    {
                        const double share = share_of_matching_pixels(frame_with_kernel(kernel), whole, 8);
                        std::printf(" %d:%.4f", kernel, share);
                        if (share < 0.995)
                            within[static_cast<size_t>(kernel)] = false;
                    }
                    std::printf("\n");
                });
            int smallest = 1;
            while (!within[static_cast<size_t>(smallest)])
                ++smallest;
            std::printf("%dx%d %s: smallest kernel within the bound %d\n", width, height, session.c_str(),
                        smallest);
        }
    }
}
