#include "engine/resources/sound.h"

#include "engine/audio/audio.h"
#include "engine/core/report.h"

bool Sound::do_load()
{
    fmod_check(audio_state().core_system.create_sound(m_path, audio::mode_default, &m_sound));
    return true;
}

bool Sound::do_unload()
{
    // The game's music player, once it exists, keeps its current music loaded: a sound whose name
    // is the music's refuses here and returns false.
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
