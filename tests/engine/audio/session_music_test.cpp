// Loading a session while music plays switches the game's music to the new session's choice;
// with no music playing, loading starts none.
#include "audio_fixtures.h"
#include "engine/audio/music_player.h"
#include "engine/core/session_fixtures.h"
#include "engine/resources/resource_reference.h"
#include "engine/resources/session_resources.h"
#include "engine/resources/sound.h"
#include "game/core/game.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a scanned tree with two one-second tones and an engine whose current level and
// scene are already in place. m_audio is a member, so the silent device exists before the
// constructor body runs and until after the destructor body.
class SessionMusic : public SessionTest
{
protected:
    SessionMusic()
    {
        m_tree.make_folder("resources/sounds");
        write_tone(m_tree.path("resources/sounds/first.wav"), 1.0);
        write_tone(m_tree.path("resources/sounds/second.wav"), 1.0);
        scan();
        Scene* scene = filled_scene();
        m_engine->m_current_level = make_level("only.level", *scene);
        m_engine->m_level_scenes.emplace(m_engine->m_current_level, scene);
        m_engine->m_current_scene = scene;
    }
    // The music belongs to the game record and not to the fixture, so it is stopped here, while
    // m_audio is still alive.
    ~SessionMusic() override { music().stop(); }

    static MusicPlayer& music() { return game_record().m_music; }
    // A session file whose simple music is the sound of that name.
    ResourceHandler<SessionDataResource> session_with(const char* sound)
    {
        m_engine->m_session_properties.m_simple = true;
        m_engine->m_session_properties.m_music_simple = resources().get<Sound>(sound);
        ResourceHandler<SessionDataResource> session = create_session_data(resources(), "play.session_data");
        save_session(*m_engine, session);
        // Once the session is saved the engine's own choice is emptied, so a later load can take
        // the sound's name only from the session file.
        m_engine->m_session_properties.m_music_simple.clear();
        return session;
    }
    void load(const ResourceHandler<SessionDataResource>& session)
    {
        // load_session gets no session argument; it takes the one left in m_pending_session.
        m_engine->m_pending_session = session;
        load_session(*m_engine);
    }

    SilentAudio m_audio;
};

TEST_F(SessionMusic, APlayingMusicSwitchesToTheLoadedSessionsMusic)
{
    const ResourceHandler<SessionDataResource> session = session_with("second.wav");
    music().play_sound(resources().get<Sound>("first.wav"));
    const int first = music().m_channel;
    load(session);
    ASSERT_TRUE(music().get_sound());
    EXPECT_EQ(music().get_sound()->m_name, "second.wav");
    // A step of zero seconds lets the device drop the stopped channel without moving playback on.
    m_audio.play_for(0.0);
    EXPECT_FALSE(channel_exists(first));
    EXPECT_TRUE(channel_exists(music().m_channel));
}

TEST_F(SessionMusic, WithoutMusicPlayingLoadingStartsNone)
{
    const ResourceHandler<SessionDataResource> session = session_with("second.wav");
    load(session);
    EXPECT_FALSE(music().is_playing());
    // A count still at 0 also rules out a channel that was started and stopped again, which
    // is_playing alone would miss.
    EXPECT_EQ(audio_state().next_channel_id, 0);
}
} // namespace
