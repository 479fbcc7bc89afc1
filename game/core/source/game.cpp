/*
 * Keeps the play-through record, its JSON form and its checkpoint, and stores the name of the
 * session reached. Saving and loading both walk one list of keys and members, so the two cannot
 * drift apart. A checkpoint is a plain copy of selected members inside the same record; restoring
 * it copies them back and then queues a reload of the current session through the engine state.
 */
#include "game/core/game.h"

#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/platform/window.h"
#include "engine/serialization/json_values.h"

namespace
{
// The saved members under their keys, in the order they are written.
template <class Record, class Visit>
void for_each_saved_member(Record& game, Visit&& visit)
{
    visit("MaxAmmo", game.m_max_ammo);
    visit("RedValue", game.m_red_value);
    visit("BlueValue", game.m_blue_value);
    visit("YellowValue", game.m_yellow_value);
}
} // namespace

void Game::to_json(Json::Value& value) const
{
    // Here the record is const, so the visitor receives read-only members; from_json passes a
    // mutable record through the same template.
    for_each_saved_member(*this, [&](const char* key, const unsigned int& member)
                          { write_member(member, json_member_to_write(value, key)); });
}

void Game::from_json(const Json::Value& value)
{
    for_each_saved_member(*this,
                          [&](const char* key, unsigned int& member)
                          {
                              // A failed read is noted under its key and the remaining keys are
                              // still visited.
                              if (!read_member(member, json_member(value, key)))
                                  note_ignored_value(key);
                          });
}

Game& game_record()
{
    static Game record;
    return record;
}

// ---- The play-through -----------------------------------------------------------------------
// The members that reach the current scene's player are in game/systems/source/current_player.cpp.

void Game::new_game()
{
    m_enemies_alive = 0;
    m_tokens = 0;
    m_ammo = 0;
    m_potions = 0;
    m_vine_enabled = false;
    m_thorn_enabled = false;
    m_dash_upgrade = false;
    m_vine_upgrade = false;
    m_sword_upgrade = false;
    m_thorn_upgrade = false;
    // This must come last: start() takes the checkpoint, which would otherwise hold the previous
    // game's tokens and unlocks and bring them back on a death.
    start();
}

void Game::play_session_music()
{
    if (m_music.is_playing())
        return;
    const SessionProperties& session = engine_state().m_session_properties;
    if (session.m_simple)
        m_music.play_sound(session.m_music_simple);
    else
        m_music.play_event(session.m_music_complex);
}

void Game::save_checkpoint()
{
    m_saved_ammo = m_ammo;
    m_saved_potions = m_potions;
    m_saved_tokens = m_tokens;
    m_saved_life = m_life;
    m_saved_thorn_enabled = m_thorn_enabled;
    m_saved_vine_enabled = m_vine_enabled;
}

void Game::restore_checkpoint()
{
    m_ammo = m_saved_ammo;
    m_potions = m_saved_potions;
    m_tokens = m_saved_tokens;
    m_life = m_saved_life;
    m_thorn_enabled = m_saved_thorn_enabled;
    m_vine_enabled = m_saved_vine_enabled;
    EngineState& engine = engine_state();
    // Without a current session the values are still restored, but no load is requested.
    if (engine.m_current_session)
    {
        engine.m_pending_session = engine.m_current_session;
        engine.m_run_state = run_state_load_session;
    }
}

std::string& progress_file()
{
    static std::string path = "progress.config";
    return path;
}

void remember_progress()
{
    if (!in_play_mode())
        return;
    const EngineState& engine = engine_state();
    if (engine.m_current_scene == nullptr || engine.m_current_scene->m_player == nullptr ||
        !engine.m_current_session)
        return;
    const std::string& name = engine.m_current_session->m_name;
    // The first test keeps the opening session from being recorded as progress; the second avoids
    // rewriting a file that already holds this name.
    if (read_zelk_config() == name || read_zelk_config(progress_file()) == name)
        return;
    if (!write_zelk_config(name, progress_file()))
        report_warning("Could not write " + progress_file());
}
