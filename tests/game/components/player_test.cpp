// The player's input states driven through a scripted gamepad: standing still without a pad,
// the dash and its re-test over holes, potions, hazards, the knocked-back state, the life
// carried between levels, the weapons each button drives, and the particle emitters the player
// and its weapons keep in their scene.

#include "game/components/player.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "game/core/game.h"

#include "engine/core/core_fixtures.h"
#include "engine/graphics/gl_buffer_probe.h"
#include "engine/graphics/renderer_fixture.h"

#include "../gameplay/gameplay_fixtures.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// Holds the gamepad state that the player tests write and the player reads, so that input can be
// scripted frame by frame. Tests set a button or the stick, then call frame(), which updates the
// player, advances the scene's push pool by the same step and lets all buttons go. A button counts
// as just pressed or just released while its pad timer is exactly 0, so both the pressed flag and
// the timer have to be set. Two fixtures share this state: one for states and weapons, one with an
// OpenGL context for particle emitters.
struct Pad
{
    static inline bool present = true;
    static inline bool pressed[14] = {};
    static inline glm::vec2 stick{0.0f, 0.0f};
};

// The callbacks capture nothing and read the static Pad, so a source stays usable for as long as
// it is installed.
GamepadSource scripted_pad()
{
    // The raw axes as GLFW reports them: the vertical one grows downward.
    return {[] { return Pad::present; }, [](int b) { return Pad::pressed[b]; },
            [](int* count) -> const float*
            {
                // Static because the caller gets a pointer to it and reads it after the callback
                // has returned.
                static float raw[2];
                raw[0] = Pad::stick.x;
                // Negated so that tests can write +1 for up.
                raw[1] = -Pad::stick.y;
                *count = 2;
                return raw;
            }};
}

// A player that has entered the scene and been started, with five lives, no potions and the
// scripted gamepad. Tests shape it by writing its public fields, and check its progress by
// comparing the state pointers of the player and of its movement, sword, vine and bow.
class PlayerTest : public GameplayTest
{
protected:
    // The game record and the previous gamepad source are captured in the initializer list, before
    // the body overwrites the record, so the destructor can put them back.
    PlayerTest() : m_saved_game(game_record_values()), m_previous_pad(set_gamepad_source(scripted_pad()))
    {
        Pad::present = true;
        Pad::stick = {0.0f, 0.0f};
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        // Any value other than 0 will do: a timer at 0 would read as a button that changed in this
        // frame.
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 1.0f);
        // start() copies the life of the game record into the player, so the record is filled in
        // first.
        game_record().m_life = 5;
        game_record().m_max_life = 5;
        game_record().m_potions = 0;
        game_record().m_over_hole = false;
        m_object = m_scene->m_object_manager->create_object();
        m_object->add_component<Collider>()->m_colliders.resize(1);
        Model* model = m_object->add_component<Model>();
        // The bow animations go up to index 14, so the model needs 15 entries.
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
    // Must hold each field of the game record that the constructor changes, since the record
    // outlives the test.
    struct Saved
    {
        int m_life, m_max_life;
        unsigned int m_potions;
        bool m_over_hole;
    };
    // Static because it runs while the fixture's members are still being initialised. The values
    // are listed in the order of Saved's fields.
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
    // Lets the button go this frame: up, with its timer at exactly 0.
    void let_go(ControllerButton button)
    {
        Pad::pressed[static_cast<int>(button)] = false;
        time_and_input().m_pad_timers[static_cast<int>(button)] = 0.0f;
    }
    // Keeps the button down without a new press.
    void hold(ControllerButton button) { Pad::pressed[static_cast<int>(button)] = true; }
    // Resets the timers to 1 as well, so the next frame sees the buttons as up for a while and not
    // as just released.
    void release_all()
    {
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 1.0f);
    }
    // Buttons last for one frame only, so a test that keeps one down calls hold() again before
    // each frame; the stick keeps its value until it is changed.
    void frame(float dt = 0.0625f)
    {
        m_player->update(dt);
        m_scene->m_push_pool.advance(dt);
        // Comes last, so that the player has read the input before it is cleared.
        release_all();
    }
    // The hazard tests leave other null, as the group alone decides the damage there; a knockback
    // contact needs the object for its body.
    OnCollisionStarted hit_by(CollisionGroup group, Object* other = nullptr)
    {
        OnCollisionStarted event;
        event.m_other = other;
        event.m_other_group = static_cast<int>(group);
        return event;
    }

    // An attack of m_time seconds whose collider object is called "slash", without hit-stop.
    Attack slash(float time)
    {
        Attack attack;
        attack.m_time = time;
        attack.m_freeze_max_frames = 0;
        attack.m_sword = archetype("slash");
        return attack;
    }
    // A static wall whose near face is 4.5 units ahead of the player (along +Z).
    void add_wall()
    {
        Object* wall = add_object("wall");
        wall->add_component<Rigidbody>()->m_dynamic = false;
        wall->add_component<Collider>()->m_colliders.resize(1);
        // With a thickness of 1 the near face is at 5 - 0.5 = 4.5, and a height of 4 around y =
        // 0.5 puts it squarely in front of a player at the origin.
        wall->m_position = {0.0f, 0.5f, 5.0f};
        wall->m_scale = {4.0f, 4.0f, 1.0f};
        wall->invalidate_transform();
    }

    Saved m_saved_game;
    GamepadSource m_previous_pad;
    Object* m_object = nullptr;
    Player* m_player = nullptr;
};

