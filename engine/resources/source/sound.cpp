/*
 * Creates a sound from its path through the audio core system, plays it on a group, and releases
 * it on unload unless a hook vetoes that.
 */
#include "engine/resources/sound.h"

#include "engine/audio/backend/audio.h"
#include "engine/base/report.h"

// While null, do_unload keeps no sound loaded.
bool (*sound_stays_loaded)(const Sound& sound) = nullptr;

bool Sound::do_load()
{
    fmod_check(audio_state().core_system.create_sound(m_path, audio::mode_default, &m_sound));
    return true;
}

bool Sound::do_unload()
{
    // The sound playing as the game's music stays loaded and keeps playing.
    if (sound_stays_loaded != nullptr && sound_stays_loaded(*this))
        return false;
    if (m_sound)
        fmod_check(m_sound.release());
    m_sound = {};
    return true;
}

int Sound::play(int group)
{
    if (!is_loaded())
        report_error("Trying to play unloaded sound");
    return play_sound(m_sound, group);
}
