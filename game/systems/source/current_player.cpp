// What game/core declares and reaches through the current scene's Player or a MenuEditor: the
// Game record's members that read or drive the player, and the UI's player and menu helpers. They
// are defined here, above the components whose classes they need, so that game/core includes
// nothing of the folders above it.
#include "game/core/game.h"
#include "game/core/ui_support.h"

#include "engine/audio/backend/audio.h"
#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/gameplay/render_request.h"

#include <algorithm>

// ---- The Game record's play-through ---------------------------------------------------------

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
    if (Player* player = current_player())
        player->m_life.m_hp = std::min(player->m_life.m_hp + starting_life, starting_life);
    play_session_music();
    save_checkpoint();
}

void Game::stop()
{
    if (m_music.is_playing())
        m_music.stop();
    m_enemies_alive = 0;
    m_tokens = 0;
    m_potions = 0;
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
    if (!m_music.m_simple && m_music.m_instance)
        set_event_parameter(m_music.m_instance, music_combat_parameter,
                            scene->m_enemies.empty() ? 0.0f : 1.0f);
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

// ---- The UI's player and menu helpers ---------------------------------------------------------

Player* ui_current_player()
{
    Scene* scene = ui_current_scene();
    if (scene == nullptr || scene->m_player == nullptr || scene->m_player->m_owner == nullptr)
        return nullptr;
    return scene->m_player->m_owner->get_component<Player>();
}

void freeze_player(Player& player)
{
    player.m_state = &Player::state_frozen;
}

void release_player(Player& player)
{
    player.m_state = player.m_default_state;
}

bool player_frozen(const Player& player)
{
    return player.m_state == &Player::state_frozen;
}

MenuEditor* menu_editor_named(const char* name)
{
    Object* object = find_in_current_scene(name);
    return object != nullptr ? object->get_component<MenuEditor>() : nullptr;
}
