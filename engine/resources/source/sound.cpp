#include "engine/resources/sound.h"

#include "engine/audio/backend/audio.h"
#include "engine/audio/music_player.h"
#include "engine/core/game_link.h"
#include "engine/base/report.h"

bool Sound::do_load()
{
    fmod_check(audio_state().core_system.create_sound(m_path, audio::mode_default, &m_sound));
    return true;
}

bool Sound::do_unload()
{
    // The sound playing as the game's music stays loaded and keeps playing.
    if (GameLink* game = game_link())
        if (const ResourceHandler<Sound> music = game->music().get_sound(); music && music->m_name == m_name)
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
