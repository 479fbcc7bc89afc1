// Frame clock, keyboard and gamepad queries, driven headless: the keyboard through an ImGui
// context's key arrays and the gamepad through a scripted source.
#include "engine/platform/window.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace
{
struct ScriptedPad
{
    static inline bool present = true;
    static inline bool pressed[14] = {};
};

GamepadSource scripted_pad()
{
    return {[] { return ScriptedPad::present; }, [](int b) { return ScriptedPad::pressed[b]; }};
}

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr; // no imgui.ini shared by tests run side by side
        time_and_input().m_io = &ImGui::GetIO();
        previous_pad = set_gamepad_source(scripted_pad());
        ScriptedPad::present = true;
        std::fill(std::begin(ScriptedPad::pressed), std::end(ScriptedPad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 0.0f);
        real_delta_time = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        set_gamepad_source(previous_pad);
        time_and_input().m_io = nullptr;
        ImGui::DestroyContext();
    }
    void set_key(int key, bool down, float duration, float previous)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[key] = down;
        io.KeysDownDuration[key] = duration;
        io.KeysDownDurationPrev[key] = previous;
    }
    GamepadSource previous_pad;
};
} // namespace

TEST(FrameClock, LongFrameKeepsThePreviousStepAndScaleApplies)
{
    struct Step
    {
        float scale;
        int64_t frame_ns;
        float real, scaled;
    };
    // delta_time starts at 1/60; each step runs one frame of the given length.
    const Step steps[] = {
        {1.0f, 20'000'000, 0.02f, 0.02f},  {0.5f, 20'000'000, 0.02f, 0.01f},
        {1.0f, 150'000'000, 0.15f, 0.01f}, // over 0.1 s: the previous step stays
        {1.0f, 100'000'000, 0.1f, 0.1f},   // exactly 0.1 s is still a normal frame
        {0.0f, 10'000'000, 0.01f, 0.0f},   // a paused game gets a zero step
    };
    delta_time = 1.0f / 60.0f;
    int64_t now = 1'000'000'000;
    for (const Step& s : steps)
    {
        time_and_input().m_time_scale = s.scale;
        frame_start_time = now;
        now += s.frame_ns;
        update_frame_clock(now);
        EXPECT_FLOAT_EQ(real_delta_time, s.real);
        EXPECT_FLOAT_EQ(delta_time, s.scaled);
    }
    time_and_input().m_time_scale = 1.0f;
}

TEST_F(InputTest, KeyPressModes)
{
    const int k = static_cast<int>(Key::space);
    struct Case
    {
        bool down;
        float duration, previous;
        bool expect[5]; // down, up, triggered, released, held
    };
    const float dt = real_delta_time;
    const Case cases[] = {
        {true, 0.0f, -1.0f, {true, false, true, false, false}},      // went down this frame
        {true, dt, 0.0f, {true, false, false, false, true}},         // held one frame long
        {true, dt * 0.5f, 0.0f, {true, false, false, false, false}}, // held less than a frame
        {false, -1.0f, 0.5f, {false, true, false, true, false}},     // let go this frame
        {false, -1.0f, 0.0f, {false, true, false, false, false}},    // was down one frame only
        {false, -1.0f, -1.0f, {false, true, false, false, false}},   // up for a while
    };
    for (const Case& c : cases)
    {
        set_key(k, c.down, c.duration, c.previous);
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(key_state(Key::space, static_cast<PressType>(mode)), c.expect[mode])
                << "down " << c.down << " duration " << c.duration << " mode " << mode;
        EXPECT_FALSE(key_state(k, static_cast<PressType>(5)));
    }
}

TEST_F(InputTest, PadTimersCountHoldAndReleaseTime)
{
    const float dt = real_delta_time;
    float* timers = time_and_input().m_pad_timers;
    ScriptedPad::pressed[0] = true;
    update_pad_timers(); // pressed after never sampled: 0 grows
    EXPECT_FLOAT_EQ(timers[0], dt);
    EXPECT_FLOAT_EQ(timers[1], -dt);
    update_pad_timers();
    EXPECT_FLOAT_EQ(timers[0], 2 * dt);
    ScriptedPad::pressed[0] = false;
    ScriptedPad::pressed[1] = true;
    update_pad_timers(); // both changed state: exactly 0
    EXPECT_EQ(timers[0], 0.0f);
    EXPECT_EQ(timers[1], 0.0f);
    update_pad_timers();
    EXPECT_FLOAT_EQ(timers[0], -dt);
    EXPECT_FLOAT_EQ(timers[1], dt);
}

TEST_F(InputTest, PadPressModes)
{
    float* timers = time_and_input().m_pad_timers;
    const int a = static_cast<int>(ControllerButton::a);
    struct Case
    {
        bool pressed;
        float timer;
        bool expect[5]; // down, up, triggered, released, held
    };
    const float dt = real_delta_time;
    const Case cases[] = {
        {true, 0.0f, {true, false, true, false, false}},
        {false, 0.0f, {false, true, false, true, false}},
        {true, dt, {true, false, false, false, true}},
        {false, -dt, {false, true, false, false, false}},
    };
    for (const Case& c : cases)
    {
        ScriptedPad::pressed[a] = c.pressed;
        timers[a] = c.timer;
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(pad_state(ControllerButton::a, static_cast<PressType>(mode)), c.expect[mode])
                << "pressed " << c.pressed << " timer " << c.timer << " mode " << mode;
    }
}

TEST_F(InputTest, AbsentPadAnswersFalse)
{
    ScriptedPad::present = false;
    ScriptedPad::pressed[2] = true;
    time_and_input().m_pad_timers[2] = 0.0f;
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_FALSE(pad_state(2, static_cast<PressType>(mode)));
    EXPECT_FALSE(pad_button_down(2));
    EXPECT_FALSE(pad_button_up(2));
    EXPECT_FALSE(gamepad_present());
}
