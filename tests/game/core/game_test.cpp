// The Game record's play-through steps: start, a new game, stop, the per-frame update, the
// checkpoint, the bow unlock and the progress that Continue resumes.

#include "game/core/game.h"

#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "game/components/player.h"
#include "game/gameplay/render_request.h"

#include "engine/core/core_fixtures.h"
#include "engine/core/session.h"
#include "engine/resources/temp_tree.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace
{
// Every test gets a fresh current scene without a player and starts in play mode. The Game record,
// engine state and editor mode are globals shared by the whole test program, so the constructor
// copies them before changing them and the destructor puts them back.
class GameTest : public testing::Test
{
protected:
    GameTest()
        : m_saved_game(game_record()), m_saved_scene(engine_state().m_current_scene),
          m_saved_mode(editor().m_mode), m_saved_run_state(engine_state().m_run_state)
    {
        engine_state().m_current_scene = m_scene.get();
        editor().m_mode = editor_mode_play;
    }
    // This body runs before m_scene is destroyed, so the engine's current scene no longer points
    // at it by then. The two session handles are emptied, not put back to what they held before
    // the test.
    ~GameTest() override
    {
        engine_state().m_current_scene = m_saved_scene;
        engine_state().m_current_session = ResourceHandler<SessionDataResource>();
        engine_state().m_pending_session = ResourceHandler<SessionDataResource>();
        engine_state().m_run_state = m_saved_run_state;
        editor().m_mode = m_saved_mode;
        restore(m_saved_game);
    }
    // Each call makes a further object with a player of its own; it does not reuse one already in
    // the scene.
    Player* add_player(Scene& scene)
    {
        return scene.m_object_manager->create_object()->add_component<Player>();
    }

    // The plain members, put back after each test (the music player is left alone).
    struct Copy
    {
        explicit Copy(const Game& game)
            : m_max_life(game.m_max_life), m_life(game.m_life), m_tokens(game.m_tokens),
              m_potions(game.m_potions), m_ammo(game.m_ammo), m_enemies_alive(game.m_enemies_alive),
              m_thorn_enabled(game.m_thorn_enabled), m_vine_enabled(game.m_vine_enabled),
              m_over_hole(game.m_over_hole)
        {
        }
        // The upgrade flags, m_max_ammo and the checkpoint's m_saved_ members are not copied here.
        // A test that changes an upgrade or m_max_ammo has to put it back itself.
        int m_max_life, m_life;
        unsigned int m_tokens, m_potions, m_ammo;
        int m_enemies_alive;
        bool m_thorn_enabled, m_vine_enabled, m_over_hole;
    };
    static void restore(const Copy& saved)
    {
        Game& game = game_record();
        game.m_max_life = saved.m_max_life;
        game.m_life = saved.m_life;
        game.m_tokens = saved.m_tokens;
        game.m_potions = saved.m_potions;
        game.m_ammo = saved.m_ammo;
        game.m_enemies_alive = saved.m_enemies_alive;
        game.m_thorn_enabled = saved.m_thorn_enabled;
        game.m_vine_enabled = saved.m_vine_enabled;
        game.m_over_hole = saved.m_over_hole;
    }

    // Members are initialised in the order they are declared, so the old values are read before
    // m_scene is made and before the constructor's body overwrites the globals.
    Copy m_saved_game;
    Scene* m_saved_scene;
    int m_saved_mode;
    RunState m_saved_run_state;
    ScenePtr m_scene = make_scene();
};

TEST_F(GameTest, StartGivesAFullLifeAndTakesACheckpoint)
{
    Game& game = game_record();
    game.m_over_hole = true;
    game.m_ammo = 3;
    game.m_tokens = 40;
    // The results fit a gain of 5 life capped at 5: 2 would reach 7 and stops at 5, -8 becomes -3
    // and 5 stays 5. Each pass adds another player and checks that one.
    for (const auto& [hp, expected] : {std::pair{2, 5}, std::pair{-8, -3}, std::pair{5, 5}})
    {
        Player* player = add_player(*m_scene);
        player->m_life.m_hp = hp;
        game.start();
        EXPECT_EQ(player->m_life.m_hp, expected) << hp;
    }
    EXPECT_FALSE(game.m_over_hole);
    EXPECT_EQ(game.m_life, 5);
    EXPECT_EQ(game.m_max_life, 5);

    // Nothing here calls save_checkpoint, so the 3 ammo and 40 tokens can only come back from the
    // checkpoint that start() took. The life comes back as 5, not as the 1 set here.
    game.m_ammo = 0;
    game.m_tokens = 0;
    game.m_life = 1;
    game.restore_checkpoint();
    EXPECT_EQ(game.m_ammo, 3u);
    EXPECT_EQ(game.m_tokens, 40u);
    EXPECT_EQ(game.m_life, 5);
}

TEST_F(GameTest, StopClearsThePerGameCountersAndEndsSlowMotionButKeepsTheCheckpoint)
{
    Game& game = game_record();
    game.m_tokens = 12;
    game.m_potions = 2;
    // The checkpoint is saved while the counters are 12 and 2, so the last checks can tell the
    // saved values from the live ones that stop() sets to zero.
    game.save_checkpoint();
    game.m_enemies_alive = 4;
    add_player(*m_scene);
    TimeAndInput& time = time_and_input();
    const float saved_scale = time.m_time_scale;
    time.m_time_scale = 0.2f;
    // Both queues are globals. They are filled with different counts to show that stop() empties
    // the dialogue pages only, and the test clears the remaining draw itself so that it does not
    // reach later tests.
    dialogue_queue.assign(2, RenderRequest{});
    render_queue.assign(1, RenderRequest{});
    game.stop();
    EXPECT_TRUE(dialogue_queue.empty()) << "no dialogue page survives into the next game";
    EXPECT_EQ(render_queue.size(), 1u) << "this frame's draws stay";
    render_queue.clear();
    EXPECT_EQ(game.m_tokens, 0u);
    EXPECT_EQ(game.m_potions, 0u);
    EXPECT_EQ(game.m_enemies_alive, 0);
    EXPECT_FLOAT_EQ(time.m_time_scale, time.m_normal_time_scale);
    EXPECT_EQ(game.m_saved_tokens, 12u);
    EXPECT_EQ(game.m_saved_potions, 2u);
    time.m_time_scale = saved_scale;
}

TEST_F(GameTest, RestoringTheCheckpointReloadsTheCurrentSessionWhenThereIsOne)
{
    Game& game = game_record();
    // A known run state is set first, so that a reload requested without a current session would
    // show as a change.
    engine_state().m_run_state = run_state_running;
    game.restore_checkpoint();
    EXPECT_EQ(engine_state().m_run_state, run_state_running) << "no session to reload";

    ResourceManager resources("no_such_resources");
    SessionDataResource* session = resources.table<SessionDataResource>()
                                       .insert("run.session_data", "sessions/", FileType::session_data, true)
                                       .first;
    engine_state().m_current_session = ResourceHandler<SessionDataResource>(session);
    // The flag is saved as true and then cleared, so finding it true again shows that the saved
    // values are restored as well as the session being queued for loading.
    game.m_vine_enabled = true;
    game.save_checkpoint();
    game.m_vine_enabled = false;
    game.restore_checkpoint();
    EXPECT_TRUE(game.m_vine_enabled);
    EXPECT_EQ(engine_state().m_pending_session.get(), session);
    EXPECT_EQ(engine_state().m_run_state, run_state_load_session);
    // The handles refer to an entry in the local resource manager's table, so they are emptied
    // before that manager goes out of scope.
    engine_state().m_current_session = ResourceHandler<SessionDataResource>();
    engine_state().m_pending_session = ResourceHandler<SessionDataResource>();
}

TEST_F(GameTest, UpdateRunsThePlayerAndThePushesOnlyInPlayMode)
{
    Player* player = add_player(*m_scene);
    // The knockback lasts far longer than the single step of 0.5, so the player is still in this
    // state when its timer is read.
    player->m_knockback_time = 100.0f;
    player->m_state = &Player::state_knocked_back;
    Object* crate = m_scene->m_object_manager->create_object();
    m_scene->m_push_pool.add_push(crate, {1.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 2.0f);
    const float saved_step = delta_time;
    delta_time = 0.5f;

    // Editing mode comes first, while both values are still zero. The later 1.0 and 0.5 must then
    // come from the one update in play mode: the crate moves 2.0 a second for 0.5 seconds, and the
    // timer gains the step.
    editor().m_mode = editor_mode_editing;
    game_record().update();
    EXPECT_FLOAT_EQ(crate->m_position.x, 0.0f);
    EXPECT_FLOAT_EQ(player->m_knock_timer, 0.0f);

    editor().m_mode = editor_mode_play;
    game_record().update();
    EXPECT_FLOAT_EQ(crate->m_position.x, 1.0f);
    EXPECT_FLOAT_EQ(player->m_knock_timer, 0.5f);
    delta_time = saved_step;
}

TEST_F(GameTest, PlayerLifeAndBowUnlockReportAMissingPlayer)
{
    ReportCapture capture;
    EXPECT_EQ(game_record().get_player_life(), 0);
    game_record().unlock_thorn();
    EXPECT_TRUE(game_record().m_thorn_enabled) << "unlocked all the same";
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"error: There was no player", "error: There was no player"}));

    Player* player = add_player(*m_scene);
    player->m_life.m_hp = 4;
    // The two earlier errors are dropped, so the count of zero covers only the call made with a
    // player present.
    capture.clear();
    EXPECT_EQ(game_record().get_player_life(), 4);
    EXPECT_EQ(capture.count(), 0u);
}
} // namespace

