// The components that talk to the player: signs that unfold while the player stands at them,
// dialogue pages, objects flown to the HUD, the boss's life bar and the session changer's fade.

#include "game/components/boss_life_bar.h"
#include "game/components/enemy_life.h"
#include "game/components/generate_dialogue.h"
#include "game/components/player.h"
#include "game/components/send_to_hud.h"
#include "game/components/session_changer.h"
#include "game/components/sign_logic.h"

#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/graphics/graphics.h"
#include "engine/resources/resource_table.h"

#include "level_fixtures.h"

#include <glm/vec2.hpp>

namespace
{
// Puts a player into the scene before each test body runs. The destructor resets the engine fields
// that the session changer tests write, because engine_state() is reached through a free function
// and its values are not owned by the fixture.
class TalkingObjectsTest : public LevelObjectTest
{
protected:
    TalkingObjectsTest()
    {
        m_player_object = add_object("player");
        m_player = m_player_object->add_component<Player>();
    }
    ~TalkingObjectsTest() override
    {
        // The exit test ends with a pending session, and with the run state asking for it to be
        // loaded. Both have to go, or the next test would start in the middle of a session change.
        EngineState& engine = engine_state();
        engine.m_pending_session.clear();
        engine.m_run_state = run_state_running;
        engine.m_graphics.m_fade_intensity = 0.0f;
    }
    // Inserts the name into the session table first, so that get finds an entry for it. The tests
    // need the handler only to be set and to carry the name.
    ResourceHandler<SessionDataResource> session(const std::string& name)
    {
        m_resources.table<SessionDataResource>().insert(name, "resources/sessions/", FileType::session_data,
                                                        true);
        return m_resources.get<SessionDataResource>(name);
    }

    Object* m_player_object = nullptr;
    Player* m_player = nullptr;
};
} // namespace

// The sign goes by the object that touches it, not by the collision group of the contact: a crate
// reported in the player group leaves it folded, while the player reported as basic unfolds it.
TEST_F(TalkingObjectsTest, ASignUnfoldsForThePlayerAloneAndFoldsBackWhenItLeaves)
{
    Object* object = add_object("sign");
    Model* model = object->add_component<Model>();
    // Time 9 and selection 1 differ from the resting values, so the checks below prove that adding
    // SignLogic resets them. The animations must therefore be in place before the component is
    // added.
    model->m_animations.assign(2, Animation());
    model->m_animations[0].m_time = 9.0f;
    model->m_selected_animation = 1;
    auto* sign = object->add_component<SignLogic>();
    sign->m_animation_speed = 2.0f;
    // It rests at the start of animation 0, paused.
    EXPECT_EQ(model->m_selected_animation, 0u);
    const Animation& animation = model->m_animations[0];
    EXPECT_TRUE(animation.m_paused);
    EXPECT_FLOAT_EQ(animation.m_time, 0.0f);

    sign->on_collision_started(contact<OnCollisionStarted>(add_object("crate"), CollisionGroup::player));
    EXPECT_TRUE(animation.m_paused);
    sign->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::basic));
    EXPECT_FALSE(animation.m_paused);
    // The sign's speed is scaled by 24 on its way to the animation: 2 * 24 = 48. Leaving gives the
    // same amount with a negative sign, which plays the unfolding backwards.
    EXPECT_FLOAT_EQ(animation.m_animation_speed, 48.0f);
    sign->on_collision_ended(contact<OnCollisionEnded>(m_player_object, CollisionGroup::basic));
    EXPECT_FLOAT_EQ(animation.m_animation_speed, -48.0f);
}

