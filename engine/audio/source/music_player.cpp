/*
 * Switches the music by stopping whatever is held and then starting the new sound or event
 * instance. m_simple records which of the two is current, and both the repeat checks and
 * is_playing() depend on it.
 */
#include "engine/audio/music_player.h"

#include "engine/audio/backend/audio.h"

void MusicPlayer::play_sound(const ResourceHandler<Sound>& sound)
{
    const Sound* next = sound.get();
    if (next == nullptr)
        return;
    if (m_simple && m_sound && m_sound->m_name == next->m_name)
        return;
    stop();
    m_channel = sound->play(channel_group_music);
    set_channel_loop(m_channel);
    m_sound = sound;
    m_simple = true;
}

void MusicPlayer::play_event(const StudioEvent& event)
{
    // The instance must exist too: when the last creation gave a null one, the next call tries
    // again.
    if (!m_simple && m_instance && event.m_name == m_event.m_name)
        return;
    stop();
    m_event = event;
    drop_event_instance(&m_instance);
    m_instance = m_event.create_instance();
    // An event without a description was reported by create_instance; there is nothing to start.
    if (m_instance)
        start_event_instance(m_instance);
    m_simple = false;
}

void MusicPlayer::stop()
{
    if (m_channel != -1)
    {
        stop_channel(m_channel);
        m_channel = -1;
        m_sound.clear();
    }
    if (m_instance)
    {
        stop_event_instance(m_instance);
        release_event_instance(m_instance);
        m_instance = {};
    }
}

bool MusicPlayer::is_playing() const
{
    // Tells whether a handle is held, without asking the backend whether it still sounds.
    return m_simple ? m_channel != -1 : static_cast<bool>(m_instance);
}
