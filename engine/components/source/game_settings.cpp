/*
 * Forwards to the session's show_player_vars and returns its result.
 */
#include "engine/components/game_settings.h"

#include "engine/core/session.h"

bool GameSettings::show_m_game()
{
    return show_player_vars();
}