TEST_F(GameTest, ANewGameTakesBackWhatTheLastRunChangedAndItsCheckpoint)
{
    Game& game = game_record();
    // The fixture does not save these, so they are kept here in the order in which the end of the
    // test puts them back.
    const bool upgrades[] = {game.m_dash_upgrade, game.m_vine_upgrade, game.m_sword_upgrade,
                             game.m_thorn_upgrade};
    const unsigned int max_ammo = game.m_max_ammo;
    game.m_life = 1;
    game.m_tokens = 12;
    game.m_ammo = 7;
    game.m_potions = 2;
    game.m_enemies_alive = 3;
    game.m_vine_enabled = game.m_thorn_enabled = true;
    game.m_dash_upgrade = game.m_vine_upgrade = game.m_sword_upgrade = game.m_thorn_upgrade = true;
    game.m_max_ammo = 10;
    // The checkpoint now holds the old run's 12 tokens and its unlocked vine, which new_game() has
    // to replace along with the live values.
    game.save_checkpoint();
    game.new_game();
    EXPECT_EQ(game.m_life, 5);
    EXPECT_EQ(game.m_max_life, 5);
    EXPECT_EQ(game.m_tokens, 0u);
    EXPECT_EQ(game.m_ammo, 0u);
    EXPECT_EQ(game.m_potions, 0u);
    EXPECT_EQ(game.m_enemies_alive, 0);
    EXPECT_FALSE(game.m_vine_enabled || game.m_thorn_enabled);
    EXPECT_FALSE(game.m_dash_upgrade || game.m_vine_upgrade || game.m_sword_upgrade || game.m_thorn_upgrade);
    EXPECT_EQ(game.m_max_ammo, 10u) << "the level's own value stays";
    // A death in the new game gives back the new game's start, not the last run's.
    game.m_tokens = 4;
    // The result tells three cases apart: 4 would mean that nothing was restored, 12 that the old
    // run's checkpoint survived, and 0 that new_game() saved a checkpoint of its own.
    game.restore_checkpoint();
    EXPECT_EQ(game.m_tokens, 0u);
    EXPECT_EQ(game.m_saved_life, 5);
    EXPECT_FALSE(game.m_vine_enabled);
    game.m_dash_upgrade = upgrades[0];
    game.m_vine_upgrade = upgrades[1];
    game.m_sword_upgrade = upgrades[2];
    game.m_thorn_upgrade = upgrades[3];
    game.m_max_ammo = max_ammo;
}

