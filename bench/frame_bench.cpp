// The rendered frame of a shipped level against a frame that only clears and swaps the same
// window, in one run: the play session's first level ("Tutorial_01.level") seen by its play
// camera in a 1280 x 720 window with 1280 x 720 render targets (the settings panel's "1280x720"),
// on whatever OpenGL the display gives (Mesa's llvmpipe under Xvfb here). The frame should cost at
// most 25 times the clear-and-swap frame and at most 40 ms.
//
// BM_FramePasses draws the same frame pass by pass, each pass between two GPU timestamps and
// finished before the next begins, and reports each pass's milliseconds (GPU clock and wall
// clock, and this thread's processor time, which is the pass's whole cost when llvmpipe draws on
// the calling thread: LP_NUM_THREADS=0, with its least value over the iterations) as counters.
//
// Run from the repository folder (it reads resources/ there) with a display:
//   build/release/bench/zelk_bench --benchmark_filter=Frame\|ClearAndSwap
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/window.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/gui_render.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int width = 1280;
constexpr int height = 720;

// The window, the renderer and the level, made once for every benchmark of this file.
struct FrameScene
{
    FrameScene()
    {
        if (!std::getenv("DISPLAY") || !std::filesystem::is_directory("resources/levels"))
        {
            m_error = "needs a display and the repository folder as the working folder";
            return;
        }
        // The HUD's counters and the menus draw text with the shipped fonts, which start-up loads.
        EngineStartOptions options;
        options.m_window_width = width;
        options.m_window_height = height;
        // A full-screen window would take the display's size (1920 x 1080 under the tests' Xvfb).
        options.m_plain_window = true;
        options.m_imgui_layout_file = false;
        options.m_random_seed = 21;
        options.m_audio = EngineAudio::silent;
        options.m_render_size = glm::vec2(width, height);
        options.m_editor_and_hud = false;
        options.m_session = "Level_T.session_data";
        if (!engine_start(m_engine, options))
            m_error = window_open() ? "the play session did not open" : "no window";
    }
    void begin_imgui_frame() const
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
    }

    EngineState m_engine{"resources"};
    std::string m_error;
};

// This thread's processor time in milliseconds: with LP_NUM_THREADS=0 llvmpipe draws on the
// calling thread, so this is the pass's work whatever else the machine runs.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

FrameScene& frame_scene()
{
    static FrameScene scene;
    return scene;
}

void BM_ClearAndSwap(benchmark::State& state)
{
    FrameScene& scene = frame_scene();
    if (!scene.m_error.empty())
    {
        state.SkipWithError(scene.m_error.c_str());
        return;
    }
    GLFWwindow* window = window_state().m_window;
    for (auto _ : state)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glFinish();
    }
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_Frame(benchmark::State& state)
{
    FrameScene& scene = frame_scene();
    if (!scene.m_error.empty())
    {
        state.SkipWithError(scene.m_error.c_str());
        return;
    }
    for (auto _ : state)
    {
        scene.begin_imgui_frame();
        scene.m_engine.m_graphics.render(*scene.m_engine.m_current_scene);
        glFinish();
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The frame's passes in render's order, each timed alone.
void BM_FramePasses(benchmark::State& state)
{
    FrameScene& scene = frame_scene();
    if (!scene.m_error.empty())
    {
        state.SkipWithError(scene.m_error.c_str());
        return;
    }
    Graphics& g = scene.m_engine.m_graphics;
    Scene& s = *scene.m_engine.m_current_scene;
    GLFWwindow* window = window_state().m_window;
    const std::vector<std::pair<const char*, std::function<void()>>> passes = {
        {"particles_simulate", [&] { g.m_particles.simulate(s.m_particle_system, delta_time); }},
        {"geometry", [&] { g.geometry_pass(s); }},
        {"ssao", [&] { g.ssao_pass(); }},
        {"lights", [&] { g.upload_lights(s); }},
        {"shadow", [&] { g.shadow_pass(s); }},
        {"lighting", [&] { g.lighting_pass(); }},
        {"depth_copy", [&] { g.blit_scene_depth(); }},
        {"forward", [&] { g.forward_pass(s); }},
        {"bloom", [&] { g.bloom_pass(); }},
        {"present", [&] { g.present(); }},
        {"gui_and_swap",
         [&]
         {
             g.draw_debug_shapes();
             gui_render_frame();
             glfwSwapBuffers(window);
         }},
    };
    std::vector<GLuint> queries(passes.size() * 2);
    glGenQueries(static_cast<GLsizei>(queries.size()), queries.data());
    std::vector<double> gpu_ms(passes.size(), 0.0);
    std::vector<double> wall_ms(passes.size(), 0.0);
    std::vector<double> cpu_ms(passes.size(), 0.0);
    // The least processor time of each pass over the iterations: on a shared machine the
    // least-disturbed run is the steadiest figure to compare.
    std::vector<double> least_cpu_ms(passes.size(), 1e30);
    for (auto _ : state)
    {
        scene.begin_imgui_frame();
        g.select_camera(s);
        g.update_light_matrix();
        glFinish();
        for (size_t p = 0; p < passes.size(); ++p)
        {
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_ms();
            glQueryCounter(queries[p * 2], GL_TIMESTAMP);
            passes[p].second();
            glQueryCounter(queries[p * 2 + 1], GL_TIMESTAMP);
            glFinish();
            const double pass_cpu_ms = thread_cpu_ms() - cpu_start;
            cpu_ms[p] += pass_cpu_ms;
            least_cpu_ms[p] = std::min(least_cpu_ms[p], pass_cpu_ms);
            wall_ms[p] +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        for (size_t p = 0; p < passes.size(); ++p)
        {
            GLuint64 begin = 0;
            GLuint64 end = 0;
            glGetQueryObjectui64v(queries[p * 2], GL_QUERY_RESULT, &begin);
            glGetQueryObjectui64v(queries[p * 2 + 1], GL_QUERY_RESULT, &end);
            gpu_ms[p] += static_cast<double>(end - begin) / 1e6;
        }
    }
    glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
    const double n = static_cast<double>(state.iterations());
    for (size_t p = 0; p < passes.size(); ++p)
    {
        state.counters[std::string(passes[p].first) + "_gpu_ms"] = gpu_ms[p] / n;
        state.counters[std::string(passes[p].first) + "_wall_ms"] = wall_ms[p] / n;
        state.counters[std::string(passes[p].first) + "_thread_cpu_ms"] = cpu_ms[p] / n;
        state.counters[std::string(passes[p].first) + "_least_thread_cpu_ms"] = least_cpu_ms[p];
    }
}
BENCHMARK(BM_FramePasses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
} // namespace
