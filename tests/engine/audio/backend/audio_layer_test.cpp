// The audio layer itself: stale handles, pausing, the channel limit, group cycles, and a real
// OpenAL device (OpenAL Soft's null output) playing a sound to its end.
#include "engine/audio/backend/audio_layer.h"

#include "engine/audio/audio_fixtures.h"
#include "engine/resources/temp_tree.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using audio::Result;

// A silent core system with a 0.1 s tone.
class Layer : public ::testing::Test
{
protected:
    // Four channels are enough for the tests and few enough to fill. Each step needs the one
    // before it, so the first failure stops the test.
    void SetUp() override
    {
        ASSERT_EQ(audio::System::create(&m_system), Result::ok);
        ASSERT_EQ(m_system.initialize(4, audio::init_silent_output), Result::ok);
        ASSERT_TRUE(write_tone(m_tree.path("tone.wav"), 0.1));
        ASSERT_EQ(m_system.create_sound(m_tree.path("tone.wav"), audio::mode_default, &m_tone), Result::ok);
    }
    // The result is ignored because a test may already have released the system itself.
    void TearDown() override { m_system.release(); }

    audio::Channel play() const
    {
        audio::Channel channel;
        EXPECT_EQ(m_system.play_sound(m_tone, {}, false, &channel), Result::ok);
        return channel;
    }
    bool playing(audio::Channel channel) const
    {
        bool flag = false;
        channel.is_playing(&flag);
        return flag;
    }

    TempTree m_tree;
    audio::System m_system;
    audio::Sound m_tone;
};

TEST_F(Layer, EndedChannelsAndReleasedObjectsGiveInvalidHandle)
{
    const audio::Channel channel = play();
    // The clock moves by exactly the tone's length, which already ends the channel.
    m_system.advance_clock(0.1);
    // Starts true, so the check below shows that a failing is_playing still writes false.
    bool flag = true;
    EXPECT_EQ(channel.is_playing(&flag), Result::invalid_handle);
    EXPECT_FALSE(flag);
    EXPECT_EQ(channel.set_volume(1.0f), Result::invalid_handle);
    EXPECT_EQ(channel.stop(), Result::invalid_handle);

    audio::ChannelGroup group;
    ASSERT_EQ(m_system.create_channel_group(&group), Result::ok);
    const audio::Channel live = play();
    // Releasing the system ends everything made from it at once: the sound, the group and the
    // channel still playing all turn into invalid handles.
    ASSERT_EQ(m_system.release(), Result::ok);
    unsigned length = 0;
    float volume = 0.0f;
    EXPECT_EQ(m_tone.get_length(&length), Result::invalid_handle);
    EXPECT_EQ(group.get_volume(&volume), Result::invalid_handle);
    EXPECT_EQ(live.is_playing(&flag), Result::invalid_handle);
    EXPECT_EQ(m_system.update(), Result::invalid_handle);
    audio::System none;
    // m_tone still holds its stale handle here; the failed call has to clear it, as the check
    // after it shows.
    EXPECT_EQ(none.create_sound(m_tree.path("tone.wav"), audio::mode_default, &m_tone),
              Result::invalid_handle);
    EXPECT_FALSE(m_tone);
}

TEST_F(Layer, PausedChannelsKeepTheirPlace)
{
    const audio::Channel channel = play();
    // Positions are in milliseconds, so 0.04 s reads as 40, and the 5 s spent paused add nothing.
    // Afterwards 0.04 + 0.05 = 0.09 s is still inside the 0.1 s tone, and 0.02 s more passes its
    // end.
    m_system.advance_clock(0.04);
    channel.set_paused(true);
    m_system.advance_clock(5.0);
    unsigned position = 0;
    channel.get_position(&position);
    EXPECT_EQ(position, 40u);
    EXPECT_TRUE(playing(channel));
    channel.set_paused(false);
    m_system.advance_clock(0.05);
    EXPECT_TRUE(playing(channel));
    m_system.advance_clock(0.02);
    EXPECT_FALSE(playing(channel));
}

