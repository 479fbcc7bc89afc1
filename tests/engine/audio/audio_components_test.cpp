// The audio components on the silent device: the emitter's instance made on entering the scene,
// following its object and played from the inspector; the listener following its object; the
// simple player starting its sound again once it has ended.
#include "engine/components/audio_emitter.h"

#include "audio_fixtures.h"
#include "engine/audio/backend/audio.h"
#include "engine/components/audio_play_simple.h"
#include "engine/components/listener.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor_probe.h"
#include "engine/editor/member_editors.h"
#include "support/report_capture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <json/reader.h>
#include <json/value.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A scene over a bank tree whose "Hum.bank" holds the 3D looping event "event:/Hum" with the
// parameter "level" (0 to 1, default 1) that scales its volume.
class AudioScene : public EditorProbe
{
protected:
    AudioScene() : m_scene(new Scene)
    {
        // The text is assembled around layer(), so the tone's path is written in one place. With
        // "at_minimum" 0 the event is silent at level 0 and at full volume at level 1, which lets
        // the tests read the parameter back as loudness.
        m_banks.bank(
            "Hum.bank",
            R"({"events": [{"path": "event:/Hum", "3d": true,
            "parameters": [{"name": "level", "default": 1}],
            "layers": [)" +
                layer("long.wav", R"("loop": true, "volume_by": {"parameter": "level", "at_minimum": 0})") +
                "]}]}");
        // The bank has to be on disk before the scan, or the manager would not find "Hum.bank".
        m_banks.scan();
    }

