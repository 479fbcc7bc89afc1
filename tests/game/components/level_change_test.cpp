// Doors between levels and the exit to the hub: who opens them, the fade timers, the switch
// requests and where the player arrives.

#include "game/components/level_change.h"
#include "game/components/player.h"
#include "game/components/send_to_the_hub.h"
#include "game/core/game.h"

#include "engine/core/engine.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "engine/resources/json_resources.h"

#include "world_fixtures.h"

#include <vector>

namespace
{
// Registers a forest and a hub level, makes the forest current, and steps doors and hub exits by
// calling their handlers with a chosen delta_time. Fade and arrival progress lives in static
// members shared by all doors or all exits, while requests to switch appear in the engine state,
// so tests that loop over cases reset the statics between them.
class LevelChangeTest : public WorldTest
{
protected:
    LevelChangeTest()
    {
        editor().m_mode = editor_mode_play;
        m_resources.table<Level>().insert("forest.level", "resources/", FileType::level, true);
        m_resources.table<Level>().insert("hub.level", "resources/", FileType::level, true);
        m_forest = m_resources.get<Level>("forest.level");
        m_hub = m_resources.get<Level>("hub.level");
        engine_state().m_current_level = m_forest;
    }
    // The engine state and game record outlive the test. The level and session handles are cleared
    // here, before the base class is torn down, and the run state returns to running because some
    // tests end with a switch requested.
    ~LevelChangeTest() override
    {
        EngineState& engine = engine_state();
        engine.m_current_level.clear();
        engine.m_next_level.clear();
        engine.m_pending_session.clear();
        engine.m_run_state = run_state_running;
        game_record().m_max_life = 0;
    }
    // m_other stays unset; a test that needs the door to know which object touched it fills that
    // in itself.
    OnCollisionStarted touch(CollisionGroup group)
    {
        OnCollisionStarted event;
        event.m_other_group = static_cast<int>(group);
        return event;
    }
    LevelChange* add_door(const ResourceHandler<Level>& next)
    {
        auto* door = add_object("door")->add_component<LevelChange>();
        door->m_next_level = next;
        return door;
    }

