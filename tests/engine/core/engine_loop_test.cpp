// The outer loop and the frame order, with recording stand-ins for the frame's steps.
#include "engine/core/engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> calls;
int frames_left = 0;

void record_begin()
{
    calls.push_back("begin");
    if (--frames_left == 0)
        engine_state().m_run_state = run_state_quit; // as a window close request does
}
void record_render()
{
    calls.push_back("render");
}
void record_end()
{
    calls.push_back("end");
}
} // namespace

TEST(EngineLoop, RunsFramesInOrderUntilQuit)
{
    FrameSteps saved = frame_steps();
    frame_steps() = {record_begin, record_render, record_end};
    calls.clear();
    frames_left = 3;
    engine_state().m_run_state = run_state_running;

    engine_run();

    // A quit request takes effect only after the whole frame has run.
    const std::vector<std::string> one = {"begin", "render", "end"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(engine_state().m_run_state, run_state_quit);
    frame_steps() = saved;
}

TEST(EngineLoop, NoPassRunsWhenStartUpLeftTheStateAtQuit)
{
    FrameSteps saved = frame_steps();
    frame_steps() = {record_begin, record_render, record_end};
    calls.clear();
    engine_state().m_run_state = run_state_quit;
    engine_run();
    EXPECT_TRUE(calls.empty());
    frame_steps() = saved;
}

TEST(EngineLoop, DefaultStepsAreTheEnginesOwn)
{
    const FrameSteps steps = default_frame_steps();
    EXPECT_NE(steps.begin, nullptr);
    EXPECT_NE(steps.render, nullptr);
    EXPECT_NE(steps.end, nullptr);
}
