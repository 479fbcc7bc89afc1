// The shipped sounds mixed as the route's fights play them: the session's music, the level's
// ambience and every sound of a fight started in the same instant, on the silent device. The mix
// adds them, so what a fight can play at once has to stay below full scale.
#include "engine/audio/audio_fixtures.h"
#include "engine/audio/backend/audio.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path sounds_folder = std::filesystem::path(source_root) / "resources/sounds";

// The groups of the audio system: sound effects and music.
constexpr int effects = 0;
constexpr int music = 1;

struct Fight
{
    const char* where;
    std::vector<const char*> music;   // the music and the ambience, looping
    std::vector<const char*> effects; // what the fight plays
};

// The largest magnitude of the mix of every sound of the fight started together, over the
// longest of its effects.
float loudest_moment(const Fight& fight)
{
    audio::System& core = audio_state().core_system;
    std::vector<audio::Sound> sounds;
    const auto start = [&](const char* name, unsigned mode, int group)
    {
        audio::Sound sound;
        EXPECT_EQ(core.create_sound((sounds_folder / name).string(), mode, &sound), audio::Result::ok)
            << name;
        sounds.push_back(sound);
        play_sound(sound, group);
    };
    for (const char* name : fight.music)
        start(name, audio::mode_loop_normal, std::string(name).starts_with("music_") ? music : effects);
    for (const char* name : fight.effects)
        start(name, audio::mode_default, effects);
    std::vector<float> mix;
    EXPECT_EQ(core.mix(1.0, 11025, &mix), audio::Result::ok);
    for (const audio::Sound& sound : sounds)
        sound.release();
    float peak = 0.0f;
    for (const float sample : mix)
        peak = std::max(peak, std::abs(sample));
    return peak;
}
} // namespace

TEST(FightMix, EveryFightOfTheRouteStaysBelowFullScaleWithAllItsSoundsAtOnce)
{
    const SilentAudio audio;
    // The player's own sounds are heard in every fight: the swing, the hit taken, the dash, the
    // shot, a killed enemy, a token and a drink.
    const std::vector<const char*> player = {"s_sword.wav",       "s_hurt.wav",  "s_dash.wav", "s_bow.wav",
                                             "s_enemy_death.wav", "s_token.wav", "s_drink.wav"};
    const auto with_player = [&](std::vector<const char*> own)
    {
        own.insert(own.end(), player.begin(), player.end());
        return own;
    };
    const std::vector<Fight> fights = {
        {"the tutorial's arena", {"music_tutorial.wav"}, with_player({"s_burst.wav", "s_slow.wav"})},
        {"the forest",
         {"music_forest.wav", "ambient_forest.wav"},
         with_player({"s_splash.wav", "s_bush.wav"})},
        {"the hub", {"music_hub.wav", "ambient_river.wav"}, with_player({"s_chest.wav"})},
        {"the boss", {"music_boss.wav"}, with_player({"s_boss_stage.wav", "s_burst.wav"})},
    };
    for (const Fight& fight : fights)
        EXPECT_LT(loudest_moment(fight), 1.0f) << fight.where;
}