    ResourceHandler<Level> m_forest;
    ResourceHandler<Level> m_hub;
};

TEST_F(LevelChangeTest, OnlyAnOpenDoorWithATargetReactsToTheWalkingOrDashingPlayer)
{
    struct Case
    {
        bool closed;
        bool has_target;
        CollisionGroup group;
        bool opens;
    };
    const std::vector<Case> cases = {
        {false, true, CollisionGroup::player, true},   {false, true, CollisionGroup::player_dashing, true},
        {false, true, CollisionGroup::enemy, false},   {true, true, CollisionGroup::player, false},
        {false, false, CollisionGroup::player, false},
    };
    for (const Case& c : cases)
    {
        // The first case opens its door and sets the static flag and target, which would otherwise
        // still be set when the closed and targetless doors are checked.
        LevelChange::reset_transition();
        LevelChange* door = add_door(c.has_target ? m_hub : ResourceHandler<Level>());
        door->m_closed = c.closed;
        door->on_collision_started(touch(c.group));
        EXPECT_EQ(LevelChange::s_fading_out, c.opens)
            << static_cast<int>(c.group) << c.closed << c.has_target;
        // Comparing the target as well shows that a refused touch leaves no destination behind.
        EXPECT_EQ(LevelChange::s_target_level == m_hub, c.opens);
    }
}

// The player cannot be hurt while the screen fades, takes no input while it waits for the hub,
// and has its control back once it stands where it arrives.
TEST_F(LevelChangeTest, TheDoorsHoldThePlayerThroughTheFadeAndGiveItBackOnArrival)
{
    m_resources.table<SessionDataResource>().insert("hub.session_data", "resources/", FileType::session_data,
                                                    true);
    struct Case
    {
        const char* name;
        bool hub_exit;
        Player::State after_touch; // the player's state once the fade-out has begun
    };
    const std::vector<Case> cases = {
        // Letting go of the vine puts the player back in its default state for the fade-out.
        {"level door", false, &Player::state_normal},
        {"hub exit", true, &Player::state_frozen},
    };
    for (const Case& c : cases)
    {
        // Both classes keep their own static transition state, so both are reset whichever kind of
        // exit the case uses.
        LevelChange::reset_transition();
        SendToHUB::reset_transition();
        Player* player = add_player();
        player->m_default_state = &Player::state_normal;
        // Starting on the vine makes the two outcomes distinct from the start state: the level
        // door brings back the default state, the hub exit freezes.
        player->m_state = &Player::state_vine;
        player->m_life.m_hp = 3;
        OnCollisionStarted event = touch(CollisionGroup::player);
        event.m_other = player->m_owner;
        if (c.hub_exit)
        {
            auto* exit = add_object("exit")->add_component<SendToHUB>();
            exit->m_next_session = m_resources.get<SessionDataResource>("hub.session_data");
            exit->on_collision_started(event);
        }
        else
            add_door(m_hub)->on_collision_started(event);
        EXPECT_TRUE(player->m_state == c.after_touch) << c.name;
        EXPECT_TRUE(player->m_life.m_state == &Life::transition) << c.name;
        EXPECT_FALSE(player->m_life.take_damage(1)) << c.name;
        EXPECT_EQ(player->m_life.m_hp, 3) << c.name;

        // Arrival: the exit or door that leads back places the player and frees it.
        player->m_state = &Player::state_frozen;
        player->m_life.m_state = nullptr;
        if (c.hub_exit)
        {
            // Placement at a hub exit needs both the arriving flag and an origin level that the
            // exit names.
            SendToHUB::s_arriving = true;
            SendToHUB::s_origin_level = m_forest;
            auto* back = add_object("back")->add_component<SendToHUB>();
            back->m_where_should_it_come_from = m_forest;
            back->on_logic_update({});
        }
        else
        {
            // A level door recognises an arrival when its own target is the level the player came
            // from.
            LevelChange::s_previous_level = m_hub;
            add_door(m_hub)->on_logic_update({});
            // Arriving through a level door makes the player immune again, as the new level is
            // still fading in.
            EXPECT_TRUE(player->m_life.m_state == &Life::transition) << c.name;
        }
        EXPECT_TRUE(player->m_state == &Player::state_normal) << c.name;
    }
}

TEST_F(LevelChangeTest, ADoorTouchedDuringItsFadeInFadesOutFromTheSameIntensity)
{
    LevelChange* door = add_door(m_hub);
    EXPECT_TRUE(LevelChange::s_fading_in);
    EXPECT_FLOAT_EQ(door->m_fade_in, 0.5f);
    door->m_fade_out = 1.0f;
    delta_time = 0.125f;
    // 0.125 s of the 0.5 s fade-in is a quarter, so the screen is still three quarters dark. A
    // fade-out of 1 s that continues from there has 0.25 s left, and m_timer counts that down.
    door->on_logic_update({}); // a quarter into the fade-in
    door->on_collision_started(touch(CollisionGroup::player));
    EXPECT_FLOAT_EQ(door->m_timer, 0.25f); // a quarter of the fade-out left to darken
    EXPECT_FALSE(LevelChange::s_fading_in);
    EXPECT_TRUE(LevelChange::s_previous_level == m_forest);

    // The first frame leaves 0.125 s, so nothing is requested yet; the second uses up the rest and
    // requests the level.
    door->on_logic_update({});
    EXPECT_EQ(engine_state().m_run_state, run_state_running);
    door->on_logic_update({});
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);
    EXPECT_TRUE(engine_state().m_next_level == m_hub);
    // The flags swap at the moment of the request, so the next level begins by fading in.
    EXPECT_TRUE(LevelChange::s_fading_in);
    EXPECT_FALSE(LevelChange::s_fading_out);
}

