// The audio layer's studio side: bank files read or refused, wrong values warned about and read
// with defaults, instances with their own parameter values and positions, released instances
// playing to their end, unloading, and the listener.
#include "engine/audio/backend/audio_layer.h"

#include "engine/audio/audio_fixtures.h"
#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
using audio::Result;

// A silent studio system with two tones: "short.wav" (0.1 s) and "long.wav" (1 s).
class StudioLayer : public ::testing::Test
{
protected:
    // The setup is here and not in a constructor because ASSERT_ macros return from the function,
    // which a constructor does not allow. A fatal failure here also keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_EQ(audio::StudioSystem::create(&m_studio), Result::ok);
        ASSERT_EQ(m_studio.initialize(8, 0, audio::init_silent_output), Result::ok);
        // A second handle to the system inside m_studio, used to move the clock and to count
        // channels. The fixture does not release it separately.
        m_studio.get_core_system(&m_core);
        ASSERT_TRUE(write_tone(m_tree.path("short.wav"), 0.1));
        ASSERT_TRUE(write_tone(m_tree.path("long.wav"), 1.0));
    }
    // Runs before the members are destroyed, so the studio system is released while the temporary
    // files still exist.
    void TearDown() override { m_studio.release(); }

    // Writes text as a bank and loads it; the result is kept in m_result.
    audio::Bank load(const std::string& text)
    {
        // Each load writes the same file name, replacing the text of the bank before it. The bank
        // lies beside the tones because sound names in it are looked up in its own directory.
        m_tree.write("test.bank", text);
        audio::Bank bank;
        m_result = m_studio.load_bank_file(m_tree.path("test.bank"), 0, &bank);
        return bank;
    }
    // A bank of one event.
    audio::EventDescription load_event(const std::string& event)
    {
        // The bank handle is dropped here, yet the event stays usable: handles do not own what
        // they name, and the bank stays loaded until it is unloaded or the system is released. An
        // empty list gives a null handle, since front() on it would be undefined.
        const std::vector<audio::EventDescription> list = events(load(R"({"events": [)" + event + "]}"));
        return list.empty() ? audio::EventDescription() : list.front();
    }
    // Works in two steps: the count sizes the list, then the list is filled. In the second call
    // count goes in as the room available and comes back as the number written.
    static std::vector<audio::EventDescription> events(audio::Bank bank)
    {
        int count = 0;
        bank.get_event_count(&count);
        std::vector<audio::EventDescription> list(static_cast<size_t>(count));
        bank.get_event_list(list.data(), count, &count);
        return list;
    }
    static std::string path_of(audio::EventDescription event)
    {
        std::string path;
        event.get_path(&path);
        return path;
    }
    // A failure is recorded but does not stop the test, which then goes on with a null instance.
    // Each call makes another instance, so two calls on one event give two independent ones.
    static audio::EventInstance instance_of(audio::EventDescription event)
    {
        audio::EventInstance instance;
        EXPECT_EQ(event.create_instance(&instance), Result::ok);
        return instance;
    }
    // Gives a null channel when the layer is not sounding: before start, after a one-shot layer
    // has ended, or when its sound file could not be read. Tests use the handle's truth value for
    // this.
    static audio::Channel layer_channel(audio::EventInstance instance, int layer)
    {
        audio::Channel channel;
        instance.get_layer_channel(layer, &channel);
        return channel;
    }
    static float heard(audio::Channel channel)
    {
        float level = -1.0f;
        channel.get_audibility(&level);
        return level;
    }
    // Starts from stopped, so true is returned only when the studio itself says that the instance
    // plays.
    static bool playing(audio::EventInstance instance)
    {
        audio::PlaybackState state = audio::PlaybackState::stopped;
        instance.get_playback_state(&state);
        return state == audio::PlaybackState::playing;
    }
    int channels() const
    {
        int count = -1;
        m_core.get_channels_playing(&count);
        return count;
    }
    // The clock must move first. The update then acts on the new time, ending layers and lowering
    // fades; the other way round it would still see the old time. The seconds are simulated, so a
    // test never waits for them.
    void play_for(double seconds) const
    {
        m_core.advance_clock(seconds);
        m_studio.update();
    }

    TempTree m_tree;
    audio::StudioSystem m_studio;
    audio::System m_core;
    // Holds the result of the latest load() or load_event() only. Tests that call load_bank_file
    // directly check its return value instead.
    Result m_result = Result::ok;
};