TEST_F(PlayerTest, WithoutAGamepadThePlayerStandsStillAndNothingFires)
{
    Pad::present = false;
    Pad::stick = {1.0f, 0.0f};
    for (ControllerButton b : {ControllerButton::a, ControllerButton::b, ControllerButton::lb})
        press(b);
    // A potion in store and a hurt player mean that "lb" would have an effect if it were read.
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
    // Ends as soon as the dash is over; the limit of ten frames, 0.625 s, only guards against a
    // dash that never ends.
    for (int i = 0; i < 10 && m_player->m_state == &Player::state_dashing; ++i)
        frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);

    // In the cooldown a press spends one frame dashing and starts nothing.
    frame(); // re-enables the dash off a hole
    EXPECT_TRUE(m_player->m_can_dash);
    // Older pushes may still run out in the next frames, so the count taken here is used as an
    // upper bound.
    const unsigned int pushes = m_scene->m_push_pool.count();
    press(ControllerButton::b);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_dashing);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);
    EXPECT_LE(m_scene->m_push_pool.count(), pushes) << "no dash push was added";
    // The player passed through its dashing state, but the movement never left its cooldown, so
    // the press did not restart anything.
    EXPECT_EQ(m_player->m_movement.m_state, &Movement::cooldown);
}

// handle_dash() is called on its own with the dash used up and the player over a hole. What lies
// below decides whether the dash comes back.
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
    // The slab is centred on the origin, so it lies right under the player at height 5.
    ground->m_scale = {10.0f, 1.0f, 10.0f};
    ground->invalidate_transform();
    m_player->handle_dash();
    EXPECT_FALSE(m_player->m_can_dash) << "ground that is no bridge";

    // Only the name changes, so it is the name and not the shape or the body that lets the dash
    // return.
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

// A hit leaves the player invincible for a while, so the life's state and flag are reset by hand
// wherever the next hit has to count.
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
        // Ten is above the maximum of 5 on purpose: the largest plain hazard takes 5 and must not
        // kill here.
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
    // A short step takes the life into its blinking phase; the following hit, though a killing
    // one, leaves 10 - 1 = 9.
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
    // Set before the next update, because the death is handled while the life is updated and not
    // at the hit itself.
    m_player->m_life.m_on_death = [] {}; // keep the session where it is
    Pad::stick = {1.0f, 0.0f};
    frame(0.5f);
    EXPECT_EQ(m_player->m_state, &Player::state_hurt);
    EXPECT_EQ(m_scene->m_push_pool.count(), 0u) << "no input while hurt";
    // Brings the total to 1.1 s, enough for the hurt state to run out; the frame after it is back
    // to normal input.
    frame(0.6f);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);

    // A dead player carries a full life into the next level.
    game_record().m_life = 2;
    m_player->end();
    // The life is below zero at this point, so end() stores the maximum of 5 and not the 2 in the
    // record or the negative value.
    EXPECT_EQ(game_record().m_life, game_record().m_max_life);
    m_player->m_life.m_hp = 3;
    m_player->end();
    EXPECT_EQ(game_record().m_life, 3);
    // Set to 0 so that the 3 read afterwards can only have come from the record.
    m_player->m_life.m_hp = 0;
    m_player->start();
    EXPECT_EQ(m_player->m_life.m_hp, 3);
}

