// The Game record: the one process-wide record of a play-through, everything that outlives a level
// (music, carried life, ammo, potions, tokens, damage values, unlocks and upgrades, coin values,
// enemies alive, and a checkpoint copy that a death restores). Components read and write its
// members directly. Every level document carries its saved members under "GameSettings"
// ({"Value": ..., "ID": "Game"}), so loading a level replaces the maximum ammo and the coin values
// with that level's. The editor's player-variables panel edits the ammunition, unlocks and
// upgrades. It also owns the play step of each frame (Game::update), right after the object logic.
// It sits below the components that read it; its members that reach the current scene's player
// (start, stop, update, get_player_life, unlock_thorn) are defined in
// game/systems/source/current_player.cpp, above the Player.
#pragma once

#include "engine/audio/music_player.h"
#include "engine/reflection/serializable.h"

#include <string>

class Game : public Serializable
{
public:
    // Writes "MaxAmmo", "RedValue", "BlueValue" and "YellowValue" as unsigned integers.
    void to_json(Json::Value& value) const override;
    // Reads each of the four keys that holds an unsigned number; any other value keeps the member.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Game"; }

    // Last step of start-up: a full life of 5 (also for a player already in the scene), the
    // session's music when none plays, and a checkpoint.
    void start();
    // A new game (the start menu's Start): what a play-through changes goes back to how the
    // program began (no tokens, arrows or potions, nothing unlocked or bought, no enemy counted),
    // then start() gives the full life and the checkpoint. The music, the members a level
    // document carries and the damage values stay.
    void new_game();
    // The session's music, when no music plays (the first session's, which nothing started).
    void play_session_music();
    // The program quits or the editor leaves play: the music stops, the per-game counters
    // (tokens, potions, enemies alive) are cleared and the time scale returns to normal.
    void stop();
    // Once per frame after the object logic, in play mode: the current scene's player logic,
    // the advance of its push pool, and the Studio music's combat parameter (index 0: 1 while
    // the scene has enemies, else 0).
    void update();
    // Ammo, potions, tokens, carried life and the two unlocks to and from their saved copies;
    // restoring also reloads the current session (the player's death callback).
    void save_checkpoint();
    void restore_checkpoint();
    // The hit points of the current scene's player; 0, after the error "There was no player",
    // when there is none.
    int get_player_life() const;
    // The bow is unlocked, and every cached player takes the animation numbers of the model
    // carrying the bow.
    void unlock_thorn();
    // The sound of the simple music (null when none plays).
    ResourceHandler<Sound> get_music_sound() const { return m_music.get_sound(); }

    MusicPlayer m_music;      // the level music; not saved
    int m_max_life = 0;       // hearts never raise life above it; 5 after start
    int m_life = 0;           // the player's life carried from level to level; 5 after start
    bool m_over_hole = false; // the level tile under the player is the "Hole" tile
    int m_enemies_alive = 0;  // spawned enemies still alive (bosses are not counted)
    unsigned int m_tokens = 0;
    int m_sword_damage = 3;
    int m_arrow_damage = 5;

    // Only the maximum ammo and the three coin values are saved (JSON "MaxAmmo", "RedValue",
    // "BlueValue", "YellowValue"); the ammunition, unlocks and upgrades are edited on the
    // editor's "Player vars" tab.
    unsigned int m_max_ammo = 0;     // the most arrows that can be held
    unsigned int m_ammo = 0;         // arrows held
    unsigned int m_potions = 0;      // potions held
    unsigned int m_max_potions = 5;  // potion capacity, used by drop chances
    unsigned int m_red_value = 10;   // tokens a red coin is worth
    unsigned int m_blue_value = 5;   // tokens a blue coin is worth
    unsigned int m_yellow_value = 1; // tokens a yellow coin is worth
    bool m_vine_enabled = false;     // the vine ability may be used
    bool m_thorn_enabled = false;    // the bow ("thorn") ability may be used
    bool m_dash_upgrade = false;     // dash upgrade bought
    bool m_vine_upgrade = false;     // vine upgrade bought
    bool m_sword_upgrade = false;    // sword upgrade bought
    bool m_thorn_upgrade = false;    // thorn upgrade bought

    // The checkpoint.
    unsigned int m_saved_ammo = 0;
    unsigned int m_saved_potions = 0;
    unsigned int m_saved_tokens = 0;
    int m_saved_life = 0;
    bool m_saved_thorn_enabled = false;
    bool m_saved_vine_enabled = false;
};

// The record, made on first use and destroyed at exit.
Game& game_record();

// The start menu's Continue resumes the session this file names (one line, as "zelk.config"):
// the last session of the route the player reached. "zelk.config" cannot hold it: it names the
// session the program opens, the start menu's, and only the editor's session bar writes it. The
// path is "progress.config" in the working folder; a test that plays in a folder other programs
// play in too points it at a file of its own.
std::string& progress_file();
// At a level's start in play: when the level has a player and its session is not the one that
// "zelk.config" names, the session's name is written to progress_file() (when it changed).
void remember_progress();