TEST_F(LevelChangeTest, OnlyTheDoorBackToThePreviousLevelPlacesTheArrivingPlayer)
{
    // The player came from the hub into the forest.
    LevelChange::s_previous_level = m_hub;
    Player* player = add_player();
    Object* hero = player->m_owner;
    // This door targets the current level, not the previous one, so it must leave the player where
    // it is.
    LevelChange* elsewhere = add_door(m_forest);
    elsewhere->m_owner->m_position = glm::vec3(-20.0f, 0.0f, 0.0f);
    LevelChange* back = add_door(m_hub);
    back->m_owner->m_position = glm::vec3(5.0f, 0.0f, 5.0f);
    Object* front = add_object("front");
    // The child's rotation sets the side on which the player appears. The tilt must not count: the
    // player lands 3 units along +X, from (5, 0, 5) to (8, 0, 5), at the door's height and without
    // the distance shrinking.
    front->m_rotation = glm::quat(glm::vec3(0.3f, glm::radians(90.0f), 0.0f)); // +Z turned to +X, tilted
    back->m_owner->attach_child(front);

    // This door has to run before the other one: placing the player sets the previous level to the
    // forest, which is this door's target.
    elsewhere->on_logic_update({});
    EXPECT_EQ(hero->m_position, glm::vec3(0.0f));
    back->on_logic_update({});
    EXPECT_NEAR(hero->m_position.x, 8.0f, 1e-4f);
    EXPECT_NEAR(hero->m_position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hero->m_position.z, 5.0f, 1e-4f);
    EXPECT_TRUE(LevelChange::s_previous_level == m_forest); // placed once per arrival
    // Moved away so that a second placement would be noticed.
    hero->m_position = glm::vec3(0.0f);
    back->on_logic_update({});
    EXPECT_EQ(hero->m_position, glm::vec3(0.0f));
}

TEST_F(LevelChangeTest, TheHubExitTakesOnlyTheWalkingPlayerAndRefillsItsLife)
{
    m_resources.table<SessionDataResource>().insert("hub.session_data", "resources/", FileType::session_data,
                                                    true);
    auto* exit = add_object("exit")->add_component<SendToHUB>();
    exit->m_next_session = m_resources.get<SessionDataResource>("hub.session_data");
    Player* player = add_player();
    player->m_life.m_hp = 2;
    game_record().m_max_life = 5;

    // Unlike a level door, the hub exit ignores a dashing player.
    exit->on_collision_started(touch(CollisionGroup::player_dashing));
    EXPECT_FALSE(SendToHUB::s_fading_out);
    exit->on_collision_started(touch(CollisionGroup::player));
    EXPECT_TRUE(SendToHUB::s_fading_out);
    EXPECT_TRUE(SendToHUB::s_origin_level == m_forest);

    // Two frames of 0.25 s: after the first the fade-out is still running, and the second
    // completes it. Only then are the session requested, the life raised from 2 to the maximum of
    // 5 and the arriving flag set for the hub's exits.
    delta_time = 0.25f;
    exit->on_logic_update({});
    EXPECT_EQ(engine_state().m_run_state, run_state_running);
    exit->on_logic_update({});
    EXPECT_EQ(engine_state().m_run_state, run_state_load_session);
    EXPECT_TRUE(engine_state().m_pending_session == exit->m_next_session);
    EXPECT_EQ(player->m_life.m_hp, 5);
    EXPECT_TRUE(SendToHUB::s_arriving);
}

TEST_F(LevelChangeTest, TheArrivingPlayerIsPlacedOnTheExitThatNamesItsOriginLevel)
{
    SendToHUB::s_arriving = true;
    SendToHUB::s_origin_level = m_forest;
    Player* player = add_player();
    // Its origin level stays empty, and an empty handle must not match the forest.
    auto* unnamed = add_object("unnamed")->add_component<SendToHUB>();
    auto* other = add_object("other")->add_component<SendToHUB>();
    other->m_where_should_it_come_from = m_hub;
    auto* matching = add_object("matching")->add_component<SendToHUB>();
    matching->m_where_should_it_come_from = m_forest;
    matching->m_owner->m_position = glm::vec3(3.0f, 1.0f, -2.0f);
    EXPECT_TRUE(SendToHUB::s_fading_in);

    // The matching exit goes last because it clears the arriving flag; after it, the other two
    // would have no arrival left to refuse.
    for (SendToHUB* exit : {unnamed, other, matching})
        exit->on_logic_update({});
    // The player stands exactly at the exit's position, without the 3 unit offset a level door
    // applies.
    EXPECT_EQ(player->m_owner->m_position, glm::vec3(3.0f, 1.0f, -2.0f));
    EXPECT_FALSE(unnamed->m_arrived);
    EXPECT_FALSE(other->m_arrived);
    EXPECT_TRUE(matching->m_arrived);
    EXPECT_FALSE(SendToHUB::s_arriving);
}
} // namespace