// The throw is set up field by field instead of through a hit, which leaves out its damage and
// isolates what ends it.
TEST_F(PlayerTest, KnockedBackStateForcesTheThrowUntilAStaticBodyEndsIt)
{
    Rigidbody* body = m_object->get_component<Rigidbody>();
    m_player->m_knockback_time = 0.1f;
    m_player->m_state = &Player::state_knocked_back;
    m_player->m_knocked = true;
    m_player->m_knock_direction = {0.0f, 0.0f, 1.0f};
    m_player->m_knock_speed = 6.0f;
    // From this far below zero the timer cannot reach m_knockback_time in a few frames, so only a
    // collision can end the throw.
    m_player->m_knock_timer = -1e30f;
    // Turned off as part of the throw, so the velocity is exactly the throw's and the end of the
    // throw can be seen to turn it on again.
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
    // The wall's body is static, which would end the throw; the ghost shape is what makes the
    // contact pass.
    ghost.m_ghost = true;
    OnCollisionStarted through_ghost = hit_by(CollisionGroup::basic, wall);
    through_ghost.m_other_shape = &ghost;
    m_player->on_knockback_collision(through_ghost);
    EXPECT_TRUE(m_player->m_knocked);

    m_player->on_knockback_collision(hit_by(CollisionGroup::basic, wall));
    // The collision only drops the flag and restores gravity; the state and the timer follow in
    // the next frame.
    EXPECT_FALSE(m_player->m_knocked);
    EXPECT_TRUE(body->m_gravity);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);
    EXPECT_FLOAT_EQ(m_player->m_knock_timer, 0.0f);
}

TEST_F(PlayerTest, AttackPressRunsTheSwordChainAndADashCancelsItOnlyBetweenAttacks)
{
    game_record().m_sword_upgrade = false; // the chain's end waits for no upgraded attack
    // An attack of 0.1 s fits within two frames of 0.0625 s, while the chain window of 1 s stays
    // open for all the frames spent in it.
    m_player->m_sword.m_attacks = {slash(0.1f), slash(0.1f)};
    m_player->m_sword.m_chain_time = 1.0f;
    Pad::stick = {0.0f, 1.0f};
    frame();
    ASSERT_TRUE(m_player->m_movement.m_walking);

    press(ControllerButton::x);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_attacking);
    EXPECT_EQ(m_player->m_sword.m_state, &Sword::attacking);
    EXPECT_TRUE(m_player->m_sword.m_attacking);
    // The stick is still pushed forward, so it is the attack and not a missing input that stops
    // the walk.
    EXPECT_FALSE(m_player->m_movement.m_walking) << "the attack stops the walk";
    EXPECT_EQ(objects_named("slash").size(), 1u);

    // While the sword swings a dash is not read.
    press(ControllerButton::b);
    // The press is dropped and not kept for later: the movement has no state afterwards, and the
    // following frame does not dash either.
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_attacking);
    EXPECT_EQ(m_player->m_movement.m_state, nullptr);

    // The first attack is over: its collider goes and the window chains the second one.
    frame();
    EXPECT_EQ(m_player->m_sword.m_state, &Sword::chain_window);
    end_frame();
    EXPECT_TRUE(objects_named("slash").empty());
    press(ControllerButton::x);
    frame();
    // The press within the window moves on to the second attack, index 1, instead of starting the
    // chain over.
    EXPECT_EQ(m_player->m_sword.m_current_attack, 1u);
    EXPECT_EQ(m_player->m_sword.m_state, &Sword::attacking);

    // The last attack recovers (no cooldown), then the player is back in its default state.
    for (int i = 0; i < 4 && m_player->m_state == &Player::state_attacking; ++i)
        frame();
    // No third attack exists, so the chain has nothing to wait for and the sword goes idle.
    EXPECT_EQ(m_player->m_sword.m_state, nullptr);
    EXPECT_EQ(m_player->m_state, &Player::state_normal);

    // In the chain window a dash cancels the sword and stays a dash, taking no input.
    press(ControllerButton::x);
    frame();
    frame();
    // Press frame plus one more make 0.125 s, so the 0.1 s attack is over and its window is open.
    ASSERT_EQ(m_player->m_sword.m_state, &Sword::chain_window);
    press(ControllerButton::b);
    frame();
    EXPECT_FALSE(m_player->m_sword.m_attacking);
    EXPECT_EQ(m_player->m_sword.m_state, nullptr);
    EXPECT_EQ(m_player->m_movement.m_state, &Movement::dashing);
    EXPECT_EQ(m_player->m_state, &Player::state_dashing);
}