    Object* object() { return m_scene->m_object_manager->create_object(); }
    // An emitter on a new object whose event is read from a saved document, entered again as a
    // level load enters it.
    AudioEmitter* saved_emitter(Object* owner, float level = 0.5f)
    {
        // Adding the component comes before the event is known, so it gets no instance yet. Only
        // the enter_scene call after from_json can make one from the saved bank, name and
        // parameter.
        AudioEmitter* emitter = owner->add_component<AudioEmitter>();
        Json::Value saved;
        Json::Reader().parse(R"({"m_bank": {"Resource Name": "Hum.bank"}, "m_name": "event:/Hum",
            "m_parameters": [{"Key": ["level", 1, 0, 0, 1, 0], "Value": )" +
                                 std::to_string(level) + "}]}",
                             saved);
        emitter->m_event_descript.from_json(saved);
        emitter->enter_scene();
        return emitter;
    }
    static bool playing(audio::EventInstance instance)
    {
        // Starts as stopped, so an instance that reports nothing counts as not playing.
        audio::PlaybackState state = audio::PlaybackState::stopped;
        instance.get_playback_state(&state);
        return state == audio::PlaybackState::playing;
    }
    static audio::Channel channel_of(audio::EventInstance instance)
    {
        // Index 0 is the only layer the test bank gives its event.
        audio::Channel channel;
        instance.get_layer_channel(0, &channel);
        return channel;
    }
    static glm::vec3 heard_at(audio::EventInstance instance)
    {
        glm::vec3 position(-1.0f);
        channel_of(instance).get_3d_attributes(&position, nullptr);
        return position;
    }
    int instances()
    {
        // Starts at -1, so a count that was not written cannot pass for the 0 some tests expect.
        int count = -1;
        m_banks.manager()
            .table<AudioBank>()
            .find("Hum.bank")
            ->get_event("event:/Hum")
            .get_instance_count(&count);
        return count;
    }
    // Presses a button of the emitter's editor (drawn once first, so that the window exists).
    void press_button(AudioEmitter* emitter, const char* label)
    {
        // The button's ID is the hash of its label seeded with the window's ID, so the window must
        // have been drawn before FindWindowByName can supply it. This reaches buttons placed
        // directly in the window; those inside a tree node need the node's ID as the seed.
        const auto draw = [emitter] { emitter->show_m_event_descript(); };
        frame(draw);
        press(ImHashStr(label, 0, ImGui::FindWindowByName("test")->ID), draw);
    }

    // Declared before m_scene and so destroyed after it: the scene's emitters go while the banks
    // and the audio system still exist.
    BankTree m_banks;
    std::unique_ptr<Scene, ZelkDeleter> m_scene;
};

TEST_F(AudioScene, ASavedEmitterHoldsAnIdleInstanceUntilPlayRestartsIt)
{
    AudioEmitter* emitter = saved_emitter(object());
    const audio::EventInstance first = emitter->m_instance;
    ASSERT_TRUE(first);
    EXPECT_FALSE(playing(first)); // silent until "Play"
    // -1 lies outside the parameter's range of 0 to 1, so reading 0.5 proves that the saved value
    // reached the instance.
    float level = -1.0f;
    first.get_parameter_value_by_index(0, &level);
    EXPECT_EQ(level, 0.5f);

    emitter->enter_scene(); // entering again releases the instance held
    EXPECT_NE(emitter->m_instance, first);
    EXPECT_EQ(instances(), 1);

    press_button(emitter, "Play");
    const audio::EventInstance played = emitter->m_instance;
    EXPECT_TRUE(playing(played));
    // Moves 0.4 s into the 1 s loop, so that a restart at 0 can be told from an instance that
    // simply played on.
    m_banks.m_audio.play_for(0.4);
    press_button(emitter, "Play");
    EXPECT_NE(emitter->m_instance, played);
    EXPECT_TRUE(playing(emitter->m_instance));
    // Starts at 1, so the 0 expected below must have been written by get_position.
    unsigned at = 1;
    channel_of(emitter->m_instance).get_position(&at);
    EXPECT_EQ(at, 0u); // from the beginning
    EXPECT_EQ(instances(), 1);

    press_button(emitter, "Stop");
    EXPECT_FALSE(emitter->m_instance);
    EXPECT_EQ(instances(), 0);

    // An emitter without an event keeps no instance.
    EXPECT_FALSE(object()->add_component<AudioEmitter>()->m_instance);
}

TEST_F(AudioScene, ARemovedEmitterSilencesItsLoopingEvent)
{
    Object* owner = object();
    AudioEmitter* emitter = saved_emitter(owner);
    press_button(emitter, "Play");
    ASSERT_TRUE(playing(emitter->m_instance));
    // The channel handle is taken while the emitter exists, because afterwards there is no
    // instance to ask for it.
    const audio::Channel layer = channel_of(emitter->m_instance);

    owner->remove_component<AudioEmitter>();
    m_banks.m_audio.play_for(0.4);
    EXPECT_EQ(instances(), 0) << "the looping event does not play on without its emitter";
    // Starts true, so the check passes only if is_playing writes false for the channel that has
    // gone.
    bool alive = true;
    layer.is_playing(&alive);
    EXPECT_FALSE(alive);
}

TEST_F(AudioScene, APlayingEmitterFollowsItsObjectAndItsParent)
{
    Object* parent = object();
    Object* child = object();
    parent->attach_child(child);
    child->m_position = glm::vec3(1.0f, 0.0f, 0.0f);
    child->invalidate_transform();
    AudioEmitter* emitter = saved_emitter(child);
    // Started directly rather than through the editor, since only the position is under test.
    start_event_instance(emitter->m_instance);

    emitter->update();
    EXPECT_EQ(heard_at(emitter->m_instance), glm::vec3(1.0f, 0.0f, 0.0f));
    // The parent has no rotation or scale, so the child's world position becomes (1, 0, 0) + (0,
    // 5, -2) = (1, 5, -2).
    parent->m_position = glm::vec3(0.0f, 5.0f, -2.0f);
    parent->invalidate_transform();
    EXPECT_EQ(heard_at(emitter->m_instance), glm::vec3(1.0f, 0.0f, 0.0f)); // until the next update
    emitter->on_logic_update(LogicUpdate{});
    EXPECT_EQ(heard_at(emitter->m_instance), glm::vec3(1.0f, 5.0f, -2.0f));
    audio::Attributes3D attributes;
    emitter->m_instance.get_3d_attributes(&attributes);
    EXPECT_EQ(attributes.forward, glm::vec3(0.0f, 0.0f, 1.0f)); // only the position moves
}

TEST_F(AudioScene, AParameterChangeReachesTheInstanceAtOnceAndOtherwiseOnlyTheSavedValue)
{
    AudioEmitter* emitter = saved_emitter(object(), 0.25f);
    // Opens the "parameters" node and presses the "default" button of parameter 0. The button sits
    // inside the node, so its ID is hashed from the node's ID and not from the window's as in
    // press_button.
    const auto press_default = [&]
    {
        open_node({"parameters"});
        press(ImHashStr("default##StudioEvent0", 0, id_of({"parameters"}, false)),
              [&] { emitter->show_m_event_descript(); });
    };
    // Reads the loudness of the layer's channel, which follows "level" from 0 to 1 and so shows
    // what the instance really uses.
    const auto heard = [&]
    {
        float level = -1.0f;
        channel_of(emitter->m_instance).get_audibility(&level);
        return level;
    };

    // No instance: only the saved value changes.
    press_button(emitter, "Stop");
    ReportCapture capture;
    press_default();
    EXPECT_EQ(emitter->m_event_descript.m_parameters[0].m_value, 1.0f);
    EXPECT_FALSE(emitter->m_instance);
    EXPECT_EQ(capture.count(), 0u);

    // Playing: the change is set on the instance in the same call.
    press_button(emitter, "Play");
    EXPECT_FLOAT_EQ(heard(), 1.0f);
    // Changes the instance alone and makes it silent. If the button then wrote only the saved
    // value, the loudness would stay at 0 and the last check would fail.
    set_event_parameter(emitter->m_instance, 0, 0.0f);
    EXPECT_FLOAT_EQ(heard(), 0.0f);
    // Moves the saved value off the default, so that pressing the button is a real change from 0.5
    // to 1.
    emitter->m_event_descript.m_parameters[0].m_value = 0.5f;
    press_default();
    EXPECT_FLOAT_EQ(heard(), 1.0f);
}

TEST_F(AudioScene, ChoosingAnotherBankStopsThePlayingEventAndClearsIt)
{
    AudioEmitter* emitter = saved_emitter(object());
    press_button(emitter, "Play");
    const audio::EventInstance played = emitter->m_instance;
    ASSERT_TRUE(playing(played));
    // The bank picker is the editor's first row; its popup lists the filter, a separator, "null",
    // then the banks.
    ImVec2 button;
    // Draws the picker alone for one frame to learn where its button lies. The editor drawn
    // afterwards has the same picker as its first row, so the position holds for the click.
    frame(
        [&]
        {
            show_resource_picker(emitter->m_event_descript.m_bank, "bank");
            button = last_item_start();
        });
    bool changed = false;
    // The editor call stands on the left of the "or" on purpose: with changed first, a true value
    // would skip the call, and the editor would no longer be drawn in later frames.
    const auto draw = [&] { changed = emitter->show_m_event_descript() || changed; };
    click(button, draw);
    frame(draw);
    const ImVec2 start = popup_content_start();
    ASSERT_GE(start.x, 0.0f);
    // Skips the filter's frame height and two item spacings, one after the filter and one after
    // the separator. Half a menu row more puts the click in the middle of "null".
    const float first_row = start.y + ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y * 2.0f;
    click(ImVec2(start.x + 10.0f, first_row + menu_row_height() * 0.5f), draw); // "null"
    EXPECT_TRUE(changed);
    EXPECT_FALSE(emitter->m_event_descript.m_bank);
    EXPECT_TRUE(emitter->m_event_descript.m_name.empty());
    EXPECT_FALSE(emitter->m_event_descript.m_description);
    EXPECT_FALSE(emitter->m_instance);
    EXPECT_EQ(instances(), 0); // stopped and released
}

TEST_F(AudioScene, AnEmitterWhoseEventHasNoDescriptionPlaysNothing)
{
    AudioEmitter* emitter = object()->add_component<AudioEmitter>();
    // The bank is real but holds no "event:/Gone", and the fields are set by hand, so the emitter
    // has a name without a description.
    emitter->m_event_descript.m_bank = m_banks.manager().get<AudioBank>("Hum.bank");
    emitter->m_event_descript.m_name = "event:/Gone";
    ReportCapture capture;
    press_button(emitter, "Play");
    // press_button draws several frames, yet one text is expected: the press reports the error,
    // drawing the editor does not.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"error: EventDescription was nullptr"});
    EXPECT_FALSE(emitter->m_instance);
}

TEST_F(AudioScene, TheListenerHandsOverItsObjectsUnitAxesAndPosition)
{
    Object* head = object();
    Listener* listener = head->add_component<Listener>();
    // A velocity set beforehand must not reach the audio system; the last check expects zero.
    listener->m_attributes.velocity = glm::vec3(3.0f);
    listener->enter_scene();
    head->m_position = glm::vec3(2.0f, 1.0f, 0.0f);
    // A quarter turn about y takes the forward axis (0, 0, 1) to (1, 0, 0) and leaves up as it is.
    // The scale of 3 would give axes of length 3 if they were not normalised.
    head->m_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    head->m_scale = glm::vec3(3.0f);
    // The transform's fields are written directly, so the object has to be told that its cached
    // transform is out of date before the listener reads it.
    head->m_transform_changed = true;
    head->invalidate_transform();
    listener->on_logic_update(LogicUpdate{});

    audio::Attributes3D heard;
    audio_state().studio_system.get_listener_attributes(0, &heard);
    EXPECT_NEAR(heard.forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(heard.forward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(heard.forward.z, 0.0f, 1e-6f);
    EXPECT_NEAR(heard.up.y, 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(heard.up), 1.0f, 1e-6f);
    EXPECT_EQ(heard.position, glm::vec3(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(heard.velocity, glm::vec3(0.0f));
}

TEST_F(AudioScene, TheSimplePlayerStartsItsSoundAgainOnceItHasEnded)
{
    AudioPlaySimple* player = object()->add_component<AudioPlaySimple>();
    player->on_logic_update(LogicUpdate{});
    EXPECT_EQ(player->m_channel, -1); // no sound

    player->m_to_play = m_banks.manager().get<Sound>("short.wav");
    player->on_logic_update(LogicUpdate{});
    const int first = player->m_channel;
    EXPECT_TRUE(channel_exists(first));
    player->on_logic_update(LogicUpdate{});
    EXPECT_EQ(player->m_channel, first); // not while it plays
    // 0.2 s is past the end of the 0.1 s tone, so the next logic update finds the channel gone and
    // starts a new one.
    m_banks.m_audio.play_for(0.2);
    player->on_logic_update(LogicUpdate{});
    EXPECT_NE(player->m_channel, first);
    EXPECT_TRUE(channel_exists(player->m_channel));

    const int last = player->m_channel;
    player->leave_scene();
    // Runs an audio update without moving the clock, so the channel can only have ended because
    // the player left the scene, not because the tone ran out.
    m_banks.m_audio.play_for(0.0);
    EXPECT_FALSE(channel_exists(last));
    // The player keeps the old number after leaving, so m_channel may name a channel that no
    // longer exists; channel_exists tells the difference.
    EXPECT_EQ(player->m_channel, last);
}
} // namespace
