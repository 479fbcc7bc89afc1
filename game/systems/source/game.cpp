/*
 * Keeps the play-through's state in one shared record and takes it through starting, updating,
 * checkpointing and stopping. A new game clears the counts and upgrades, then goes through
 * start(), which refills the life, sees that music is playing and takes a checkpoint. In play
 * mode, update() drives the current scene's player, its push pool and the music's combat
 * parameter. Restoring a checkpoint puts the saved values back and requests the current session
 * again. Four members also travel to and from JSON, and the current session's name is kept in a
 * progress file.
 */
#include "game/systems/game.h"

#include "engine/audio/backend/audio.h"
#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/core/session.h"
#include "engine/platform/window.h"
#include "engine/serialization/json_values.h"
#include "game/components/player.h"
#include "game/gameplay/render_request.h"

#include <algorithm>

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
    for_each_saved_member(*this, [&](const char* key, const unsigned int& member)
                          { write_member(member, json_member_to_write(value, key)); });
}

void Game::from_json(const Json::Value& value)
{
    // The visitor binds unsigned int&, so a listed member of another type would not compile. When
    // read_member returns false the key is noted and the remaining keys are still read.
    for_each_saved_member(*this,
                          [&](const char* key, unsigned int& member)
                          {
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

namespace
{
Player* current_player()
{
    const Scene* scene = engine_state().m_current_scene;
    return scene != nullptr ? scene->m_player : nullptr;
}

constexpr int starting_life = 5;
constexpr int music_combat_parameter = 0;
} // namespace

void Game::start()
{
    m_over_hole = false;
    m_max_life = starting_life;
    m_life = starting_life;
    // Adds 5 and caps the sum at 5: an hp of 0 or 3 ends at 5, while -2 ends at 3.
    if (Player* player = current_player())
        player->m_life.m_hp = std::min(player->m_life.m_hp + starting_life, starting_life);
    play_session_music();
    save_checkpoint();
}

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
    // Must come last, because start() takes the checkpoint: a reset placed after it would leave
    // the old count in the saved copy.
    start();
}

void Game::play_session_music()
{
    // Music that is already playing runs on, so going through start() again does not begin the
    // track anew.
    if (m_music.is_playing())
        return;
    const SessionProperties& session = engine_state().m_session_properties;
    if (session.m_simple)
        m_music.play_sound(session.m_music_simple);
    else
        m_music.play_event(session.m_music_complex);
}

void Game::stop()
{
    if (m_music.is_playing())
        m_music.stop();
    m_enemies_alive = 0;
    m_tokens = 0;
    m_potions = 0;
    // An open dialogue page holds the time scale at 0, so stopping in the middle of one has to put
    // the normal scale back.
    if (Player* player = current_player(); player != nullptr && player->m_owner != nullptr)
    {
        TimeAndInput& time = time_and_input();
        time.m_time_scale = time.m_normal_time_scale;
    }
    // No dialogue page survives into the next game; this frame's draws are left alone.
    dialogue_queue.clear();
}

void Game::update()
{
    if (!in_play_mode())
        return;
    Scene* scene = engine_state().m_current_scene;
    if (scene == nullptr)
        return;
    if (scene->m_player != nullptr)
        scene->m_player->update(delta_time);
    scene->m_push_pool.advance(delta_time, scene->m_object_manager.get());
    // The parameter is set only on an event instance: 0 while the scene has no enemies, 1 as soon
    // as it has one.
    if (!m_music.m_simple && m_music.m_instance)
        set_event_parameter(m_music.m_instance, music_combat_parameter,
                            scene->m_enemies.empty() ? 0.0f : 1.0f);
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
    // The reload is only requested here, through the pending session and the run state. Without a
    // current session the saved values still come back, but no load is requested.
    if (engine.m_current_session)
    {
        engine.m_pending_session = engine.m_current_session;
        engine.m_run_state = run_state_load_session;
    }
}

int Game::get_player_life() const
{
    const Player* player = current_player();
    if (player == nullptr)
    {
        report_error("There was no player");
        return 0;
    }
    return player->m_life.m_hp;
}

void Game::unlock_thorn()
{
    // A missing player is reported without ending the unlock: the flag is still set, and players
    // in the level scenes still get their animations.
    if (current_player() == nullptr)
        report_error("There was no player");
    m_thorn_enabled = true;
    for (const auto& [level, scene] : engine_state().m_level_scenes)
    {
        if (scene == nullptr || scene->m_player == nullptr)
            continue;
        Player& player = *scene->m_player;
        player.m_movement.set_animations(true);
        player.m_sword.set_animation_numbers(true);
        player.m_vine.set_animation_numbers(true);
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
    // Both stored names are compared first, so a session that either one already holds causes no
    // write.
    if (read_zelk_config() == name || read_zelk_config(progress_file()) == name)
        return;
    if (!write_zelk_config(name, progress_file()))
        report_warning("Could not write " + progress_file());
}
