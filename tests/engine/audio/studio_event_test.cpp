// Sound bank resources, StudioEvent and the music player over a resources/ tree of bank files on
// the silent device: events by path, the master banks, bad banks and unknown paths reported,
// saved events resolved and instanced with their values, the event editor, and the music.
#include "engine/audio/studio_event.h"

#include "audio_fixtures.h"
#include "engine/audio/backend/audio.h"
#include "engine/audio/music_player.h"
#include "engine/editor/editor_probe.h"
#include "engine/editor/member_editors.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/sound.h"
#include "game/core/game.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <json/reader.h>
#include <json/value.h>
#include <string>
#include <vector>

namespace
{
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// "One.bank" holds "event:/A" twice (loop, then one-shot) and "event:/Shared"; "Two.bank" holds
// its own "event:/Shared"; "Empty.bank" holds nothing; "Bad.bank" is no bank. The first
// "event:/A" has two game-controlled parameters and one of another type.
struct BankSet
{
    BankSet()
    {
        m_banks.bank("Master Bank.bank_master", "{}");
        m_banks.bank("Master Bank.strings.bank_master", "{}");
        m_banks.bank("One.bank", R"({"events": [
            {"path": "event:/A", "parameters": [
                {"name": "speed", "minimum": 0, "maximum": 10, "default": 4},
                {"name": "auto", "type": 2},
                {"name": "mood", "minimum": -1, "maximum": 1, "default": 0.5}],
             "layers": [)" + layer("long.wav", R"("loop": true)") +
                                     R"(]},
            {"path": "event:/A", "layers": [)" +
                                     layer("short.wav") + R"(]},
            {"path": "event:/Shared", "layers": [)" +
                                     layer("short.wav") + R"(]}]})");
        m_banks.bank("Two.bank", R"({"events": [{"path": "event:/Shared"}]})");
        m_banks.bank("Empty.bank", "{}");
        m_banks.bank("Bad.bank", "not a bank");
        m_banks.scan();
    }

    ResourceHandler<AudioBank> bank(const char* name) { return m_banks.manager().get<AudioBank>(name); }

    BankTree m_banks;
};

float value_of(audio::EventInstance instance, int index)
{
    float value = -1.0f;
    instance.get_parameter_value_by_index(index, &value);
    return value;
}

bool playing(audio::EventInstance instance)
{
    audio::PlaybackState state = audio::PlaybackState::stopped;
    instance.get_playback_state(&state);
    return state == audio::PlaybackState::playing;
}

class Banks : public ::testing::Test, public BankSet
{
protected:
    MasterAudioBank* master(const char* name)
    {
        return m_banks.manager().table<MasterAudioBank>().find(name);
    }
};

TEST_F(Banks, ABankLoadsTheMastersAndMapsEachPathToItsFirstDescription)
{
    EXPECT_FALSE(master("Master Bank.bank_master")->is_loaded());
    ReportCapture capture;
    ResourceHandler<AudioBank> one = bank("One.bank");
    ResourceHandler<AudioBank> two = bank("Two.bank");
    EXPECT_TRUE(bank("Empty.bank")->m_events.empty());
    EXPECT_EQ(capture.count(), 0u);
    for (const char* name : {"Master Bank.bank_master", "Master Bank.strings.bank_master"})
    {
        EXPECT_TRUE(master(name)->is_loaded()) << name;
        EXPECT_TRUE(master(name)->m_bank_handle) << name;
        EXPECT_EQ(master(name)->references(), 3) << name; // one per loaded bank, kept
    }

    ASSERT_EQ(one->m_events.size(), 2u);
    const std::vector<audio::EventDescription> listed = get_bank_events(one->m_bank_handle);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(one->get_event("event:/A"), listed[0]);
    EXPECT_EQ(one->get_event("event:/Shared"), listed[2]);
    EXPECT_NE(two->get_event("event:/Shared"), one->get_event("event:/Shared"));

    one->unload(); // refused: banks stay until the audio system unloads them
    EXPECT_TRUE(one->is_loaded());
    EXPECT_EQ(one->get_event("event:/A"), listed[0]);
}

// Without "Master Bank.bank_master" among the resources the banks load as before; the first one
// to load says so, naming the missing file, and the others say nothing more.
TEST(BanksWithoutTheirMaster, TheFirstBankToLoadWarnsOnceAndTheBanksLoadAsBefore)
{
    BankTree banks;
    banks.bank("Master Bank.strings.bank_master", "{}");
    banks.bank("One.bank", R"({"events": [{"path": "event:/A"}]})");
    banks.bank("Two.bank", R"({"events": [{"path": "event:/B"}]})");
    banks.scan();
    ReportCapture capture;
    const ResourceHandler<AudioBank> two = banks.manager().get<AudioBank>("Two.bank");
    const ResourceHandler<AudioBank> one = banks.manager().get<AudioBank>("One.bank");
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"warning: Bank " + banks.m_tree.path("banks/Two.bank") +
                                       " loads without its master bank: \"Master "
                                       "Bank.bank_master\" is not among the resources"});
    EXPECT_TRUE(one->get_event("event:/A"));
    EXPECT_TRUE(two->get_event("event:/B"));
}

TEST_F(Banks, BadBanksAndUnknownPathsAreReportedAndGiveNoDescription)
{
    ReportCapture capture;
    ResourceHandler<AudioBank> bad = bank("Bad.bank");
    ASSERT_EQ(capture.texts().size(), 3u);
    EXPECT_EQ(capture.texts()[0].rfind(
                  "warning: Bank file " + m_banks.m_tree.path("banks/Bad.bank") + " is not a bank: ", 0),
              0u);
    EXPECT_EQ(capture.texts()[1], "error: Fmod Error, Error Code : 6");
    EXPECT_EQ(capture.texts()[2], "error: Bank was nullptr");
    EXPECT_TRUE(bad->is_loaded()); // not tried again on every use
    EXPECT_TRUE(bad->m_events.empty());

    const struct
    {
        AudioBank* bank;
        const char* path;
    } cases[] = {{bad.get(), "event:/A"}, {bank("One.bank").get(), "event:/Missing"}};
    for (const auto& c : cases)
    {
        capture.clear();
        EXPECT_FALSE(c.bank->get_event(c.path)) << c.path;
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{std::string("error: There is no event on : ") + c.path});
    }