TEST_F(Layer, AFullSystemEndsItsOldestOneShotForANewPlay)
{
    audio::Channel first = play();
    // Looping is set on the channel, not on the sound, so the later plays of the same tone stay
    // one-shots. That leaves second as the oldest one that may be ended.
    first.set_mode(audio::mode_loop_normal); // looping channels are never taken
    const audio::Channel second = play();
    play();
    play();
    // All four channels are taken, so this play ends second and the count stays at 4.
    const audio::Channel fifth = play();
    int count = 0;
    m_system.get_channels_playing(&count);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(playing(first));
    EXPECT_FALSE(playing(second));
    EXPECT_TRUE(playing(fifth));

    audio::System looping;
    audio::System::create(&looping);
    // With a single channel that is looping there is nothing to end, so the second play is
    // refused. The handle from the first play is cleared by the failure.
    looping.initialize(1, audio::init_silent_output);
    audio::Sound sound;
    looping.create_sound(m_tree.path("tone.wav"), audio::mode_loop_normal, &sound);
    audio::Channel channel;
    EXPECT_EQ(looping.play_sound(sound, {}, false, &channel), Result::ok);
    EXPECT_EQ(looping.play_sound(sound, {}, false, &channel), Result::out_of_channels);
    EXPECT_FALSE(channel);
    looping.release();
}

TEST_F(Layer, TheSilentMixAddsTheChannelsAtTheirAudibilityFromWhereTheyAre)
{
    // The tone peaks at 8000 / 32768 of full scale.
    const float tone_peak = 8000.0f / 32768.0f;
    // Mixes mono at 8000 Hz and returns the largest absolute sample; 0.05 s gives 400 samples, or
    // 22 whole periods of the 440 Hz tone.
    const auto peak_of = [&](double seconds)
    {
        std::vector<float> samples;
        EXPECT_EQ(m_system.mix(seconds, 8000, &samples), Result::ok);
        EXPECT_EQ(samples.size(), static_cast<size_t>(seconds * 8000));
        float peak = 0.0f;
        for (const float sample : samples)
            peak = std::max(peak, std::abs(sample));
        return peak;
    };
    // With nothing playing the mix still has its full length, filled with zeros.
    EXPECT_EQ(peak_of(0.05), 0.0f);
    const audio::Channel first = play();
    const audio::Channel second = play();
    second.set_volume(0.5f);
    // Both channels start at the same place and are in phase, so their peaks add: 1 + 0.5 times
    // 0.244 is about 0.366. Halving the master volume gives about 0.183. The tolerance allows for
    // samples that miss the exact crest.
    EXPECT_NEAR(peak_of(0.05), 1.5f * tone_peak, 0.01f);
    audio::ChannelGroup master;
    m_system.get_master_channel_group(&master);
    master.set_volume(0.5f);
    EXPECT_NEAR(peak_of(0.05), 0.75f * tone_peak, 0.01f);
    master.set_volume(1.0f);
    // The mix does not move the clock; 0.08 s later only the last 0.02 s of the tone is left.
    unsigned position = 1;
    first.get_position(&position);
    EXPECT_EQ(position, 0u);
    m_system.advance_clock(0.08);
    std::vector<float> samples;
    m_system.mix(0.05, 8000, &samples);
    // Searches backwards for the last sample that is not zero; the distance to rend() is then the
    // number of samples up to and including it. About 160 of the 400 are expected, and the
    // tolerance covers samples near a zero crossing.
    const auto last =
        std::find_if(samples.rbegin(), samples.rend(), [](float sample) { return sample != 0.0f; });
    EXPECT_NEAR(static_cast<double>(std::distance(last, samples.rend())), 0.02 * 8000, 2.0);
    EXPECT_EQ(m_system.mix(0.05, 0, &samples), Result::invalid_param);
}

TEST_F(Layer, GroupsRejectCyclesAndForeignObjects)
{
    audio::ChannelGroup master;
    audio::ChannelGroup a;
    audio::ChannelGroup b;
    m_system.get_master_channel_group(&master);
    m_system.create_channel_group(&a);
    m_system.create_channel_group(&b);
    EXPECT_EQ(a.add_group(b), Result::ok);
    // b is already inside a, so putting a into b would close a loop. A group inside itself is the
    // shortest such loop, and the master may not go below another group.
    EXPECT_EQ(b.add_group(a), Result::invalid_param);
    EXPECT_EQ(a.add_group(a), Result::invalid_param);
    EXPECT_EQ(a.add_group(master), Result::invalid_param);

    audio::System other;
    audio::System::create(&other);
    other.initialize(4, audio::init_silent_output);
    audio::ChannelGroup foreign;
    other.create_channel_group(&foreign);
    audio::Channel channel;
    // Ownership is checked in both directions: a sound of m_system is refused by the other system,
    // and a group of the other system is refused by a channel and by a group of m_system.
    EXPECT_EQ(other.play_sound(m_tone, {}, false, &channel), Result::invalid_param);
    EXPECT_EQ(play().set_channel_group(foreign), Result::invalid_param);
    EXPECT_EQ(a.add_group(foreign), Result::invalid_param);
    other.release();
}