// Here the group does decide: the same player object queues pages as player or player_dashing, but
// not as enemy. With m_show_on_collision left at its default, even a contact in the player group
// queues nothing.
TEST_F(TalkingObjectsTest, DialoguePagesAreQueuedOnEveryContactOfThePlayerWhenShown)
{
    auto* dialogue = add_object("talker")->add_component<GenerateDialogue>();
    dialogue->m_render_requests.resize(2);
    dialogue->m_render_requests[0].m_text = "one";
    dialogue->m_render_requests[1].m_text = "two";
    dialogue->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::player));
    EXPECT_TRUE(dialogue_queue.empty());

    dialogue->m_show_on_collision = true;
    dialogue->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::enemy));
    EXPECT_TRUE(dialogue_queue.empty());
    dialogue->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::player));
    dialogue->on_collision_started(
        contact<OnCollisionStarted>(m_player_object, CollisionGroup::player_dashing));
    // Two accepted contacts with two pages each make four entries, in page order and without
    // dropping repeats. The assertion stops the test before the indexing below could run past a
    // shorter queue.
    ASSERT_EQ(dialogue_queue.size(), 4u);
    EXPECT_EQ(dialogue_queue[0].m_text, "one");
    EXPECT_EQ(dialogue_queue[1].m_text, "two");
    EXPECT_EQ(dialogue_queue[2].m_text, "one");
}

TEST_F(TalkingObjectsTest, AnObjectSentToTheHudFliesThereAndIsDestroyed)
{
    // Without a play camera the HUD point is the origin.
    Object* coin = add_object("coin");
    // The position has to be set before SendToHud is added, since the component takes m_start from
    // it at that moment.
    coin->m_position = glm::vec3(4.0f, 2.0f, 0.0f);
    coin->invalidate_transform();
    auto* flight = coin->add_component<SendToHud>();
    EXPECT_EQ(flight->m_start, glm::vec3(4.0f, 2.0f, 0.0f));
    EXPECT_EQ(flight->m_target, glm::vec3(0.0f));
    // Half a second covers a quarter of the way, from 4 to 3 in x and from 2 to 1.5 in y. The
    // three updates in the loop cover the rest, so the coin arrives after 2 seconds.
    delta_time = 0.5f;
    flight->on_logic_update(LogicUpdate());
    EXPECT_EQ(coin->m_position, glm::vec3(3.0f, 1.5f, 0.0f));
    for (int i = 0; i < 3; ++i)
        flight->on_logic_update(LogicUpdate());
    EXPECT_EQ(coin->m_position, glm::vec3(0.0f));
    // The id is copied while the coin still exists. Destruction is carried out in destroy_pending,
    // after which the pointer must not be used, so the lookup goes by id.
    const std::uint64_t id = coin->m_id;
    flight->on_logic_update(LogicUpdate());
    m_scene->m_object_manager->destroy_pending();
    EXPECT_EQ(m_scene->m_object_manager->objects().count(id), 0u);
}

// The filling's right edge stays at 0.2 + 0.4 = 0.6 while its left edge moves. With 5 of 10 hit
// points the width is 0.4 * 0.5 = 0.2 and x is 0.6 - 0.2 = 0.4; with 0 the width is 0 and x is
// 0.6.
TEST_F(TalkingObjectsTest, TheBossBarFillingShrinksTowardsTheFramesRightEdge)
{
    Object* boss = add_object("boss");
    // BossLife goes on first: life_ptr is used below before the bar's first update, so the bar
    // must find its life component while being added.
    boss->add_component<BossLife>();
    auto* bar = boss->add_component<BossLifeBar>();
    bar->m_bar_pos = glm::vec2(0.2f, 0.8f);
    bar->m_bar_sc = glm::vec2(0.4f, 0.05f);
    struct Case
    {
        int hit_points;
        glm::vec2 pos;
        glm::vec2 sc;
    };
    for (const Case& life : {Case{10, {0.2f, 0.8f}, {0.4f, 0.05f}}, Case{5, {0.4f, 0.8f}, {0.2f, 0.05f}},
                             Case{0, {0.6f, 0.8f}, {0.0f, 0.05f}}})
    {
        bar->life_ptr->m_life.m_hp = life.hit_points;
        bar->life_ptr->m_max_hit_points = 10;
        // Each update appends a frame and a filling. Without clearing, indices 0 and 1 would still
        // show the requests of the first case.
        render_queue.clear();
        bar->on_logic_update(LogicUpdate());
        ASSERT_EQ(render_queue.size(), 2u);
        const RenderRequest& frame = render_queue[0];
        const RenderRequest& filling = render_queue[1];
        EXPECT_EQ(frame.m_pos, bar->m_bar_pos);
        EXPECT_EQ(frame.m_sc, bar->m_bar_sc);
        EXPECT_EQ(frame.m_layer, 1);
        EXPECT_EQ(filling.m_layer, 0);
        EXPECT_NEAR(filling.m_pos.x, life.pos.x, 1e-6f) << life.hit_points;
        EXPECT_FLOAT_EQ(filling.m_pos.y, life.pos.y);
        EXPECT_NEAR(filling.m_sc.x, life.sc.x, 1e-6f) << life.hit_points;
        EXPECT_FLOAT_EQ(filling.m_sc.y, life.sc.y);
    }
    boss->remove_component<BossLifeBar>();
}

