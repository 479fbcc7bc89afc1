// The audio system on the silent device: channel ids, finished sounds forgotten, stop, loops,
// groups and volumes, the error report of a failing call, and the Sound resource.
#include "engine/audio/backend/audio.h"

#include "engine/audio/audio_fixtures.h"
#include "engine/resources/sound.h"
#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Reports are compared as whole texts, with the severity in front, so a change of this wording in
// the audio code has to be repeated here.
const std::string invalid_channel = "warning: Channel ID was not valid";

// Takes the number from the enum, so the expectations built with it follow a renumbering of
// Result. The literal texts in FailingCallsReportTheirCodeAndGoOn are what pin the numbers
// themselves.
std::string code_report(audio::Result result)
{
    return "error: Fmod Error, Error Code : " + std::to_string(static_cast<int>(result));
}

// A 0.1 s tone loaded as a Sound resource on the silent device.
class AudioSystem : public ::testing::Test
{
protected:
    // The members are complete before this body runs, so the tree can be written to and the silent
    // system is up. The file must be written before load() reads it.
    AudioSystem()
    {
        write_tone(m_tree.path("tone.wav"), 0.1);
        m_tone.load();
    }

    // The id must still be in the channel map, as there is no fallback for a forgotten one. Where
    // the id could have gone, assert channel_exists first.
    audio::Channel channel_of(int id) const { return audio_state().channel_map.at(id); }
    // Asks the core system, not the channel map, because the two can differ: an ended sound no
    // longer plays but keeps its id until the next audio_update. The count starts at -1, so a
    // query that writes nothing does not pass for silence.
    int live_channels() const
    {
        int count = -1;
        audio_state().core_system.get_channels_playing(&count);
        return count;
    }

    // The order of these members matters. m_tone's initializer uses m_tree's path, and destruction
    // runs backwards, so the sound goes before the audio system and the system before the files.
    TempTree m_tree;
    SilentAudio m_audio;
    Sound m_tone{"tone.wav", m_tree.path() + "/", FileType::wav, false};
};

// Ids come from one counter shared by the groups: two effects get 0 and 1, the music after them 2.
// Shutdown clears both counter and map, so an id kept across it can later name a different sound,
// as 0 does here.
TEST_F(AudioSystem, IdsCountUpFromZeroAndStartAgainAfterShutdown)
{
    EXPECT_EQ(m_tone.play(channel_group_effects), 0);
    EXPECT_EQ(m_tone.play(channel_group_effects), 1);
    EXPECT_EQ(m_tone.play(channel_group_music), 2);
    EXPECT_EQ(live_channels(), 3);

    audio_shutdown();
    EXPECT_EQ(audio_state().next_channel_id, 0);
    EXPECT_TRUE(audio_state().channel_map.empty());
    EXPECT_FALSE(audio_state().core_system);

    audio_init(audio::init_silent_output);
    // m_tone was loaded through the system that has just been shut down, so a new Sound is loaded
    // through the new one.
    Sound again("tone.wav", m_tree.path() + "/", FileType::wav, false);
    again.load();
    EXPECT_EQ(again.play(channel_group_effects), 0);
    EXPECT_TRUE(channel_exists(0));
}

TEST_F(AudioSystem, OneShotIsForgottenAtTheFirstUpdateAfterItEnds)
{
    const int id = m_tone.play(channel_group_effects);
    // 0.09 s stops just short of the 0.1 s tone. The 0.02 s added below bring the clock to 0.11 s,
    // past the end.
    m_audio.play_for(0.09);
    EXPECT_TRUE(channel_exists(id));
    audio_state().core_system.advance_clock(0.02); // past its end; only the update forgets it
    EXPECT_TRUE(channel_exists(id));
    audio_update();
    EXPECT_FALSE(channel_exists(id));
    EXPECT_EQ(live_channels(), 0);

    // Every operation by id on the forgotten id: stop is silent, the others warn and do nothing.
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the id as their argument.
        void (*call)(int);
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"stop", [](int i) { stop_channel(i); }, {}},
        {"volume", [](int i) { set_channel_volume(i, 0.5f); }, {invalid_channel}},
        {"loop", [](int i) { set_channel_loop(i); }, {invalid_channel}},
        {"3d", [](int i) { set_channel_3d(i); }, {invalid_channel}},
        {"position", [](int i) { set_channel_position(i, glm::vec3(1.0f)); }, {invalid_channel}},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the texts compared belong to this one operation.
        ReportCapture capture;
        c.call(id);
        EXPECT_EQ(capture.texts(), c.reports) << c.name;
    }
    EXPECT_EQ(live_channels(), 0); // the loop did not restart anything
}