// The same vine is run in both input modes: held, it lasts until the button is released; toggled,
// it lasts until the button is pressed again.
TEST_F(PlayerTest, VineShootsOnAAndLetsGoByReleaseOrSecondPress)
{
    add_wall();
    game_record().m_vine_enabled = false;
    press(ControllerButton::a);
    frame();
    EXPECT_EQ(m_player->m_vine.m_state, nullptr) << "not unlocked";

    game_record().m_vine_enabled = true;
    for (bool toggle : {false, true})
    {
        m_player->m_vine.m_toggle_input = toggle;
        press(ControllerButton::a);
        frame();
        // The shot reaches the wall within the frame and the pull begins.
        EXPECT_EQ(m_player->m_state, &Player::state_vine) << toggle;
        EXPECT_EQ(m_player->m_vine.m_state, &Vine::travelling) << toggle;
        EXPECT_TRUE(m_scene->m_push_pool.is_valid(m_player->m_vine.m_pull));

        hold(ControllerButton::a);
        frame();
        // A button that stays down is no new press, as its timer is not 0, so the toggle mode does
        // not let go here either.
        EXPECT_EQ(m_player->m_vine.m_state, &Vine::travelling) << "held: " << toggle;

        if (toggle)
        {
            let_go(ControllerButton::a);
            frame();
            // In toggle mode the release has to be passed over, since it is only the end of the
            // press that fired the vine.
            EXPECT_EQ(m_player->m_vine.m_state, &Vine::travelling) << "toggle ignores the release";
            press(ControllerButton::a);
        }
        else
        {
            let_go(ControllerButton::a);
        }
        frame();
        EXPECT_EQ(m_player->m_state, &Player::state_normal) << toggle;
        EXPECT_NE(m_player->m_vine.m_state, &Vine::travelling) << toggle;
        frame(); // the cooldown (0 s) ends
        EXPECT_EQ(m_player->m_vine.m_state, nullptr) << toggle;
    }
}

// Both interruptions come while "a" still counts as held or freshly pressed, so the vine is not
// let go by its own button.
TEST_F(PlayerTest, AttackOrHazardDuringTheVinesTravelLetsTheVineGo)
{
    add_wall();
    game_record().m_vine_enabled = true;
    m_player->m_sword.m_attacks = {slash(0.2f)};
    m_player->m_vine.m_cooldown_time = 0.2f;

    press(ControllerButton::a);
    frame();
    ASSERT_EQ(m_player->m_vine.m_state, &Vine::travelling);
    hold(ControllerButton::a);
    press(ControllerButton::x);
    frame();
    EXPECT_EQ(m_player->m_sword.m_state, &Sword::attacking);
    EXPECT_EQ(m_player->m_vine.m_state, &Vine::cooldown);
    // The player leaves the vine state in the same frame although the sword is still swinging.
    EXPECT_EQ(m_player->m_state, &Player::state_normal);

    // Six frames are 0.375 s, longer than the 0.2 s attack and the 0.2 s vine cooldown, so the
    // next press can fire again.
    for (int i = 0; i < 6; ++i)
        frame();
    press(ControllerButton::a);
    frame();
    ASSERT_EQ(m_player->m_vine.m_state, &Vine::travelling);
    m_player->on_hazard(hit_by(CollisionGroup::hazard_low));
    EXPECT_EQ(m_player->m_vine.m_state, &Vine::cooldown);
    // The hazard drops the pull at once, without waiting for a frame.
    EXPECT_FALSE(m_scene->m_push_pool.is_valid(m_player->m_vine.m_pull));
}

TEST_F(PlayerTest, TheInputThatLetsTheVineGoEndsTheVineStateDuringItsCooldownToo)
{
    // The vine is let go by a hazard hit while "a" is held; the player's release (or, in toggle
    // mode, its next press) comes during the cooldown that follows.
    add_wall();
    game_record().m_vine_enabled = true;
    m_player->m_vine.m_cooldown_time = 0.5f;
    for (const bool toggle : {false, true})
    {
        m_player->m_vine.m_toggle_input = toggle;
        press(ControllerButton::a);
        frame();
        ASSERT_EQ(m_player->m_vine.m_state, &Vine::travelling) << toggle;
        hold(ControllerButton::a);
        m_player->on_hazard(hit_by(CollisionGroup::hazard_low));
        frame();
        ASSERT_EQ(m_player->m_vine.m_state, &Vine::cooldown) << toggle;
        // The vine has already let go, but the player stays in the vine state for as long as its
        // own input has not ended it.
        EXPECT_EQ(m_player->m_state, &Player::state_vine) << "held: " << toggle;
        const float cooling = m_player->m_vine.m_cooldown_timer;
        if (toggle)
            press(ControllerButton::a);
        else
            let_go(ControllerButton::a);
        frame();
        EXPECT_EQ(m_player->m_state, &Player::state_normal) << toggle;
        // A timer that kept growing shows that the input neither restarted the cooldown nor fired
        // a new shot.
        EXPECT_GT(m_player->m_vine.m_cooldown_timer, cooling) << "the cooldown goes on: " << toggle;
        // Ten frames are 0.625 s, enough to finish a cooldown of 0.5 s.
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(m_player->m_vine.m_state, nullptr) << toggle;
        // Clears the invincibility left by the hit, so the hazard of the second pass takes effect
        // as well.
        m_player->m_life.m_state = nullptr;
        m_player->m_life.m_invencible = false;
    }
}

