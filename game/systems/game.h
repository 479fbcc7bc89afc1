// The Game record: the one process-wide record of a play-through, everything that outlives a level.
// Every level document carries its saved members under "GameSettings" ({"Value": ..., "ID": "Game"}),
// so loading a level replaces the maximum ammo and the coin values with that level's. The editor's
// player-variables panel edits the ammunition, unlocks and upgrades. It holds the level music's
// player; the play-through's other members (life, potions, tokens) and its per-frame logic, which
// starts the session's music, come with gameplay.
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

    unsigned int m_max_ammo = 0;     // the most arrows that can be held
    unsigned int m_red_value = 10;   // tokens a red coin is worth
    unsigned int m_blue_value = 5;   // tokens a blue coin is worth
    unsigned int m_yellow_value = 1; // tokens a yellow coin is worth

    // Not saved; edited on the editor's "Player vars" tab.
    unsigned int m_ammo = 0;      // arrows held
    unsigned int m_tokens = 0;    // tokens held, spent in the upgrade shop
    bool m_vine_enabled = false;  // the vine ability may be used
    bool m_thorn_enabled = false; // the bow ("thorn") ability may be used
    bool m_dash_upgrade = false;  // dash upgrade bought
    bool m_vine_upgrade = false;  // vine upgrade bought
    bool m_sword_upgrade = false; // sword upgrade bought
    bool m_thorn_upgrade = false; // thorn upgrade bought

    MusicPlayer m_music; // the level music; not saved
};

// The record, made on first use and destroyed at exit.
Game& game_record();
