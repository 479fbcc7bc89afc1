// The program's own frame as a user sees it: run_frame (window events, the editor's frame, the
// object logic, the game, physics, audio, the editor's windows, the renderer's passes with the
// HUD, the ImGui layer and the swap) of the play session's first level ("Tutorial_01.level"),
// seen by its play camera in a plain window with render targets of the window's size, on whatever
// OpenGL the display gives (Mesa's llvmpipe under Xvfb here).
//
// BM_Frame/<width>/<height>/<kernel> times blocks of frames against blocks of a frame that only
// clears and swaps the same window, one block of each in turn in the same process (the
// "ratio" counter: frame over clear-and-swap, medians of the blocks; work_us and reference_us
// per frame; the same in this thread's processor time). Kernel 0 draws with the session's own
// SSAO kernel size, any other number with that many samples.
//
// BM_FramePasses/<width>/<height>/<kernel> runs the same frame step by step, each step finished
// (glFinish) before the next begins, and reports each one's milliseconds: wall clock, GPU
// timestamps, and this thread's processor time, which is the step's whole cost when llvmpipe
// draws on the calling thread (LP_NUM_THREADS=0), with its least value over the iterations, and
// the whole process's processor time (with llvmpipe's threads: against the wall clock, how many
// of them were busy).
//
// BM_SsaoKernel/<width>/<height>/<kernel> times the SSAO pass at <kernel> samples against the
// pass at 64, one of each in turn, over the frame's G-buffer ("ratio": <kernel> over 64).
//
// Run from the repository folder (it reads resources/ there) with a display, for instance
//   LP_NUM_THREADS=6 build/release/bench/zelk_bench --benchmark_filter=Frame\|Ssao
#include "reference_timing.h"

#include "engine/application/engine_loop.h"
#include "engine/components/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_link.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/gui_render.h"
#include "engine/platform/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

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
// Frames of each kind per block.
constexpr int block_frames = 4;

// The program, started once for every benchmark of this file, as the game starts it (the editor,
// the HUD, the fonts) with the play session open; the window and the targets are resized to each
// benchmark's size.
struct FrameProgram
{
    FrameProgram()
    {
        if (!std::getenv("DISPLAY") || !std::filesystem::is_directory("resources/levels"))
        {
            m_error = "needs a display and the repository folder as the working folder";
            return;
        }
        EngineStartOptions options;
        options.m_window_width = 1280;
        options.m_window_height = 720;
        // A full-screen window would take the display's size.
        options.m_plain_window = true;
        options.m_imgui_layout_file = false;
        options.m_random_seed = 21;
        options.m_audio = EngineAudio::silent;
        options.m_splash = false;
        options.m_session = "Level_T.session_data";
        if (!engine_start(engine_state(), options))
        {
            m_error = window_open() ? "the play session did not open" : "no window";
            return;
        }
        m_session_kernel = engine_state().m_graphics.m_ssao_kernel_size;
        engine_state().m_run_state = run_state_running;
    }

    // The window and the render targets at width x height, the SSAO kernel at kernel samples (0:
    // the session's). False when the window did not take the size.
    bool prepare(int width, int height, int kernel)
    {
        GLFWwindow* window = window_state().m_window;
        glfwSetWindowSize(window, width, height);
        int w = 0;
        int h = 0;
        for (int attempt = 0; attempt < 100 && (w != width || h != height); ++attempt)
        {
            glfwPollEvents();
            glfwGetFramebufferSize(window, &w, &h);
        }
        if (w != width || h != height)
            return false;
        Graphics& graphics = engine_state().m_graphics;
        const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
        if (graphics.m_render_size != size)
        {
            graphics.m_render_size = size;
            graphics.recreate_render_targets();
        }
        graphics.m_ssao_kernel_size = kernel > 0 ? kernel : m_session_kernel;
        graphics.build_ssao_kernel_program();
        // A few frames to settle (the camera follows the player into place).
        for (int frame = 0; frame < 10; ++frame)
            run_frame();
        glFinish();
        return true;
    }

    std::string m_error;
    int m_session_kernel = 64;
};

FrameProgram& frame_program()
{
    static FrameProgram program;
    return program;
}

