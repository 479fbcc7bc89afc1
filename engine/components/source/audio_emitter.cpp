#include "engine/components/audio_emitter.h"

#include "engine/audio/backend/audio.h"
#include "engine/core/object.h"

AudioEmitter::~AudioEmitter()
{
    // A released instance plays on to its end, and a looping event has none: it is stopped
    // first, so that no sound outlives the emitter that alone could stop it.
    stop();
}

void AudioEmitter::enter_scene()
{
    if (!m_event_descript.m_description)
        return;
    drop_event_instance(&m_instance);
    m_instance = m_event_descript.create_instance();
}

void AudioEmitter::update()
{
    if (m_instance)
        set_event_position(m_instance, m_owner->get_world_position());
}

void AudioEmitter::stop()
{
    if (!m_instance)
        return;
    stop_event_instance(m_instance);
    release_event_instance(m_instance);
    m_instance = {};
}
