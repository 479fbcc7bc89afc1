// Tokens: collected by the player for the value of their colour, and drawn to the player once
// their delay has passed and the player is near.

#include "game/components/player.h"
#include "game/components/token.h"
#include "game/core/game.h"

#include "level_fixtures.h"

#include <glm/geometric.hpp>

namespace
{
// Tokens are counted in the game record, which is reached through a free function and outlives a
// test. The fixture therefore starts each test from 0 and puts the earlier count back afterwards.
class TokenTest : public LevelObjectTest
{
protected:
    TokenTest()
    {
        m_saved_tokens = game_record().m_tokens;
        game_record().m_tokens = 0;
        delta_time = 0.25f;
    }
    ~TokenTest() override { game_record().m_tokens = m_saved_tokens; }

    // The position is written directly, so the transform has to be invalidated by hand. Both
    // happen before the Token is added.
    Token* coin(const glm::vec3& position)
    {
        Object* object = add_object("coin");
        object->m_position = position;
        object->invalidate_transform();
        return object->add_component<Token>();
    }
    Object* player(const glm::vec3& position)
    {
        Object* object = add_object("player");
        object->m_position = position;
        object->invalidate_transform();
        object->add_component<Player>();
        return object;
    }

    unsigned int m_saved_tokens = 0;
};
} // namespace

// Type 3 shows a colour without a value: the coin is collected but adds 0. The enemy group adds 0
// too, yet leaves the coin in the scene.
TEST_F(TokenTest, ATouchOfThePlayerAddsTheValueOfTheColourAndRemovesTheCoin)
{
    Object* body = player(glm::vec3(0.0f));
    struct Case
    {
        int type;
        CollisionGroup group;
        unsigned int gain;
        bool collected;
    };
    const Game& game = game_record();
    for (const Case& touch :
         {Case{0, CollisionGroup::player, game.m_red_value, true},
          Case{1, CollisionGroup::player_dashing, game.m_blue_value, true},
          Case{2, CollisionGroup::player, game.m_yellow_value, true},
          Case{3, CollisionGroup::player, 0u, true}, Case{2, CollisionGroup::enemy, 0u, false}})
    {
        Token* token = coin(glm::vec3(1.0f, 0.0f, 0.0f));
        token->m_type = static_cast<TokenType>(touch.type);
        // Taken before the contact, because the token may be gone after destroy_pending and the
        // pointer with it.
        const std::uint64_t id = token->m_owner->m_id;
        // The count keeps growing over the cases, so each gain is measured against the value just
        // before its own touch.
        const unsigned int before = game_record().m_tokens;
        token->on_collision_started(contact<OnCollisionStarted>(body, touch.group));
        m_scene->m_object_manager->destroy_pending();
        EXPECT_EQ(game_record().m_tokens - before, touch.gain) << touch.type;
        EXPECT_EQ(m_scene->m_object_manager->objects().count(id) == 0, touch.collected) << touch.type;
    }
}

// Two updates of 0.25 seconds fill the delay of 0.5, and the distance 3 lies within the reach of
// 4.
TEST_F(TokenTest, AfterItsDelayACoinNearThePlayerHomesInOnAPointAboveIt)
{
    Object* body = player(glm::vec3(0.0f));
    Token* token = coin(glm::vec3(3.0f, 0.0f, 0.0f));
    token->m_max_time = 0.5f;
    token->m_dist_token = 4.0f;
    token->m_acc_token = 8.0f;
    token->m_peak_token = 2.0f;
    token->m_vel_token = 1.0f;
    token->m_dist_y = 1.0f;
    PushPool& pool = m_scene->m_push_pool;

    token->on_logic_update(LogicUpdate());
    EXPECT_FALSE(token->m_attracting);
    token->on_logic_update(LogicUpdate()); // the delay is over
    ASSERT_TRUE(token->m_attracting);
    const PushRecord* push = pool.find(token->m_push);
    ASSERT_NE(push, nullptr);
    // The fields map as follows: m_acc_token gives the target speed, m_peak_token the rate and
    // m_vel_token the starting speed.
    EXPECT_FLOAT_EQ(push->m_target_speed, 8.0f);
    EXPECT_FLOAT_EQ(push->m_rate, 2.0f);
    EXPECT_FLOAT_EQ(push->m_speed, 1.0f);
    // The aim is the player's position raised by m_dist_y: (0, 1, 0) minus the coin's (3, 0, 0)
    // gives (-3, 1, 0).
    EXPECT_NEAR(glm::distance(push->m_direction, glm::normalize(glm::vec3(-3.0f, 1.0f, 0.0f))), 0.0f, 1e-5f);

    // The player moves: the push follows it every frame.
    body->m_position = glm::vec3(3.0f, 0.0f, 3.0f);
    body->invalidate_transform();
    token->on_logic_update(LogicUpdate());
    // Now (3, 1, 3) minus (3, 0, 0) gives (0, 1, 3). The record found earlier is read again, so
    // the update must change the push in place and not start another.
    EXPECT_NEAR(glm::distance(push->m_direction, glm::normalize(glm::vec3(0.0f, 1.0f, 3.0f))), 0.0f, 1e-5f);

    // The push goes with the coin.
    token->m_owner->destroy();
    m_scene->m_object_manager->destroy_pending();
    EXPECT_EQ(pool.active_count(), 0u);
}

// Three reasons for not being drawn, each on its own: no player in the scene, a reach of 0, and a
// distance of 30 against a reach of 10.
TEST_F(TokenTest, ACoinFarFromThePlayerOrWithoutReachOrPlayerOnlySpins)
{
    Token* alone = coin(glm::vec3(0.0f));
    alone->m_max_time = 0.0f;
    alone->m_dist_token = 100.0f;
    // Copied by value, so that it keeps the rotation from before the update.
    const glm::quat heading = alone->m_owner->m_rotation;
    alone->on_logic_update(LogicUpdate());
    EXPECT_FALSE(alone->m_attracting);
    EXPECT_NE(alone->m_owner->m_rotation, heading);

    player(glm::vec3(0.0f));
    Token* unreachable = coin(glm::vec3(1.0f, 0.0f, 0.0f)); // m_dist_token 0: walked into only
    Token* far = coin(glm::vec3(30.0f, 0.0f, 0.0f));
    far->m_dist_token = 10.0f;
    for (int i = 0; i < 12; ++i)
    {
        unreachable->on_logic_update(LogicUpdate());
        far->on_logic_update(LogicUpdate());
    }
    EXPECT_FALSE(unreachable->m_attracting);
    EXPECT_FALSE(far->m_attracting);
    // Twelve updates make 3 seconds, yet the timer reads 2: it stops once the delay is over, so
    // here only the distance holds the coin back.
    EXPECT_FLOAT_EQ(far->m_timer, 2.0f);
    EXPECT_EQ(m_scene->m_push_pool.active_count(), 0u);
}