// The benchmark's size from its first two arguments, the program made ready for it with kernel
// samples (0: the session's); false (and the benchmark skipped) when it cannot be.
bool ready(benchmark::State& state, int kernel)
{
    FrameProgram& program = frame_program();
    if (!program.m_error.empty())
    {
        state.SkipWithError(program.m_error.c_str());
        return false;
    }
    if (!program.prepare(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kernel))
    {
        state.SkipWithError("the window did not take the size");
        return false;
    }
    return true;
}

void clear_and_swap(int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window_state().m_window);
}

void sizes_and_kernels(benchmark::internal::Benchmark* bench)
{
    for (const auto& [width, height] : {std::pair{640, 360}, std::pair{1280, 720}, std::pair{1920, 1080}})
        for (const int kernel : {0, 16, 64})
            bench->Args({width, height, kernel});
}

void BM_Frame(benchmark::State& state)
{
    if (!ready(state, static_cast<int>(state.range(2))))
        return;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    time_against_reference(
        state,
        [&](Stopwatch& watch)
        {
            watch.start();
            for (int frame = 0; frame < block_frames; ++frame)
                run_frame();
            glFinish();
            watch.stop();
        },
        [&](Stopwatch& watch)
        {
            watch.start();
            for (int frame = 0; frame < block_frames; ++frame)
                clear_and_swap(width, height);
            glFinish();
            watch.stop();
        });
    // Per frame, not per block.
    for (const char* name : {"work_us", "reference_us", "work_cpu_us", "reference_cpu_us"})
        state.counters[name] = state.counters[name] / block_frames;
    state.counters["kernel"] = engine_state().m_graphics.m_ssao_kernel_size;
}
BENCHMARK(BM_Frame)->Apply(sizes_and_kernels)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// This thread's processor time in milliseconds.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time of the whole process (every llvmpipe thread's too) in milliseconds.
double process_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// run_frame's steps one by one, the renderer's passes each on its own.
void BM_FramePasses(benchmark::State& state)
{
    if (!ready(state, static_cast<int>(state.range(2))))
        return;
    EngineState& engine = engine_state();
    Graphics& g = engine.m_graphics;
    GLFWwindow* window = window_state().m_window;
    const FrameSteps& steps = frame_steps();
    Scene* s = nullptr;
    bool drawn = false;
    const std::vector<std::pair<const char*, std::function<void()>>> passes = {
        {"update",
         [&]
         {
             steps.update_objects();
             if (GameLink* game = game_link())
                 game->update();
             steps.flush_objects();
             steps.physics();
             steps.audio();
         }},
        {"editor_windows", [&] { draw_editor_frame(); }},
        {"camera",
         [&]
         {
             s = engine.m_current_scene;
             drawn = g.select_camera(*s);
             if (drawn)
                 g.update_light_matrix();
         }},
        {"particles_simulate", [&] { g.m_particles.simulate(s->m_particle_system, delta_time); }},
        {"geometry", [&] { g.geometry_pass(*s); }},
        {"ssao", [&] { g.ssao_pass(); }},
        {"lights", [&] { g.upload_lights(*s); }},
        {"shadow", [&] { g.shadow_pass(*s); }},
        {"lighting", [&] { g.lighting_pass(); }},
        {"depth_copy", [&] { g.blit_scene_depth(); }},
        {"forward", [&] { g.forward_pass(*s); }},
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
    std::vector<double> process_ms(passes.size(), 0.0);
    // The least processor time of each step over the iterations: on a shared machine the
    // least-disturbed run is the steadiest figure to compare.
    std::vector<double> least_cpu_ms(passes.size(), 1e30);
    for (auto _ : state)
    {
        steps.begin();
        steps.editor_frame();
        glFinish();
        for (size_t p = 0; p < passes.size(); ++p)
        {
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_ms();
            const double process_start = process_cpu_ms();
            glQueryCounter(queries[p * 2], GL_TIMESTAMP);
            // A frame without a camera draws none of the passes (render clears the window).
            if (drawn || p < 3 || p + 1 == passes.size())
                passes[p].second();
            glQueryCounter(queries[p * 2 + 1], GL_TIMESTAMP);
            glFinish();
            const double pass_cpu_ms = thread_cpu_ms() - cpu_start;
            process_ms[p] += process_cpu_ms() - process_start;
            cpu_ms[p] += pass_cpu_ms;
            least_cpu_ms[p] = std::min(least_cpu_ms[p], pass_cpu_ms);
            wall_ms[p] +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        steps.flush_scene();
        steps.destroy_objects();
        steps.end();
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
        state.counters[std::string(passes[p].first) + "_process_cpu_ms"] = process_ms[p] / n;
    }
    state.counters["kernel"] = g.m_ssao_kernel_size;
}
BENCHMARK(BM_FramePasses)
    ->Apply(sizes_and_kernels)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The SSAO pass of the frame's G-buffer at <kernel> samples against the pass at 64.
void BM_SsaoKernel(benchmark::State& state)
{
    if (!ready(state, 0))
        return;
    Graphics& g = engine_state().m_graphics;
    const std::int32_t kernel = g.m_ssao_kernel_size;
    if (!g.select_camera(*engine_state().m_current_scene))
    {
        state.SkipWithError("no camera");
        return;
    }
    const auto pass_with = [&](std::int32_t samples)
    {
        g.m_ssao_kernel_size = samples;
        g.build_ssao_kernel_program();
        return [&g, samples](Stopwatch& watch)
        {
            g.m_ssao_kernel_size = samples;
            glFinish();
            watch.start();
            g.ssao_pass();
            glFinish();
            watch.stop();
        };
    };
    time_against_reference(state, pass_with(static_cast<std::int32_t>(state.range(2))), pass_with(64));
    g.m_ssao_kernel_size = kernel;
}
// The SSAO pass's steps one by one over the frame's G-buffer at <kernel> samples: the packed
// view depths, the occlusion and the blur, each finished before the next begins; each step's
// median milliseconds of wall clock and of this thread's processor time, and the least of the
// latter.
void BM_SsaoSteps(benchmark::State& state)
{
    if (!ready(state, static_cast<int>(state.range(2))))
        return;
    Graphics& g = engine_state().m_graphics;
    if (!g.select_camera(*engine_state().m_current_scene))
    {
        state.SkipWithError("no camera");
        return;
    }
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"depth",
         [&] {
             g.m_ssao_depth.draw(g.m_targets[target_position].m_texture_id, g.m_camera->m_view, g.m_quad_vao);
         }},
        {"occlusion", [&] { g.ssao_occlusion(); }},
        {"blur", [&] { g.ssao_blur(); }},
    };
    std::vector<std::vector<double>> cpu_ms(steps.size());
    std::vector<std::vector<double>> wall_ms(steps.size());
    for (auto _ : state)
    {
        for (size_t s = 0; s < steps.size(); ++s)
        {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_ms();
            steps[s].second();
            glFinish();
            cpu_ms[s].push_back(thread_cpu_ms() - cpu_start);
            wall_ms[s].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    for (size_t s = 0; s < steps.size(); ++s)
    {
        state.counters[std::string(steps[s].first) + "_wall_ms"] = median_of(wall_ms[s]);
        state.counters[std::string(steps[s].first) + "_cpu_ms"] = median_of(cpu_ms[s]);
        state.counters[std::string(steps[s].first) + "_least_cpu_ms"] =
            *std::min_element(cpu_ms[s].begin(), cpu_ms[s].end());
    }
    state.counters["kernel"] = g.m_ssao_kernel_size;
}
BENCHMARK(BM_SsaoSteps)
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 16})
    ->Args({1280, 720, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void ssao_sizes_and_kernels(benchmark::internal::Benchmark* bench)
{
    for (const auto& [width, height] : {std::pair{640, 360}, std::pair{1280, 720}, std::pair{1920, 1080}})
        bench->Args({width, height, 16});
    // The shipped sessions' kernels.
    for (const int kernel : {1, 4, 30, 36, 40, 52})
        bench->Args({1280, 720, kernel});
}
BENCHMARK(BM_SsaoKernel)
    ->Apply(ssao_sizes_and_kernels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
} // namespace