    // A bank that is not loaded says so and is searched all the same.
    AudioBank unloaded("Never.bank", m_banks.m_tree.path("banks/"), FileType::bank, false);
    capture.clear();
    EXPECT_FALSE(unloaded.get_event("event:/A"));
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"error: Trying to play unloaded bank",
                                                         "error: There is no event on : event:/A"}));
}

TEST_F(Banks, ASavedEventResolvesItsDescriptionAndInstancesStartWithItsValues)
{
    StudioEvent event;
    event.from_json(parse(R"({"m_bank": {"Resource Name": "One.bank"}, "m_name": "event:/A",
        "m_parameters": [{"Key": ["speed", 4, 0, 0, 10, 0], "Value": 7},
                         {"Key": ["mood", 0.5, 2, -1, 1, 0], "Value": -0.25}]})"));
    ASSERT_TRUE(event.m_bank);
    EXPECT_EQ(event.m_description, event.m_bank->get_event("event:/A"));

    const audio::EventInstance instance = event.create_instance();
    ASSERT_TRUE(instance);
    EXPECT_FALSE(playing(instance)); // made, not started
    EXPECT_EQ(value_of(instance, 0), 7.0f);
    EXPECT_EQ(value_of(instance, 1), 0.0f); // not saved: its default
    EXPECT_EQ(value_of(instance, 2), -0.25f);
    audio::EventInstance held = instance;
    drop_event_instance(&held);
    EXPECT_FALSE(held);
    EXPECT_EQ(instance.start(), audio::Result::invalid_handle); // released

    // Read again without an event: the old description does not stay behind.
    event.from_json(parse(R"({"m_name": ""})"));
    EXPECT_FALSE(event.m_description);

    // A path the bank does not hold, and a bank that is not among the resources.
    struct Case
    {
        const char* json;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {R"({"m_bank": {"Resource Name": "One.bank"}, "m_name": "event:/Gone"})",
         {"error: There is no event on : event:/Gone"}},
        {R"({"m_bank": {"Resource Name": "Nowhere.bank"}, "m_name": "event:/A"})", {}},
    };
    for (const Case& c : cases)
    {
        StudioEvent missing;
        ReportCapture capture;
        missing.from_json(parse(c.json));
        EXPECT_EQ(capture.texts(), c.reports) << c.json;
        EXPECT_FALSE(missing.m_description) << c.json;
        EXPECT_FALSE(missing.m_name.empty()) << c.json;
        capture.clear();
        EXPECT_FALSE(missing.create_instance()) << c.json;
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: EventDescription was nullptr"}) << c.json;
    }
}