TEST_F(AudioSystem, LoopsLiveUntilStoppedAndStopsEndChannels)
{
    const int loop = m_tone.play(channel_group_music);
    const int once = m_tone.play(channel_group_effects);
    const int stopped = m_tone.play(channel_group_effects);
    // The loop has to be set before the clock moves. Otherwise the tone would end after 0.1 s and
    // its id would be forgotten at the next update.
    set_channel_loop(loop);
    set_channel_3d(loop);
    set_channel_position(loop, glm::vec3(1.0f, 2.0f, 3.0f));
    {
        ReportCapture capture;
        stop_channel(stopped);
        EXPECT_FALSE(channel_exists(stopped)); // gone at once
        stop_channel(stopped);                 // a second stop is silent
        EXPECT_TRUE(capture.texts().empty()) << testing::PrintToString(capture.texts());
    }
    // No time passes here, so this shows that an update alone neither brings the stopped id back
    // nor drops the one still playing.
    m_audio.play_for(0.0);
    EXPECT_FALSE(channel_exists(stopped));
    EXPECT_TRUE(channel_exists(once));

    m_audio.play_for(10.0);
    EXPECT_FALSE(channel_exists(once));
    ASSERT_TRUE(channel_exists(loop));
    unsigned mode = 0;
    glm::vec3 position(0.0f);
    channel_of(loop).get_mode(&mode);
    channel_of(loop).get_3d_attributes(&position, nullptr);
    // The mode is compared as a whole: set_channel_3d came after set_channel_loop and must have
    // added its flag without clearing the loop.
    EXPECT_EQ(mode, audio::mode_loop_normal | audio::mode_3d);
    EXPECT_EQ(position, glm::vec3(1.0f, 2.0f, 3.0f));

    stop_channel(loop);
    audio_update();
    EXPECT_FALSE(channel_exists(loop));
    EXPECT_EQ(live_channels(), 0);
}

// A channel sits in one of the two groups, both groups sit under master_group, and that sits under
// the core system's own master. The volumes along this path are multiplied, so a change at one
// level reaches everything below it.
TEST_F(AudioSystem, GroupsFormATreeAndScaleWhatIsHeard)
{
    const AudioState& state = audio_state();
    audio::ChannelGroup system_master;
    state.core_system.get_master_channel_group(&system_master);
    audio::ChannelGroup parent;
    state.master_group.get_parent(&parent);
    EXPECT_EQ(parent, system_master);
    for (const audio::ChannelGroup& group : state.channel_groups)
    {
        group.get_parent(&parent);
        EXPECT_EQ(parent, state.master_group);
    }
    EXPECT_NE(state.channel_groups[0], state.channel_groups[1]);

    const int effect = m_tone.play(channel_group_effects);
    const int music = m_tone.play(channel_group_music);
    audio::ChannelGroup group;
    channel_of(music).get_channel_group(&group);
    EXPECT_EQ(group, state.channel_groups[1]);
    channel_of(effect).get_channel_group(&group);
    EXPECT_EQ(group, state.channel_groups[0]);

    // Returns the level after the channel's and its groups' volumes are applied. It starts at -1,
    // which no expected level equals, so a failed read shows.
    const auto heard = [&](int id)
    {
        float level = -1.0f;
        channel_of(id).get_audibility(&level);
        return level;
    };
    set_channel_volume(music, 0.5f);
    state.channel_groups[1].set_volume(0.5f);
    // 0.5 for the channel times 0.5 for its group gives 0.25. The effect is in the other group and
    // stays at 1. No update is needed between setting a volume and reading the level.
    EXPECT_FLOAT_EQ(heard(music), 0.25f);
    EXPECT_FLOAT_EQ(heard(effect), 1.0f);
    state.master_group.set_volume(0.0f);
    EXPECT_FLOAT_EQ(heard(music), 0.0f);
    EXPECT_FLOAT_EQ(heard(effect), 0.0f);
}