// The events are written as B, then A, so a list sorted by path would fail. Parameter indices
// follow the file in the same way: speed is 0 and distance is 1.
TEST_F(StudioLayer, BankListsItsEventsAndParametersInFileOrder)
{
    const audio::Bank bank = load(R"({"events": [
        {"path": "event:/B", "3d": true, "layers": [{"sound": "short.wav"}]},
        {"path": "event:/A", "parameters": [
            {"name": "speed", "minimum": -1, "maximum": 4, "default": 2, "type": 0},
            {"name": "distance", "type": 3}]}]})");
    ASSERT_EQ(m_result, Result::ok);
    const std::vector<audio::EventDescription> list = events(bank);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(path_of(list[0]), "event:/B");
    EXPECT_EQ(path_of(list[1]), "event:/A");
    bool spatial = false;
    list[0].is_3d(&spatial);
    EXPECT_TRUE(spatial);
    // spatial is still true from the first event, so false here means the call has written it. An
    // event without a "3d" entry is not spatial.
    list[1].is_3d(&spatial);
    EXPECT_FALSE(spatial);

    int count = 0;
    list[1].get_parameter_count(&count);
    ASSERT_EQ(count, 2);
    audio::ParameterDescription speed;
    audio::ParameterDescription distance;
    list[1].get_parameter_by_index(0, &speed);
    list[1].get_parameter_by_index(1, &distance);
    EXPECT_EQ(speed.name, "speed");
    EXPECT_EQ(speed.index, 0);
    EXPECT_EQ(speed.minimum, -1.0f);
    EXPECT_EQ(speed.maximum, 4.0f);
    EXPECT_EQ(speed.default_value, 2.0f);
    EXPECT_EQ(distance.index, 1);
    EXPECT_EQ(distance.type, 3);
    EXPECT_EQ(distance.maximum, 1.0f); // the defaults: 0 to 1, starting at the minimum
    EXPECT_EQ(distance.default_value, 0.0f);
    // Index 2 is one past the last of the two parameters.
    EXPECT_EQ(list[1].get_parameter_by_index(2, &speed), Result::invalid_param);

    std::string path;
    bank.get_path(&path);
    EXPECT_EQ(path, m_tree.path("test.bank"));
    int banks = 0;
    m_studio.get_bank_count(&banks);
    EXPECT_EQ(banks, 1);
}