// The event editor in a headless ImGui over the same banks.
class EventEditor : public EditorProbe, public BankSet
{
protected:
    EventEditor() { m_event.m_bank = bank("One.bank"); }

    // Draws the event row and the parameters and notes a change.
    void draw()
    {
        m_changed = m_event.show_event() || m_changed;
        if (!m_event.m_name.empty())
            m_changed = m_event.show_parameters() || m_changed;
    }
    // Opens the event menu and chooses its row n (the paths in byte order).
    void choose_event(int n)
    {
        ImVec2 title;
        const auto drawn = [&]
        {
            m_changed = m_event.show_event() || m_changed;
            if (title.x == 0.0f)
                title = last_item_center();
        };
        frame(drawn);
        click(title, drawn);
        frames(3, drawn);
        const ImVec2 rows = popup_content_start();
        ASSERT_GE(rows.x, 0.0f);
        m_changed = false;
        click(ImVec2(rows.x + 10.0f, rows.y + menu_row_height() * (static_cast<float>(n) + 0.5f)), drawn);
    }

    StudioEvent m_event;
    bool m_changed = false;
};

TEST_F(EventEditor, ChoosingAnEventKeepsItsGameControlledParametersAtTheirDefaults)
{
    m_event.m_parameters.push_back({"old", 0, 0.0f, 1.0f, 0.0f, 0, 1.0f});
    choose_event(0); // "event:/A"
    EXPECT_TRUE(m_changed);
    EXPECT_EQ(m_event.m_name, "event:/A");
    EXPECT_EQ(m_event.m_description, m_event.m_bank->get_event("event:/A"));
    ASSERT_EQ(m_event.m_parameters.size(), 2u);
    EXPECT_EQ(m_event.m_parameters[0].m_name, "speed");
    EXPECT_EQ(m_event.m_parameters[0].m_value, 4.0f);
    EXPECT_EQ(m_event.m_parameters[1].m_name, "mood");
    EXPECT_EQ(m_event.m_parameters[1].m_index, 2); // the index the layer gives, not the place in the list
    EXPECT_EQ(m_event.m_parameters[1].m_minimum, -1.0f);
    EXPECT_EQ(m_event.m_parameters[1].m_value, 0.5f);

    open_node({"parameters"});
    const std::vector<std::string> rows = logged_rows([&] { draw(); });
    EXPECT_TRUE(
        rows_in_order(rows, {"parameters", "[ default ] { 4.000 } speed", "[ default ] { 0.500 } mood"}));
    EXPECT_FALSE(has_row(rows, "auto"));

    m_event.m_parameters[1].m_value = 1.0f;
    m_changed = false;
    press(ImHashStr("default##StudioEvent1", 0, id_of({"parameters"}, false)), [&] { draw(); });
    EXPECT_TRUE(m_changed);
    EXPECT_EQ(m_event.m_parameters[1].m_value, 0.5f);
}

TEST_F(EventEditor, TheEventLabelIsDrawnOnlyWhileTheEditorShowsLabels)
{
    struct Restore
    {
        ~Restore() { labels_visible = true; }
    } restore;
    for (const bool visible : {true, false})
    {
        labels_visible = visible;
        const std::vector<std::string> rows = logged_rows([&] { m_event.show_event(); });
        EXPECT_EQ(has_row(rows, "event"), visible) << testing::PrintToString(rows);
    }
}

TEST_F(EventEditor, AnotherBankClearsTheEventAndKeepsTheOldParametersUntilAnEventIsChosen)
{
    choose_event(0);
    ASSERT_EQ(m_event.m_parameters.size(), 2u);
    // The "bank" picker's rows: the filter, a separator, "null", then the banks in byte order
    // ("Bad.bank", "Empty.bank", "One.bank", "Two.bank").
    bool changed = false;
    const auto draw = [&] { changed = m_event.show_music() || changed; };
    open_node({"Music"});
    ImVec2 button;
    frame(
        [&]
        {
            if (ImGui::TreeNode("Music"))
            {
                show_resource_picker(m_event.m_bank, "bank");
                button = last_item_start();
                ImGui::TreePop();
            }
        });
    click(button, draw);
    frame(draw);
    const ImVec2 start = popup_content_start();
    ASSERT_GE(start.x, 0.0f);
    const float first_row = start.y + ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y * 2.0f;
    click(ImVec2(start.x + 10.0f, first_row + menu_row_height() * 4.5f), draw);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(m_event.m_bank);
    EXPECT_EQ(m_event.m_bank->m_name, "Two.bank");
    EXPECT_TRUE(m_event.m_name.empty());
    EXPECT_FALSE(m_event.m_description);
    EXPECT_EQ(m_event.m_parameters.size(), 2u);
}

