// The repository's own banks and sounds: every one loads without a report, and every event of
// every bank plays each of its layers.
#include "engine/audio/backend/audio.h"

#include "audio_fixtures.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
const std::filesystem::path repository = source_root;

TEST(ShippedBanks, EveryBankAndSoundLoadsAndEveryEventPlaysAllItsLayers)
{
    SilentAudio audio;
    ResourceManager shipped((repository / "resources").string());
    shipped.scan_resources();
    ResourceManager* previous = set_current_resource_manager(&shipped);
    // The capture starts after the scan, so the comparison at the end covers loading and playing
    // only.
    ReportCapture capture;
    ASSERT_NE(shipped.table<MasterAudioBank>().find("Master Bank.bank_master"), nullptr);
    ASSERT_NE(shipped.table<MasterAudioBank>().find("Master Bank.strings.bank_master"), nullptr);
    // With an empty table the bank loop below would pass without checking anything.
    ASSERT_FALSE(shipped.table<AudioBank>().empty());
    for (auto& [name, sound] : shipped.table<Sound>())
    {
        sound.load();
        EXPECT_TRUE(sound.m_sound) << name;
    }
    for (auto& [name, bank] : shipped.table<AudioBank>())
    {
        // Loading a bank also loads the master banks, which is why the masters are checked only
        // after this loop and are not loaded by hand.
        bank.load();
        EXPECT_FALSE(bank.m_events.empty()) << name;
        for (const auto& [path, description] : bank.m_events)
        {
            audio::EventInstance instance;
            ASSERT_EQ(description.create_instance(&instance), audio::Result::ok) << path;
            instance.start();
            audio::Channel channel;
            // The loop ends at the first index for which the call does not return ok, so the
            // number of layers need not be known. An event with two layers is asked for 0, 1 and
            // 2, and the third call ends it. A layer that exists but got no channel fails the
            // check inside.
            for (int layer = 0; instance.get_layer_channel(layer, &channel) == audio::Result::ok; ++layer)
                EXPECT_TRUE(channel) << path << " layer " << layer;
            instance.release();
        }
    }
    for (auto& [name, master] : shipped.table<MasterAudioBank>())
    {
        EXPECT_TRUE(master.is_loaded()) << name;
        EXPECT_TRUE(master.m_bank_handle) << name;
    }
    // The game sets the music's parameter 0 every play frame: it is game-controlled.
    const audio::EventDescription music =
        shipped.table<AudioBank>().find("Music.bank")->get_event("event:/Music/Level");
    audio::ParameterDescription parameter;
    EXPECT_EQ(music.get_parameter_by_index(0, &parameter), audio::Result::ok);
    EXPECT_EQ(parameter.type, 0);
    // Comparing the texts with an empty list, and not just their count, makes a failure print what
    // was reported.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{});
    set_current_resource_manager(previous);
}
} // namespace