TEST_F(PlayerTest, BowPressFreezesForTheDrawThenShootsAlongTheFacingAndPaysAnArrow)
{
    Game& game = game_record();
    game.m_thorn_enabled = true;
    game.m_max_ammo = 5;
    m_player->m_bow.m_arrow = archetype("arrow");
    m_player->m_bow.m_pre_shoot = 0.2f;
    // Called again because the draw time was changed after the player had started.
    m_player->m_bow.start(m_object); // the shot timer starts at the draw time
    // Facing +X.
    m_object->m_rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    m_object->invalidate_transform();

    game.m_ammo = 0;
    press(ControllerButton::y);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal) << "no arrows: no draw";
    EXPECT_EQ(m_player->m_bow.m_state, nullptr);

    game.m_ammo = 3;
    press(ControllerButton::y);
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_frozen);
    EXPECT_EQ(m_player->m_bow.m_state, &Bow::drawing);
    EXPECT_TRUE(objects_named("arrow").empty());
    // The shot timer already stood at the draw time, so the arrow leaves in the frame after the
    // press and not after a 0.2 s wait.
    frame();
    EXPECT_EQ(m_player->m_state, &Player::state_normal);
    // The arrow is paid for when it is shot: 3 becomes 2.
    EXPECT_EQ(game.m_ammo, 2u);
    const std::vector<Object*> arrows = objects_named("arrow");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_NEAR(glm::distance(arrows[0]->get_world_z_axis(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST_F(PlayerTest, UnlockingTheBowSwitchesEveryAbilityToTheBowAnimations)
{
    const ResourceHandler<Level> level = m_resources.get<Level>("thing");
    // The unlock reaches players through the scenes registered for levels, so this scene is
    // entered under a level for the length of the call.
    engine_state().m_level_scenes.emplace(level, m_scene.get());
    game_record().unlock_thorn();
    // The map holds a plain pointer to the fixture's scene, so the entry must not outlive the
    // test.
    engine_state().m_level_scenes.erase(level);
    const Player& p = *m_player;
    EXPECT_EQ(std::vector<int>({p.m_movement.m_idle_animation, p.m_movement.m_run_animation,
                                p.m_movement.m_dash_animation}),
              std::vector<int>({9, 11, 1}));
    EXPECT_EQ(std::vector<unsigned int>({p.m_sword.m_first_attack_animation, p.m_sword.m_idle_animation,
                                         p.m_sword.m_run_animation, p.m_vine.m_travel_animation,
                                         p.m_vine.m_idle_animation}),
              std::vector<unsigned int>({5, 9, 11, 14, 9}));
}

// The emitters need an OpenGL context: a tiny window and a scene made ready for play.
class PlayerParticlesTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Without a window the rest of the set-up has nothing to work on; the player stays null
        // and the test does not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previous_pad = set_gamepad_source(scripted_pad());
        Pad::present = true;
        Pad::stick = {0.0f, 0.0f};
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 1.0f);
        // Particles and pushes are made ready before the player is added, because its emitters are
        // created as it enters the scene.
        m_scene->m_particle_system.init();
        m_scene->m_push_pool.reserve_slots();
        m_object = add_object(glm::vec3(1.0f, 0.0f, 2.0f));
        m_object->add_component<Collider>()->m_colliders.resize(1);
        m_object->add_component<Model>()->m_animations.resize(15);
        m_player = m_object->add_component<Player>();
        m_player->start();
    }
    void TearDown() override
    {
        // Mirrors the early return of SetUp(): the gamepad source was replaced only if a window
        // could be opened.
        if (window_open())
        {
            set_gamepad_source(m_previous_pad);
            std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers),
                      0.0f);
            // The emitters own OpenGL buffers, so the objects and then the particle system are
            // emptied before the base class closes the window.
            m_scene->m_object_manager->clear();
            m_scene->m_particle_system.clear();
        }
        RendererTest::TearDown();
    }
    ParticleSystem& system() { return m_scene->m_particle_system; }
    // The burst an emitter will make in the next simulation.
    std::uint32_t pending_burst(ParticleID id)
    {
        // The fifth word of the counter buffer is the burst still to be made. The emitter must be
        // live, as the slot found for its id is used unchecked.
        return buffer_words(system().m_buffers.at(*system().find_slot(id)).m_counters).at(4);
    }
    // No particle simulation runs here, so a burst asked for in this frame can still be read from
    // the buffer afterwards.
    void frame(float dt = 0.0625f)
    {
        m_player->update(dt);
        m_scene->m_push_pool.advance(dt);
        std::fill(std::begin(Pad::pressed), std::end(Pad::pressed), false);
        std::fill(std::begin(time_and_input().m_pad_timers), std::end(time_and_input().m_pad_timers), 1.0f);
    }
    void press(ControllerButton button)
    {
        Pad::pressed[static_cast<int>(button)] = true;
        time_and_input().m_pad_timers[static_cast<int>(button)] = 0.0f;
    }

    GamepadSource m_previous_pad;
    Object* m_object = nullptr;
    Player* m_player = nullptr;
};

