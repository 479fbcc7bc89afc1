// The editor's "Player vars" tab over the game record: the ammunition and the abilities and upgrades
// the player has, which the game's GameLink (game/application/source/game_link.cpp) gives the editor.
#pragma once

class Game;

// "Max Ammo", "Current Ammo" (their magnitudes stored) and the six ability and upgrade flags; true
// when a field changed.
bool edit_player_vars(Game& game);