TEST_F(StudioLayer, FilesThatAreNoBanksAreRefusedWithTheReason)
{
    struct Case
    {
        const char* text;
        Result result;
        const char* reason; // the end of the warning after "Bank file <path>"
    };
    // Nesting past the parser's stack limit makes it throw instead of report.
    const std::string nested = "{\"events\": " + std::string(2000, '[');
    // The nested text has a variable of its own because its case keeps only the pointer, which
    // must stay valid through the loop. The positions are those where the parser gave up: the
    // first text has 12 characters, so it reports column 13, just past the end.
    const Case cases[] = {
        {"{\"events\": [", Result::file_bad, " is not a bank: Line 1, Column 13: "},
        {nested.c_str(), Result::file_bad, " is not a bank: Exceeded stackLimit in readValue()"},
        {"", Result::file_bad, " is not a bank: Line 1, Column 1: "},
        {"[1, 2]", Result::file_bad, " is not a bank: it does not hold a JSON object"},
        {R"({"events": {"path": "event:/A"}})", Result::file_bad, " is not a bank: \"events\" is not a list"},
        {"{}", Result::ok, nullptr}, // a bank without events, as the master banks are
    };
    for (const Case& c : cases)
    {
        ReportCapture capture;
        const audio::Bank bank = load(c.text);
        EXPECT_EQ(m_result, c.result) << c.text;
        EXPECT_EQ(static_cast<bool>(bank), c.result == Result::ok) << c.text;
        std::vector<std::string> expected;
        if (c.reason != nullptr)
            expected.push_back("warning: Bank file " + m_tree.path("test.bank") + c.reason);
        EXPECT_EQ(capture.texts().size(), expected.size()) << c.text;
        // The size check above does not stop the test, so the first report may be missing and must
        // not be read unchecked.
        if (!expected.empty() && !capture.texts().empty())
        {
            // Compares only as many characters as are expected. What the parser adds after the
            // line and column is left open.
            EXPECT_EQ(capture.texts()[0].substr(0, expected[0].size()), expected[0]) << c.text;
        }
    }

    ReportCapture capture;
    audio::Bank bank;
    EXPECT_EQ(m_studio.load_bank_file(m_tree.path("missing.bank"), 0, &bank), Result::file_not_found);
    // test.bank holds the last case's "{}" by now, which loads with 0 as the second argument. The
    // refusal is therefore due to the 1. Neither this failure nor the missing file writes a
    // report; the result alone tells the caller.
    EXPECT_EQ(m_studio.load_bank_file(m_tree.path("test.bank"), 1, &bank), Result::invalid_param);
    EXPECT_FALSE(bank);
    EXPECT_EQ(capture.count(), 0u);
    int banks = -1;
    m_studio.get_bank_count(&banks);
    EXPECT_EQ(banks, 1); // only the one without events
}