TEST_F(PlayerParticlesTest, EmittersAreMadeOnEntryFollowThePlayerAndDieOutWhenItLeaves)
{
    // The bow makes its emitter only for textured shot particles: entered again with one.
    m_player->leave_scene();
    // Released emitters remain until their particles have died out; 100 s is long enough to remove
    // them all at once.
    system().update_releases(100.0f);
    ASSERT_EQ(system().m_count, 0u) << "the first entry's emitters are all released";
    const ResourceHandler<Texture> white = m_manager.get<Texture>("white.png");
    m_player->m_bow.m_turret_part.m_texture = white;
    m_player->m_movement.m_movement_particles.m_texture = white;
    m_player->m_movement.m_dash_part.m_texture = white;
    m_player->enter_scene();
    // Walk dust, vine, sword swing and bow shot.
    EXPECT_EQ(system().m_count, 4u);
    EXPECT_EQ(
        emitter_params(system().m_buffers.at(*system().find_slot(m_player->m_sword.m_swing_emitter)).m_params)
            .emit_rate,
        0u)
        << "the swing only bursts";

    // A starting run bursts dust at the player.
    Pad::stick = {0.0f, 1.0f};
    // The burst belongs to the change from standing to running, so the stick has to have been at
    // rest before this frame.
    frame();
    EXPECT_EQ(pending_burst(m_player->m_movement.m_walk_emitter), 10u);

    // A dash makes its own emitter and lets it die out when the dash is over.
    press(ControllerButton::b);
    frame();
    // The dash emitter is the fifth, next to the four that last as long as the player is in the
    // scene.
    EXPECT_EQ(system().m_count, 5u);
    // Copied now because the movement resets its own id to -1 when the dash ends, and the release
    // list is checked against it.
    const ParticleID dash = m_player->m_movement.m_dash_emitter;
    for (int i = 0; i < 10 && m_player->m_movement.m_state == &Movement::dashing; ++i)
        frame();
    EXPECT_EQ(m_player->m_movement.m_dash_emitter.m_id, -1);
    ASSERT_EQ(system().m_releases.size(), 1u);
    EXPECT_EQ(system().m_releases[0].m_id, dash);
    // Empties the release list, so that the four entries counted after leaving are the player's
    // lasting emitters alone.
    system().update_releases(100.0f);
    frame(); // back to the default state

    // An attack bursts the swing, even one without a collider.
    m_player->m_sword.m_attacks.resize(1);
    press(ControllerButton::x);
    frame();
    EXPECT_EQ(pending_burst(m_player->m_sword.m_swing_emitter), 500u);

    // Leaving lets every emitter of the player die out, so entering again does not add up.
    m_player->leave_scene();
    EXPECT_EQ(system().m_releases.size(), 4u);
    system().update_releases(100.0f);
    EXPECT_EQ(system().m_count, 0u);
    m_player->enter_scene();
    // Four again and not eight: the emitters of the earlier entry are gone.
    EXPECT_EQ(system().m_count, 4u);
}
} // namespace