// OpenAL Soft's null output plays in real time without a sound card. Skipped when this process
// already opened OpenAL with another driver and it found no device.
TEST(OpenAlOutput, PlaysASoundToItsEnd)
{
    // The last argument 0 leaves a driver choice already present in the environment in force.
    setenv("ALSOFT_DRIVERS", "null", 0);
    TempTree tree;
    ASSERT_TRUE(write_tone(tree.path("tone.wav"), 0.05));
    audio::System system;
    audio::System::create(&system);
    ASSERT_EQ(system.initialize(8, audio::init_normal), Result::ok);
    // Starts as silent, so not_opened must come from the system: initialize alone opens no device,
    // and creating the first sound does.
    audio::Output output = audio::Output::silent;
    system.get_output(&output);
    EXPECT_EQ(output, audio::Output::not_opened);
    audio::Sound sound;
    ASSERT_EQ(system.create_sound(tree.path("tone.wav"), audio::mode_default, &sound), Result::ok);
    system.get_output(&output);
    if (output != audio::Output::openal)
    {
        system.release();
        GTEST_SKIP() << "no OpenAL device";
    }
    // A real device keeps its own time, so the clock cannot be moved by hand and the test has to
    // wait.
    EXPECT_EQ(system.advance_clock(1.0), Result::unsupported);
    audio::Channel channel;
    ASSERT_EQ(system.play_sound(sound, {}, false, &channel), Result::ok);
    bool playing = false;
    EXPECT_EQ(channel.is_playing(&playing), Result::ok);
    EXPECT_TRUE(playing);
    EXPECT_EQ(channel.set_mode(audio::mode_3d), Result::ok);
    const glm::vec3 position(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(channel.set_3d_attributes(&position, nullptr), Result::ok);
    // The tone lasts 0.05 s. The 3 s limit turns a sound that never ends into a failed check
    // instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (playing && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        system.update();
        channel.is_playing(&playing);
    }
    EXPECT_FALSE(playing);
    EXPECT_EQ(system.release(), Result::ok);
}

// Opens the default device as the game does and ends the process: 0 when nothing but the
// engine's own warning reached the standard error while OpenAL looked for a device.
[[noreturn]] void open_default_output_and_exit()
{
    // The environment passes to the child process, including a null driver set by the test above;
    // removing both variables lets OpenAL choose its device and log level by default.
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_LOGLEVEL");
    TempTree tree;
    if (!write_tone(tree.path("tone.wav"), 0.05))
        _exit(2);
    // Capturing starts before the system exists and is read after its release, so messages from
    // opening and from closing the device are both included.
    testing::internal::CaptureStderr();
    audio::System system;
    audio::System::create(&system);
    system.initialize(8, audio::init_normal);
    audio::Sound sound;
    system.create_sound(tree.path("tone.wav"), audio::mode_default, &sound);
    system.release();
    std::istringstream lines(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() &&
            line.find("No sound device could be opened; sounds play silently") == std::string::npos)
        {
            // The capture is over by now, so this line reaches the real standard error, where the
            // death test can show it.
            std::fprintf(stderr, "printed while the device was opened: %s\n", line.c_str());
            _exit(1);
        }
    }
    // _exit skips static destructors and exit handlers, so they cannot print or change the code: 0
    // is clean output, 1 a stray line, 2 a tone that could not be written.
    _exit(0);
}

// OpenAL reads its settings once per process, so the device is opened in a process of its own. On
// a machine without sound, OpenAL and ALSA print a line for every card and backend they try.
TEST(OpenAlOutput, WhatTheLibrariesPrintWhileADeviceIsSoughtStaysOut)
{
    // The "threadsafe" style starts the test program afresh instead of only forking, so the child
    // does not inherit an OpenAL that an earlier test has already set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The empty pattern matches whatever is printed, so the result rests on the exit code alone.
    EXPECT_EXIT(open_default_output_and_exit(), testing::ExitedWithCode(0), "");
}
} // namespace
