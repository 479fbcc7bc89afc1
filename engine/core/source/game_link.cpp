/*
 * Holds one replaceable pointer to the game and installs the check that keeps its current music
 * loaded.
 */
#include "engine/core/game_link.h"

#include "engine/audio/music_player.h"
#include "engine/resources/sound.h"

namespace
{
// The sound playing as the game's music (same name) stays loaded.
bool plays_as_game_music(const Sound& sound)
{
    if (GameLink* game = game_link())
        if (const ResourceHandler<Sound> music = game->music().get_sound();
            music && music->m_name == sound.m_name)
            return true;
    return false;
}

// The comma expression installs the check during static initialisation; the bool exists only to
// make that run.
const bool sound_guard_installed = (sound_stays_loaded = plays_as_game_music, true);

GameLink*& installed_link()
{
    static GameLink* link = nullptr;
    return link;
}
} // namespace

GameLink* game_link()
{
    return installed_link();
}

GameLink* install_game_link(GameLink* link)
{
    // Handed back so that the caller can reinstall it later.
    GameLink* const previous = installed_link();
    installed_link() = link;
    return previous;
}