TEST_F(GameTest, TheProgressNamesTheSessionOfTheLastLevelWithAPlayerOutsideTheStartSession)
{
    TempTree folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    // Relative file names now resolve inside the temporary folder, so the configuration written
    // next is the one found there.
    std::filesystem::current_path(folder.path());
    folder.write("zelk.config", "start.session_data");
    ResourceManager resources("no_such_resources");
    const auto session = [&](const char* name)
    {
        return ResourceHandler<SessionDataResource>(
            resources.table<SessionDataResource>()
                .insert(name, "sessions/", FileType::session_data, true)
                .first);
    };
    struct Case
    {
        const char* session;
        bool player;
        int mode;
        const char* progress; // what the file holds afterwards, null when there is none
    };
    // The order matters, because the progress file stays from one case to the next. The fifth case
    // still expects the hub since the start session leaves the fourth case's entry alone, and the
    // sixth replaces it with the forest.
    const Case cases[] = {
        {"start.session_data", true, editor_mode_play, nullptr}, // the session start-up opens
        {"hub.session_data", false, editor_mode_play, nullptr},  // a menu or the credits
        {"hub.session_data", true, editor_mode_editing, nullptr},
        {"hub.session_data", true, editor_mode_play, "hub.session_data"},
        {"start.session_data", true, editor_mode_play, "hub.session_data"},
        {"forest.session_data", true, editor_mode_play, "forest.session_data"},
    };
    for (const Case& c : cases)
    {
        ScenePtr scene = make_scene();
        if (c.player)
            add_player(*scene);
        engine_state().m_current_scene = scene.get();
        engine_state().m_current_session = session(c.session);
        editor().m_mode = c.mode;
        remember_progress();
        const std::optional<std::string> progress = read_zelk_config(progress_file());
        // A missing file and a null expectation both become "(none)", so one comparison serves
        // both kinds of case.
        EXPECT_EQ(progress.value_or("(none)"), c.progress != nullptr ? c.progress : "(none)") << c.session;
        // The scene of this case is destroyed at the end of the pass, so the fixture's scene is
        // made current again first.
        engine_state().m_current_scene = m_scene.get();
    }
    // The checks above do not end the test when they fail, so the working folder is put back in
    // either case, before the temporary folder goes out of scope.
    std::filesystem::current_path(previous);
}