// Each case: one event entry with one wrong value, the warning it gives (after "Bank file
// <path>, event event:/E: ") and what the event holds afterwards.
TEST_F(StudioLayer, WrongValuesAreWarnedAboutAndReadWithDefaults)
{
    struct Case
    {
        std::string event;
        std::string warning;
        float maximum;  // of parameter 0
        float fallback; // its default value
        // How many layers the event keeps, and so also the first layer index that must be refused.
        int layers;
    };
    // The start that the entries share. The braces around an entry are added in the loop. Every
    // entry also declares a parameter x, because the loop reads parameter 0 in every case, even
    // where the wrong value is in a layer.
    const std::string p = R"("path": "event:/E", )";
    // Follow the first two cases: minimum 2 with maximum 1 raises the maximum to 2, and the
    // default, being the minimum, is 2 as well. A default of 7 in the usual range 0 to 1 is
    // brought down to 1. The numbers 1e300 and 1e20 are valid JSON, but do not fit the float
    // maximum and the integer type, so they are replaced too.
    const Case cases[] = {
        {p + R"("parameters": [{"name": "x", "minimum": 2, "maximum": 1}])",
         "parameter x has its maximum below its minimum; the maximum becomes 2", 2.0f, 2.0f, 0},
        {p + R"("parameters": [{"name": "x", "default": 7}])",
         "parameter x has its default outside its range; 1 is used", 1.0f, 1.0f, 0},
        {p + R"("parameters": [{"name": "x", "maximum": "far"}])", "\"maximum\" is not a number; 1 is used",
         1.0f, 0.0f, 0},
        {p + R"("parameters": [{"name": "x", "maximum": 1e300}])", "\"maximum\" is not a number; 1 is used",
         1.0f, 0.0f, 0},
        {p + R"("parameters": [{"name": "x", "type": 1e20}])",
         "parameter x has a \"type\" out of range; 0 is used", 1.0f, 0.0f, 0},
        {p + R"("parameters": [{"name": "x"}, {"minimum": 1}])",
         "a parameter without a \"name\" text is left out", 1.0f, 0.0f, 0},
        {p + R"("parameters": [{"name": "x"}], "layers": [{"sound": "short.wav", "volume": -2}])",
         "layer short.wav has a negative volume; 1 is used", 1.0f, 0.0f, 1},
        {p + R"("parameters": [{"name": "x"}], "layers": [{"sound": "short.wav", "loop": "yes"}])",
         "\"loop\" is not true or false; false is used", 1.0f, 0.0f, 1},
        {p + R"("parameters": [{"name": "x"}], "layers": [{"sound": "short.wav", "volume_by": {"parameter": "y"}}])",
         "layer short.wav has a \"volume_by\" without a parameter of the event; it is left out", 1.0f, 0.0f,
         1},
        {p + R"("parameters": [{"name": "x"}], "layers": [{"volume": 1}, {"sound": "short.wav"}])",
         "a layer without a \"sound\" file name is left out", 1.0f, 0.0f, 1},
        {p + R"("parameters": [{"name": "x"}], "layers": 3)", "\"layers\" is not a list and is left out",
         1.0f, 0.0f, 0},
        {p + R"("fade_out": -1, "parameters": [{"name": "x"}])", "\"fade_out\" is negative; 0 is used", 1.0f,
         0.0f, 0},
        {p + R"("fade_out": "slow", "parameters": [{"name": "x"}])",
         "\"fade_out\" is not a number; 0 is used", 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        ReportCapture capture;
        const audio::EventDescription event = load_event("{" + c.event + "}");
        ASSERT_EQ(m_result, Result::ok) << c.event;
        ASSERT_TRUE(event) << c.event;
        // The whole list is compared, so one wrong value must give exactly one warning and no
        // others that follow from it.
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Bank file " + m_tree.path("test.bank") +
                                                            ", event event:/E: " + c.warning})
            << c.event;
        audio::ParameterDescription parameter;
        EXPECT_EQ(event.get_parameter_by_index(0, &parameter), Result::ok) << c.event;
        EXPECT_EQ(parameter.maximum, c.maximum) << c.event;
        EXPECT_EQ(parameter.default_value, c.fallback) << c.event;
        const audio::EventInstance instance = instance_of(event);
        audio::Channel channel;
        // One past the last layer kept: with no layers index 0 is refused, with one layer index 1
        // is. A layer that should have been left out would make this index valid.
        EXPECT_EQ(instance.get_layer_channel(c.layers, &channel), Result::invalid_param) << c.event;
        if (c.layers == 1)
        {
            instance.start();
            // The layer is at full level in each of these cases: the negative volume became 1, and
            // the volume_by that was left out scales nothing. Where a layer without a sound was
            // dropped, the one after it has moved up to index 0.
            EXPECT_FLOAT_EQ(heard(layer_channel(instance, 0)), 1.0f) << c.event;
        }
        // Ends this case's instance and bank before the next case writes the file again.
        m_studio.unload_all();
    }
}

TEST_F(StudioLayer, EventsWithoutAPathAndUnreadableSoundsLeaveTheRestPlaying)
{
    ReportCapture capture;
    const audio::Bank bank = load(R"({"events": [{"layers": []}, 7,
        {"path": "event:/E", "layers": [{"sound": "gone.wav"}, {"sound": "long.wav"}]}]})");
    const std::string file = "warning: Bank file " + m_tree.path("test.bank");
    // Events are numbered by their place in the file, counting the ones left out: the object
    // without a path is 0 and the bare 7 is 1. A bad entry does not stop the reading of those
    // after it.
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{file + ": event 0 has no \"path\" text and is left out",
                                        file + ": event 1 has no \"path\" text and is left out",
                                        file + ", event event:/E: sound file " + m_tree.path("gone.wav") +
                                            " cannot be read (code 5); the layer is silent"}));
    const std::vector<audio::EventDescription> list = events(bank);
    ASSERT_EQ(list.size(), 1u);
    const audio::EventInstance instance = instance_of(list[0]);
    EXPECT_EQ(instance.start(), Result::ok);
    // A layer whose file cannot be read keeps its index, so long.wav stays layer 1. This differs
    // from a layer without a "sound" name, which is removed and lets later ones move up.
    EXPECT_FALSE(layer_channel(instance, 0));
    EXPECT_TRUE(layer_channel(instance, 1));
    EXPECT_TRUE(playing(instance));
}