TEST_F(AudioSystem, FailingCallsReportTheirCodeAndGoOn)
{
    {
        ReportCapture capture;
        fmod_check(audio::Result::ok);
        EXPECT_EQ(capture.count(), 0u);
    }
    struct Case
    {
        audio::Result result;
        const char* text;
    };
    const Case codes[] = {{audio::Result::invalid_handle, "error: Fmod Error, Error Code : 1"},
                          {audio::Result::file_bad, "error: Fmod Error, Error Code : 6"},
                          {static_cast<audio::Result>(30), "error: Fmod Error, Error Code : 30"}};
    for (const Case& c : codes)
    {
        ReportCapture capture;
        fmod_check(c.result);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{c.text});
    }

    // A real failing call: a null sound cannot play. The id is still given, and is not live.
    ReportCapture capture;
    const int id = play_sound(audio::Sound(), channel_group_effects);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{code_report(audio::Result::invalid_param)});
    EXPECT_FALSE(channel_exists(id));
    // The failed play used up id 0, so the counter goes on with 1.
    EXPECT_EQ(m_tone.play(channel_group_effects), 1);

    // A group index outside the two groups warns and plays nothing.
    capture.clear();
    // A refused play also returns an id and uses it up. Callers therefore cannot tell failure from
    // the returned number and have to ask channel_exists.
    EXPECT_EQ(m_tone.play(2), 2);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Channel group 2 is not valid"});
    EXPECT_FALSE(channel_exists(2));
    EXPECT_EQ(live_channels(), 1);
}

TEST_F(AudioSystem, SoundResourceLoadsPlaysTwiceAndUnloads)
{
    ASSERT_TRUE(m_tone.is_loaded());
    ASSERT_TRUE(m_tone.m_sound);
    unsigned length = 0;
    EXPECT_EQ(m_tone.m_sound.get_length(&length), audio::Result::ok);
    // The length is in milliseconds: 0.1 s gives 100.
    EXPECT_EQ(length, 100u);

    const int first = m_tone.play(channel_group_effects);
    const int second = m_tone.play(channel_group_effects);
    EXPECT_NE(first, second);
    EXPECT_TRUE(channel_exists(first) && channel_exists(second));
    EXPECT_EQ(live_channels(), 2);

    m_tone.unload();
    EXPECT_FALSE(m_tone.is_loaded());
    EXPECT_FALSE(m_tone.m_sound);
    EXPECT_EQ(live_channels(), 0); // its channels stopped with it
    audio_update();
    EXPECT_FALSE(channel_exists(first) || channel_exists(second));

    ReportCapture capture;
    const int id = m_tone.play(channel_group_effects);
    EXPECT_EQ(id, 2);
    // Two reports for one call: the resource complains that it is unloaded, then still passes its
    // null sound on, which fails like the null sound in FailingCallsReportTheirCodeAndGoOn. Id 2
    // is spent on it.
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"error: Trying to play unloaded sound",
                                                         code_report(audio::Result::invalid_param)}));
    EXPECT_FALSE(channel_exists(id));
}

TEST_F(AudioSystem, UnreadableFilesAreReportedAndLoadedWithoutASound)
{
    m_tree.write("corrupt.wav", "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk");
    m_tree.write("empty.ogg", "");
    m_tree.write("text.mp3", std::string(4096, 'x'));
    struct Case
    {
        const char* name;
        audio::Result result;
    };
    const Case cases[] = {{"missing.wav", audio::Result::file_not_found},
                          {"corrupt.wav", audio::Result::file_bad},
                          {"empty.ogg", audio::Result::file_bad},
                          {"text.mp3", audio::Result::file_bad}};
    for (const Case& c : cases)
    {
        Sound sound(c.name, m_tree.path() + "/", FileType::wav, false);
        ReportCapture capture;
        sound.load();
        EXPECT_TRUE(sound.is_loaded()) << c.name; // not tried again on every use
        EXPECT_FALSE(sound.m_sound) << c.name;
        EXPECT_EQ(capture.texts(), std::vector<std::string>{code_report(c.result)}) << c.name;

        capture.clear();
        const int id = sound.play(channel_group_effects);
        EXPECT_FALSE(channel_exists(id)) << c.name;
        // Only one report, unlike playing after unload: the resource counts as loaded, so just the
        // null sound behind it is refused.
        EXPECT_EQ(capture.texts(), std::vector<std::string>{code_report(audio::Result::invalid_param)})
            << c.name;
        sound.unload();
        EXPECT_FALSE(sound.is_loaded()) << c.name;
    }
    EXPECT_EQ(live_channels(), 0);
}

// Uses TEST without the fixture, so no SilentAudio sets up a system first. An audio system left
// running by an earlier test would defeat its purpose.
TEST(AudioSystemLifetime, UpdateWithoutASystemDoesNothing)
{
    ReportCapture capture;
    audio_update();
    EXPECT_EQ(capture.count(), 0u);
}
} // namespace