// The music: a looping sound on the music group or a started event instance, one at a time.
class Music : public Banks
{
protected:
    ResourceHandler<Sound> sound(const char* name) { return m_banks.manager().get<Sound>(name); }
    StudioEvent event(const char* path)
    {
        StudioEvent event;
        event.m_bank = bank("One.bank");
        event.m_name = path;
        event.m_description = event.m_bank->get_event(path);
        return event;
    }
    static unsigned position(int id)
    {
        unsigned at = 0;
        audio_state().channel_map.at(id).get_position(&at);
        return at;
    }

    MusicPlayer m_music;
};

TEST_F(Music, TheSoundThatIsTheMusicGoesOnAndAnotherReplacesIt)
{
    ResourceHandler<Sound> first = sound("long.wav");
    m_music.play_sound(first);
    EXPECT_TRUE(m_music.m_simple);
    EXPECT_TRUE(m_music.is_playing());
    const int channel = m_music.m_channel;
    unsigned mode = 0;
    audio_state().channel_map.at(channel).get_mode(&mode);
    EXPECT_EQ(mode, audio::mode_loop_normal);
    audio::ChannelGroup group;
    audio_state().channel_map.at(channel).get_channel_group(&group);
    EXPECT_EQ(group, audio_state().channel_groups[channel_group_music]);
    EXPECT_EQ(first->references(), 2);

    m_banks.m_audio.play_for(1.5); // past the sound's length: it loops
    m_music.play_sound(sound("long.wav"));
    EXPECT_EQ(m_music.m_channel, channel);
    EXPECT_EQ(position(channel), 500u); // not restarted

    m_music.play_sound(ResourceHandler<Sound>()); // nothing
    EXPECT_EQ(m_music.m_channel, channel);
    m_music.play_sound(sound("short.wav"));
    m_banks.m_audio.play_for(0.0);
    EXPECT_FALSE(channel_exists(channel));
    EXPECT_TRUE(channel_exists(m_music.m_channel));
    EXPECT_EQ(first->references(), 1); // the music gave its reference back
    EXPECT_EQ(m_music.get_sound()->m_name, "short.wav");

    m_music.stop();
    EXPECT_EQ(m_music.m_channel, -1);
    EXPECT_FALSE(m_music.get_sound());
    EXPECT_FALSE(m_music.is_playing());
}

TEST_F(Music, TheEventThatIsTheMusicGoesOnAndAPlainSoundInBetweenStartsItAgain)
{
    m_music.play_event(event("event:/A"));
    EXPECT_FALSE(m_music.m_simple);
    const audio::EventInstance first = m_music.m_instance;
    ASSERT_TRUE(first);
    EXPECT_TRUE(playing(first));
    EXPECT_EQ(value_of(first, 0), 4.0f);

    m_music.play_event(event("event:/A"));
    EXPECT_EQ(m_music.m_instance, first);

    m_music.play_sound(sound("long.wav"));
    EXPECT_FALSE(m_music.m_instance);
    audio::PlaybackState state;
    EXPECT_EQ(first.get_playback_state(&state), audio::Result::invalid_handle); // stopped and released
    m_music.play_event(event("event:/A"));
    EXPECT_TRUE(m_music.m_instance);
    EXPECT_NE(m_music.m_instance, first);
    EXPECT_EQ(m_music.m_channel, -1); // the sound stopped
    EXPECT_TRUE(playing(m_music.m_instance));

    // An event without a description: reported once, nothing plays.
    ReportCapture capture;
    StudioEvent none;
    none.m_name = "event:/Nothing";
    m_music.play_event(none);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: EventDescription was nullptr"});
    EXPECT_FALSE(m_music.is_playing());
}

TEST_F(Music, TheSoundThatIsTheGamesMusicRefusesToUnload)
{
    MusicPlayer& music = game_record().m_music;
    ResourceHandler<Sound> playing_sound = sound("long.wav");
    ResourceHandler<Sound> other = sound("short.wav");
    music.play_sound(playing_sound);
    playing_sound->unload();
    other->unload();
    EXPECT_TRUE(playing_sound->is_loaded());
    EXPECT_TRUE(channel_exists(music.m_channel));
    EXPECT_FALSE(other->is_loaded());
    music.stop();
    playing_sound->unload();
    EXPECT_FALSE(playing_sound->is_loaded());
}
} // namespace
