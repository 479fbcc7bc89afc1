// The player's input states driven through a scripted gamepad: standing still without a pad,
// the dash and its re-test over holes, potions, hazards, the knocked-back state and the life
// carried between levels.

#include "game/components/player.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/window.h"
#include "engine/editor/editor.h"
#include "game/systems/game.h"

#include "engine/core/core_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace
{
struct Pad
{
    static inline bool present = true;
    static inline bool pressed[14] = {};
    static inline glm::vec2 stick{0.0f, 0.0f};
};

GamepadSource scripted_pad()
{
    // The raw axes as GLFW reports them: the vertical one grows downward.
    return {[] { return Pad::present; }, [](int b) { return Pad::pressed[b]; },
            [](int* count) -> const float*
            {
                static float raw[2];
                raw[0] = Pad::stick.x;
                raw[1] = -Pad::stick.y;
                *count = 2;
                return raw;
            }};
}

class PlayerTest : public testing::Test
{
protected:
    PlayerTest() : m_saved_game(game_record_values()), m_previous_pad(set_gamepad_source(scripted_pad()))
    {
        Pad::present = true;
        Pad::stick = {0.0f, 0.0f};
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 1.0f);
        game_record().m_life = 5;
        game_record().m_max_life = 5;
        game_record().m_potions = 0;
        game_record().m_over_hole = false;
        m_object = m_scene->m_object_manager->create_object();
        m_object->add_component<Collider>()->m_colliders.resize(1);
        Model* model = m_object->add_component<Model>();
        model->m_animations.resize(15);
        model->m_materials.resize(1);
        m_player = m_object->add_component<Player>();
        m_player->start();
    }
    ~PlayerTest() override
    {
        set_gamepad_source(m_previous_pad);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 0.0f);
        game_record().m_life = m_saved_game.m_life;
        game_record().m_max_life = m_saved_game.m_max_life;
        game_record().m_potions = m_saved_game.m_potions;
        game_record().m_over_hole = m_saved_game.m_over_hole;
    }
    struct Saved
    {
        int m_life, m_max_life;
        unsigned int m_potions;
        bool m_over_hole;
    };
    static Saved game_record_values()
    {
        const Game& g = game_record();
        return {g.m_life, g.m_max_life, g.m_potions, g.m_over_hole};
    }

    // Presses the button for this frame: its timer reads exactly 0 while it is down.
    void press(ControllerButton button)
    {
        Pad::pressed[static_cast<int>(button)] = true;
        time_and_input().m_pad_timers[static_cast<int>(button)] = 0.0f;
    }
    void release_all()
    {
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 1.0f);
    }
    void frame(float dt = 0.0625f)
    {
        m_player->update(dt);
        m_scene->m_push_pool.advance(dt);
        release_all();
    }
    OnCollisionStarted hit_by(CollisionGroup group, Object* other = nullptr)
    {
        OnCollisionStarted event;
        event.m_other = other;
        event.m_other_group = static_cast<int>(group);
        return event;
    }

    Saved m_saved_game;
    GamepadSource m_previous_pad;
    ScenePtr m_scene = make_scene();
    Object* m_object = nullptr;
    Player* m_player = nullptr;
};

TEST_F(PlayerTest, WithoutAGamepadThePlayerStandsStillAndNothingFires)
{
    Pad::present = false;
    Pad::stick = {1.0f, 0.0f};
    for (ControllerButton b : {ControllerButton::a, ControllerButton::b, ControllerButton::lb})
        press(b);
    game_record().m_potions = 3;
    m_player->m_life.m_hp = 2;
    frame();
    EXPECT_EQ(m_scene->m_push_pool.count(), 0u);
    EXPECT_EQ(m_player->m_state, &Player::state_normal);
    EXPECT_EQ(game_record().m_potions, 3u);
    EXPECT_FLOAT_EQ(m_player->get_walk_speed(), 0.0f);
}

TEST_F(PlayerTest, StickWalksAndDashReturnsToTheDefaultStateWhenTheDashEnds)
{
    Pad::stick = {0.0f, 1.0f};
    frame();
    EXPECT_GT(m_player->get_walk_speed(), 0.0f);
    EXPECT_EQ(m_player->m_base_max_speed, m_player->m_movement.m_max_speed);

    press(ControllerButton::b);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_dashing);
    EXPECT_FALSE(m_player->m_can_dash);
    for (int i = 0; i < 10 && m_player->m_state == &Player::state_dashing; ++i)
        frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);

    // In the cooldown a press spends one frame dashing and starts nothing.
    frame(); // re-enables the dash off a hole
    EXPECT_TRUE(m_player->m_can_dash);
    const unsigned int pushes = m_scene->m_push_pool.count();
    press(ControllerButton::b);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_dashing);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);
    EXPECT_LE(m_scene->m_push_pool.count(), pushes) << "no dash push was added";
    EXPECT_EQ(m_player->m_movement.m_state, &Movement::cooldown);
}

TEST_F(PlayerTest, OverAHoleTheNextDashNeedsABridgeBelow)
{
    game_record().m_over_hole = true;
    m_player->m_can_dash = false;
    m_object->m_position = {0.0f, 5.0f, 0.0f};
    m_object->invalidate_transform();
    m_player->handle_dash();
    EXPECT_FALSE(m_player->m_can_dash) << "nothing below";

    Object* ground = m_scene->m_object_manager->create_object();
    ground->m_name = "ground";
    Rigidbody* body = ground->add_component<Rigidbody>();
    body->m_dynamic = false;
    Collider* collider = ground->add_component<Collider>();
    collider->m_colliders.resize(1);
    ground->m_scale = {10.0f, 1.0f, 10.0f};
    ground->invalidate_transform();
    m_player->handle_dash();
    EXPECT_FALSE(m_player->m_can_dash) << "ground that is no bridge";

    ground->m_name = "bridge";
    m_player->handle_dash();
    EXPECT_TRUE(m_player->m_can_dash);
}