TEST_F(TalkingObjectsTest, TheSessionChangerFadesInPlayOnlyAndIgnoresWhatMayNotPass)
{
    EngineState& engine = engine_state();
    editor().m_mode = editor_mode_editing;
    // 0.7 is neither of the values expected after adding a changer, 0 when editing and 1 in play,
    // so a changer that left the intensity alone would be noticed.
    engine.m_graphics.m_fade_intensity = 0.7f;
    auto* editing = add_object("exit")->add_component<SessionChanger>();
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 0.0f);
    EXPECT_FLOAT_EQ(editing->m_fade_in, 2.0f);

    // The mode is looked at when the component is added, so it must be switched before the second
    // exit is created.
    editor().m_mode = editor_mode_play;
    auto* exit = add_object("exit")->add_component<SessionChanger>();
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 1.0f);
    EXPECT_FLOAT_EQ(exit->m_fade_in, 0.5f);
    EXPECT_FLOAT_EQ(exit->m_fade_out, 0.5f);

    // Without a session, closed, or touched by something else: nothing happens.
    exit->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::player));
    EXPECT_FALSE(exit->m_fading);
    // From here on a session is set, and each contact has just one thing against it: first the
    // closed exit, then the enemy group.
    exit->m_next_session = session("next.session_data");
    exit->m_closed = true;
    exit->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::player));
    EXPECT_FALSE(exit->m_fading);
    exit->m_closed = false;
    exit->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::enemy));
    EXPECT_FALSE(exit->m_fading);
    // The screen that entering play faded out comes back in the fade's half second, also in a
    // level without any other exit.
    delta_time = 0.25f;
    exit->on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 0.5f);
    exit->on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 0.0f);
    // One update more than the fade needs: the intensity must stay at 0 and not run on below it.
    exit->on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 0.0f);
    EXPECT_FALSE(exit->m_fading);
}

TEST_F(TalkingObjectsTest, ThePlayerGoingThroughTheExitFreezesAndLoadsTheSessionAfterTheFade)
{
    EngineState& engine = engine_state();
    auto* exit = add_object("exit")->add_component<SessionChanger>();
    exit->m_next_session = session("next.session_data");
    // A dashing player passes as well. The session must already be set, since a contact without
    // one is ignored.
    exit->on_collision_started(contact<OnCollisionStarted>(m_player_object, CollisionGroup::player_dashing));
    EXPECT_TRUE(exit->m_fading);
    // m_state holds a pointer to a member function, so the current state is checked by comparing
    // it with the address of the state's method.
    EXPECT_TRUE(m_player->m_state == &Player::state_frozen);

    delta_time = 0.25f;
    exit->on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 0.5f);
    // Halfway through the fade, 0.25 of 0.5 seconds, the engine still runs the old session. The
    // load is requested only by the update that completes the fade, which also leaves the
    // intensity at 0.
    EXPECT_EQ(engine.m_run_state, run_state_running);
    exit->on_logic_update(LogicUpdate());
    EXPECT_FLOAT_EQ(engine.m_graphics.m_fade_intensity, 0.0f);
    EXPECT_EQ(engine.m_run_state, run_state_load_session);
    ASSERT_TRUE(engine.m_pending_session);
    EXPECT_EQ(engine.m_pending_session->m_name, "next.session_data");
}