TEST_F(StudioLayer, InstancesHoldTheirOwnParameterValuesAndPositions)
{
    // The first layer gets quieter as "calm" rises, from factor 1 at value 0 to factor 0 at value
    // 2. The second has no volume_by, so it shows that the parameter touches only layers that ask
    // for it.
    const audio::EventDescription event = load_event(R"({"path": "event:/E", "3d": true,
        "parameters": [{"name": "calm", "minimum": 0, "maximum": 2, "default": 0}],
        "layers": [)" + std::string(R"({"sound": "long.wav", "loop": true, "volume": 0.5,
                  "volume_by": {"parameter": "calm", "at_minimum": 1, "at_maximum": 0}},
                  {"sound": "long.wav"}]})"));
    const audio::EventInstance a = instance_of(event);
    const audio::EventInstance b = instance_of(event);
    EXPECT_FALSE(playing(a));
    EXPECT_FALSE(layer_channel(a, 0)); // nothing plays before start
    a.start();
    b.start();
    // Two instances of two layers each.
    EXPECT_EQ(channels(), 4);

    // Values are held in range; what is not a number and unknown indices are refused.
    struct Case
    {
        int index;
        float value;
        Result result;
        // What parameter 0 holds afterwards, whichever index the case addressed.
        float held;
    };
    // The cases run in order on the same instance. 5 is held at the maximum 2 and -3 at the
    // minimum 0; the refused calls after them must leave that 0 untouched.
    const Case cases[] = {{0, 1.0f, Result::ok, 1.0f},
                          {0, 5.0f, Result::ok, 2.0f},
                          {0, -3.0f, Result::ok, 0.0f},
                          {0, std::numeric_limits<float>::quiet_NaN(), Result::invalid_param, 0.0f},
                          {1, 1.0f, Result::invalid_param, 0.0f},
                          {-1, 1.0f, Result::invalid_param, 0.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(a.set_parameter_value_by_index(c.index, c.value), c.result) << c.value;
        float value = -1.0f;
        a.get_parameter_value_by_index(0, &value);
        EXPECT_EQ(value, c.held) << c.value;
    }
    // 1.5 is three quarters of the way from 0 to 2, so the factor falls from 1 to 0.25. With the
    // layer's own volume of 0.5 the level is 0.125, and it applies without an update.
    a.set_parameter_value_by_index(0, 1.5f);
    EXPECT_FLOAT_EQ(heard(layer_channel(a, 0)), 0.5f * 0.25f); // a quarter of the way from 0 to 1 up
    EXPECT_FLOAT_EQ(heard(layer_channel(b, 0)), 0.5f);         // b keeps its own value
    EXPECT_FLOAT_EQ(heard(layer_channel(a, 1)), 1.0f);         // the layer without a curve

    audio::Attributes3D attributes;
    a.get_3d_attributes(&attributes);
    EXPECT_EQ(attributes.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(attributes.up, glm::vec3(0.0f, 1.0f, 0.0f));
    // Only the position is changed in the attributes just read, so the instance's forward and up
    // vectors go back as they were.
    attributes.position = glm::vec3(4.0f, 0.0f, -2.0f);
    a.set_3d_attributes(attributes);
    glm::vec3 position(0.0f);
    unsigned mode = 0;
    layer_channel(a, 1).get_3d_attributes(&position, nullptr);
    layer_channel(a, 1).get_mode(&mode);
    EXPECT_EQ(position, glm::vec3(4.0f, 0.0f, -2.0f));
    // Layer 1 does not loop, so the 3D flag stands alone. Layer 0 would have the loop flag as
    // well.
    EXPECT_EQ(mode, audio::mode_3d);
    // position still holds a's place, so the zero vector must have been written for b.
    layer_channel(b, 1).get_3d_attributes(&position, nullptr);
    EXPECT_EQ(position, glm::vec3(0.0f));

    // A new instance starts at the parameter's default, not at another instance's value.
    float value = -1.0f;
    instance_of(event).get_parameter_value_by_index(0, &value);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(StudioLayer, OneShotsEndByThemselvesAndStartRestartsFromTheBeginning)
{
    const audio::EventDescription event = load_event(
        R"({"path": "event:/Hit", "layers": [{"sound": "short.wav"}, {"sound": "long.wav", "loop": true}]})");
    const audio::EventInstance instance = instance_of(event);
    instance.start();
    // At 0.5 s the 0.1 s layer is long over, but the looping one still sounds. An instance counts
    // as playing as long as one of its layers does.
    play_for(0.5);
    EXPECT_TRUE(playing(instance));
    EXPECT_FALSE(layer_channel(instance, 0)); // the one-shot layer has ended
    unsigned at = 0;
    layer_channel(instance, 1).get_position(&at);
    // Positions are in milliseconds. 0.5 s is within the 1 s tone, so the loop has not wrapped
    // round yet.
    EXPECT_EQ(at, 500u);

    // Starting an instance that already plays begins all its layers again, also the one that had
    // ended. The count of two below shows that the old looping channel was replaced, not left
    // beside the new one.
    instance.start();
    layer_channel(instance, 1).get_position(&at);
    EXPECT_EQ(at, 0u);
    EXPECT_TRUE(layer_channel(instance, 0));
    EXPECT_EQ(channels(), 2);

    // This event has no "fade_out", so even a stop that allows a fade ends it at once.
    instance.stop(audio::StopMode::allow_fadeout);
    EXPECT_FALSE(playing(instance));
    EXPECT_EQ(channels(), 0);
    const audio::EventDescription once =
        load_event(R"({"path": "event:/Once", "layers": [{"sound": "short.wav"}]})");
    const audio::EventInstance shot = instance_of(once);
    shot.start();
    play_for(0.05);
    EXPECT_TRUE(playing(shot));
    // 0.05 and 0.06 s make 0.11 s, just past the tone. With no looping layer the instance then
    // stops by itself.
    play_for(0.06);
    EXPECT_FALSE(playing(shot));
}

// A stop that allows a fade-out lowers an event's layers to silence over its "fade_out" time and
// ends them then, also after the instance was released; an immediate stop, or an event without a
// fade-out, ends the sound at once.
TEST_F(StudioLayer, AStoppedInstanceFadesOutOverItsEventsFadeOutTime)
{
    const audio::EventDescription fading = load_event(
        R"({"path": "event:/Music", "fade_out": 0.5, "layers": [{"sound": "long.wav", "loop": true, "volume": 0.5}]})");
    const audio::EventInstance instance = instance_of(fading);
    instance.start();
    play_for(0.1);
    // The channel is fetched once and kept, so the levels read during the fade all belong to the
    // same sound.
    const audio::Channel channel = layer_channel(instance, 0);
    ASSERT_TRUE(channel);
    EXPECT_FLOAT_EQ(heard(channel), 0.5f);

    ASSERT_EQ(instance.stop(audio::StopMode::allow_fadeout), Result::ok);
    EXPECT_TRUE(playing(instance));
    // The stop itself does not change the level. The fade starts from the full 0.5 and the
    // instance counts as playing until it is done.
    EXPECT_FLOAT_EQ(heard(channel), 0.5f);
    play_for(0.125);
    // A quarter of the 0.5 s has passed, so three quarters of the level are left: 0.5 * 0.75 =
    // 0.375.
    EXPECT_FLOAT_EQ(heard(channel), 0.375f);
    // A second stop keeps the fade that runs.
    instance.stop(audio::StopMode::allow_fadeout);
    play_for(0.25);
    // 0.125 + 0.25 = 0.375 s have passed since the first stop, which leaves a quarter of the
    // level: 0.5 * 0.25 = 0.125. The time is counted from the first stop, not the second.
    EXPECT_FLOAT_EQ(heard(channel), 0.125f);
    EXPECT_TRUE(playing(instance));
    play_for(0.125);
    EXPECT_FALSE(playing(instance));
    EXPECT_EQ(channels(), 0);

    // Released while it fades: it fades on to its end all the same.
    instance.start();
    instance.stop(audio::StopMode::allow_fadeout);
    instance.release();
    play_for(0.25);
    // The handle went stale with the release, so counting channels is how the fade is followed
    // from here on. Half of it has run at this point.
    EXPECT_EQ(channels(), 1);
    play_for(0.25);
    EXPECT_EQ(channels(), 0);

    // An immediate stop does not fade.
    const audio::EventInstance cut = instance_of(fading);
    cut.start();
    cut.stop(audio::StopMode::immediate);
    EXPECT_FALSE(playing(cut));

    // Without "fade_out" a stop ends the sound at once.
    const audio::EventInstance plain = instance_of(
        load_event(R"({"path": "event:/Plain", "layers": [{"sound": "long.wav", "loop": true}]})"));
    plain.start();
    plain.stop(audio::StopMode::allow_fadeout);
    EXPECT_FALSE(playing(plain));
    EXPECT_EQ(channels(), 0);
}

TEST_F(StudioLayer, ReleasedInstancesPlayToTheirEndWithStaleHandles)
{
    const audio::EventDescription event =
        load_event(R"({"path": "event:/Hit", "layers": [{"sound": "short.wav"}]})");
    const audio::EventInstance instance = instance_of(event);
    instance.start();
    EXPECT_EQ(instance.release(), Result::ok);
    int count = -1;
    event.get_instance_count(&count);
    // The event stops counting the instance at the release, although its sound is still heard.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(instance.start(), Result::invalid_handle);
    // The event has no parameter 0, but the stale handle is noticed first: a live instance would
    // answer invalid_param for an unknown index.
    EXPECT_EQ(instance.set_parameter_value_by_index(0, 1.0f), Result::invalid_handle);
    EXPECT_EQ(instance.release(), Result::invalid_handle);
    EXPECT_EQ(channels(), 1); // still heard
    play_for(0.2);
    EXPECT_EQ(channels(), 0);

    // An instance released while stopped goes at once.
    const audio::EventInstance idle = instance_of(event);
    EXPECT_EQ(idle.release(), Result::ok);
    audio::PlaybackState state;
    EXPECT_EQ(idle.get_playback_state(&state), Result::invalid_handle);
}

TEST_F(StudioLayer, UnloadingEndsEveryInstanceAndStalesEveryHandle)
{
    const audio::EventDescription event =
        load_event(R"({"path": "event:/Loop", "layers": [{"sound": "long.wav", "loop": true}]})");
    // Replaces the file of the first bank, not the bank itself: the event above still makes
    // instances. unload_all thus has two banks to remove.
    const audio::Bank bank = load(R"({"events": [{"path": "event:/Other"}]})");
    const audio::EventInstance kept = instance_of(event);
    const audio::EventInstance released = instance_of(event);
    kept.start();
    released.start();
    released.release(); // a looping instance plays on until its bank goes
    // Five lengths of the tone, so both instances have to be looping to be heard still, the
    // released one included.
    play_for(5.0);
    EXPECT_EQ(channels(), 2);

    EXPECT_EQ(m_studio.unload_all(), Result::ok);
    EXPECT_EQ(channels(), 0);
    int count = -1;
    std::string path;
    // bank comes from the second load and event from the first, so stale handles are found for
    // both banks. They answer with invalid_handle, so code that keeps handles past an unload gets
    // an error to check.
    EXPECT_EQ(bank.get_event_count(&count), Result::invalid_handle);
    EXPECT_EQ(event.get_path(&path), Result::invalid_handle);
    audio::EventInstance made;
    EXPECT_EQ(event.create_instance(&made), Result::invalid_handle);
    // This instance was never released by the test. Unloading its bank ends it and makes its
    // handle stale all the same.
    EXPECT_EQ(kept.start(), Result::invalid_handle);
    m_studio.get_bank_count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bank.unload(), Result::invalid_handle);
}

// The values are read back twice: from the studio system, and from the core system it hands them
// on to. No update is needed in between.
TEST_F(StudioLayer, TheListenerIsHeldForListenerZeroOnly)
{
    audio::Attributes3D attributes;
    EXPECT_EQ(m_studio.get_listener_attributes(0, &attributes), Result::ok);
    EXPECT_EQ(attributes.forward, glm::vec3(0.0f)); // never set
    attributes = {glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                  glm::vec3(0.0f, 1.0f, 0.0f)};
    EXPECT_EQ(m_studio.set_listener_attributes(0, attributes), Result::ok);
    EXPECT_EQ(m_studio.set_listener_attributes(1, attributes), Result::invalid_param);
    audio::Attributes3D read;
    m_studio.get_listener_attributes(0, &read);
    EXPECT_EQ(read.position, attributes.position);
    EXPECT_EQ(read.forward, attributes.forward);
    EXPECT_EQ(read.up, attributes.up);
    glm::vec3 forward(0.0f);
    // A null pointer leaves out an output that is not wanted. Here only the forward vector is
    // asked for.
    m_core.get_3d_listener_attributes(0, nullptr, nullptr, &forward, nullptr);
    EXPECT_EQ(forward, attributes.forward);
}
} // namespace