TEST_F(PlayerTest, PotionRestoresFullLifeOnlyWhenHurtAndHeld)
{
    const struct
    {
        int hp;
        unsigned int potions;
        int hp_after;
        unsigned int potions_after;
    } cases[] = {{5, 2, 5, 2}, {3, 0, 3, 0}, {3, 2, 5, 1}, {-1, 1, 5, 0}};
    for (const auto& c : cases)
    {
        m_player->m_life.m_hp = c.hp;
        game_record().m_potions = c.potions;
        press(ControllerButton::lb);
        frame();
        EXPECT_EQ(m_player->m_life.m_hp, c.hp_after) << c.hp << " with " << c.potions;
        EXPECT_EQ(game_record().m_potions, c.potions_after);
    }
}

TEST_F(PlayerTest, HazardsHurtByTheirGroupAndAKillingHitEntersTheHurtState)
{
    const struct
    {
        CollisionGroup group;
        int damage;
    } hazards[] = {{CollisionGroup::hazard_low, 1},  {CollisionGroup::hazard_mid, 2},
                   {CollisionGroup::hazard_high, 3}, {CollisionGroup::hazard_huge, 5},
                   {CollisionGroup::enemy, 0},       {CollisionGroup::basic, 0}};
    for (const auto& h : hazards)
    {
        m_player->m_life.m_hp = 10;
        m_player->m_life.m_state = nullptr;
        m_player->m_life.m_invencible = false;
        m_player->on_hazard(hit_by(h.group));
        EXPECT_EQ(m_player->m_life.m_hp, 10 - h.damage) << static_cast<int>(h.group);
    }

    // Blinking after a hit: nothing at all.
    m_player->m_life.m_hp = 10;
    m_player->m_life.m_state = nullptr;
    m_player->m_life.m_invencible = false;
    m_player->on_hazard(hit_by(CollisionGroup::hazard_low));
    m_player->m_life.update(0.05f);
    m_player->on_hazard(hit_by(CollisionGroup::hazard_kill));
    EXPECT_EQ(m_player->m_life.m_hp, 9);

    // During a transition the hit is refused.
    m_player->m_life.m_state = nullptr;
    m_player->m_life.m_invencible = false;
    m_player->m_life.start_transition();
    m_player->on_hazard(hit_by(CollisionGroup::hazard_kill));
    EXPECT_EQ(m_player->m_life.m_hp, 9);

    // hazard_kill always kills; the player waits in the hurt state while it dies.
    m_player->m_life.m_state = nullptr;
    m_player->on_hazard(hit_by(CollisionGroup::hazard_kill));
    EXPECT_LT(m_player->m_life.m_hp, 0);
    EXPECT_EQ(m_player->m_state, &Player::state_hurt);
    m_player->m_life.m_on_death = [] {}; // keep the session where it is
    Pad::stick = {1.0f, 0.0f};
    frame(0.5f);
    EXPECT_EQ(m_player->m_state, &Player::state_hurt);
    EXPECT_EQ(m_scene->m_push_pool.count(), 0u) << "no input while hurt";
    frame(0.6f);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);

    // A dead player carries a full life into the next level.
    game_record().m_life = 2;
    m_player->end();
    EXPECT_EQ(game_record().m_life, game_record().m_max_life);
    m_player->m_life.m_hp = 3;
    m_player->end();
    EXPECT_EQ(game_record().m_life, 3);
    m_player->m_life.m_hp = 0;
    m_player->start();
    EXPECT_EQ(m_player->m_life.m_hp, 3);
}

TEST_F(PlayerTest, KnockedBackStateForcesTheThrowUntilAStaticBodyEndsIt)
{
    Rigidbody* body = m_object->get_component<Rigidbody>();
    m_player->m_knockback_time = 0.1f;
    m_player->m_state = &Player::state_knocked_back;
    m_player->m_knocked = true;
    m_player->m_knock_direction = {0.0f, 0.0f, 1.0f};
    m_player->m_knock_speed = 6.0f;
    m_player->m_knock_timer = -1e30f;
    body->m_gravity = false;
    frame();
    EXPECT_EQ(body->m_velocity, glm::vec3(0.0f, 0.0f, 6.0f));

    Object* crate = m_scene->m_object_manager->create_object();
    crate->add_component<Rigidbody>(); // dynamic: the throw goes on
    m_player->on_knockback_collision(hit_by(CollisionGroup::basic, crate));
    EXPECT_TRUE(m_player->m_knocked);

    Object* wall = m_scene->m_object_manager->create_object();
    wall->add_component<Rigidbody>()->m_dynamic = false;
    Collider_Mesh ghost;
    ghost.m_ghost = true;
    OnCollisionStarted through_ghost = hit_by(CollisionGroup::basic, wall);
    through_ghost.m_other_shape = &ghost;
    m_player->on_knockback_collision(through_ghost);
    EXPECT_TRUE(m_player->m_knocked);

    m_player->on_knockback_collision(hit_by(CollisionGroup::basic, wall));
    EXPECT_FALSE(m_player->m_knocked);
    EXPECT_TRUE(body->m_gravity);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);
    EXPECT_FLOAT_EQ(m_player->m_knock_timer, 0.0f);
}
} // namespace
