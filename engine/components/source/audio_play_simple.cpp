/*
 * Keeps a sound playing on one channel: a logic update starts it again once the channel is gone,
 * and leaving the scene stops it.
 */
#include "engine/components/audio_play_simple.h"

#include "engine/audio/backend/audio.h"

AudioPlaySimple::AudioPlaySimple()
{
    m_channel = -1;
}

void AudioPlaySimple::on_logic_update(const LogicUpdate& event)
{
    if (m_to_play && !channel_exists(m_channel))
        m_channel = m_to_play->play(channel_group_effects);
}

void AudioPlaySimple::leave_scene()
{
    if (channel_exists(m_channel))
        stop_channel(m_channel);
}