namespace
{
// An event on OpenAL Soft's null output: its layers start together, a one-shot event ends on its
// own, and the listener's attributes reach OpenAL. Skipped when no OpenAL device opens.
TEST(StudioOpenAl, AnEventPlaysToItsEndWithTheListenerSet)
{
    // The last argument 0 keeps a value already set in the environment, so a run can choose its
    // own driver. It has to be set before initialize opens the device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    TempTree tree;
    ASSERT_TRUE(write_tone(tree.path("tone.wav"), 0.05));
    tree.write("test.bank", R"({"events": [{"path": "event:/E", "3d": true,
        "layers": [{"sound": "tone.wav"}, {"sound": "tone.wav", "volume": 0.5}]}]})");
    audio::StudioSystem studio;
    audio::StudioSystem::create(&studio);
    ASSERT_EQ(studio.initialize(8, 0, audio::init_normal), Result::ok);
    audio::Bank bank;
    ASSERT_EQ(studio.load_bank_file(tree.path("test.bank"), 0, &bank), Result::ok);
    audio::System core;
    studio.get_core_system(&core);
    // Initializing succeeds even if no OpenAL device opens, so the output has to be asked for.
    // Starting from silent means that a query without an answer leads to the skip.
    audio::Output output = audio::Output::silent;
    core.get_output(&output);
    if (output != audio::Output::openal)
    {
        // GTEST_SKIP returns from the test, so the system has to be released before it.
        studio.release();
        GTEST_SKIP() << "no OpenAL device";
    }
    const audio::Attributes3D listener{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                                       glm::vec3(0.0f, 1.0f, 0.0f)};
    EXPECT_EQ(studio.set_listener_attributes(0, listener), Result::ok);

    audio::EventDescription event;
    int count = 0;
    bank.get_event_list(&event, 1, &count);
    audio::EventInstance instance;
    ASSERT_EQ(event.create_instance(&instance), Result::ok);
    ASSERT_EQ(instance.start(), Result::ok);
    int playing_channels = 0;
    core.get_channels_playing(&playing_channels);
    // Both layers sound directly after start, before any update.
    EXPECT_EQ(playing_channels, 2);
    audio::Channel quiet;
    instance.get_layer_channel(1, &quiet);
    float level = 0.0f;
    quiet.get_audibility(&level);
    EXPECT_FLOAT_EQ(level, 0.5f);

    audio::PlaybackState state = audio::PlaybackState::playing;
    // The device plays in real time, so the 0.05 s tone cannot be skipped with advance_clock. The
    // limit of 3 s turns an event that never ends into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (state == audio::PlaybackState::playing && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The update has to run inside the loop, since it is what lets the studio notice that the
        // layers have ended. Without it the state could stay at playing.
        studio.update();
        instance.get_playback_state(&state);
    }
    // If the loop left because of the time limit, the state is still playing and the test fails
    // here.
    EXPECT_EQ(state, audio::PlaybackState::stopped);
    EXPECT_EQ(studio.release(), Result::ok);
}
} // namespace
