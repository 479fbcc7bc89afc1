// Pick-ups and chests: what a pick-up gives when the player touches it, its attraction to the
// player, and a chest opened by the sword that drops after a while and, when infinite, closes.

#include "game/components/chest_logic.h"
#include "game/components/drop.h"
#include "game/components/player.h"

#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/core/push_pool.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"

#include "../gameplay/gameplay_fixtures.h"

#include <glm/geometric.hpp>

#include <utility>

namespace
{
// The handlers are called directly with this event, so it sets just the other side's group. It
// names no object, which means a pick-up has to find the player by other means.
OnCollisionStarted touched_by(CollisionGroup group)
{
    OnCollisionStarted event;
    event.m_other_group = static_cast<int>(group);
    return event;
}

class DropTest : public GameplayTest
{
protected:
    // The game record and delta_time are shared by the whole process, so what the tests change in
    // them outlives the fixture unless it is put back. The destructor restores the three values
    // saved here. Ammo starts at 8 of 10, leaving room for 2 more.
    DropTest()
    {
        Game& game = game_record();
        m_saved_potions = game.m_potions;
        m_saved_max_life = game.m_max_life;
        game.m_vine_enabled = false;
        game.m_ammo = 8;
        game.m_max_ammo = 10;
        m_saved_step = delta_time;
    }
    ~DropTest() override
    {
        game_record().m_potions = m_saved_potions;
        game_record().m_max_life = m_saved_max_life;
        delta_time = m_saved_step;
    }

    // The fixed name "pickup" lets tests count pick-ups with objects_named. The object owns the
    // component, so the returned pointer must not be used once that object has been destroyed and
    // the frame has ended.
    Drop* add_drop(DropType type)
    {
        auto* drop = add_object("pickup")->add_component<Drop>();
        drop->m_dropType = type;
        return drop;
    }

    unsigned int m_saved_potions = 0;
    int m_saved_max_life = 0;
    float m_saved_step = 0.0f;
};
} // namespace

TEST_F(DropTest, ThePlayersTouchGivesTheRewardAndTakesThePickUp)
{
    Game& game = game_record();
    game.m_potions = 7;
    struct Case
    {
        DropType type;
        unsigned int ammo, potions;
        bool vine;
    };
    // A column that differs from the starting values of 8 ammo, 7 potions and no vine is what that
    // type gives. The collectible row differs in none, so it shows that such a pick-up vanishes
    // without touching these counters.
    const Case cases[] = {
        {DropType::playerAmmo, 10, 7, false}, // 8 + 5, held at the maximum of 10
        {DropType::potion, 8, 8, false},      // potions have no cap
        {DropType::collectible, 8, 7, false},
        {DropType::vine, 8, 7, true},
    };
    const ResourceHandler<Archetype> sparkle = archetype("sparkle");
    for (const Case& c : cases)
    {
        // The rewards add up in the shared record, so it goes back to the starting values before
        // each case. Without this the potion case would carry over into the rows after it.
        game.m_ammo = 8;
        game.m_potions = 7;
        game.m_vine_enabled = false;
        Drop* drop = add_drop(c.type);
        drop->m_dropped_ammo = 5;
        drop->m_particles = sparkle;
        // A touch by the wrong group must neither reward nor remove the pick-up. Any reward given
        // here would also show up in the counts checked after the player's touch.
        drop->on_collision_started(touched_by(CollisionGroup::enemy)); // not the player
        EXPECT_EQ(objects_named("pickup").size(), 1u);
        // The dashing player belongs to a different collision group from the walking one, and both
        // must collect. The health test below covers the plain player group.
        drop->on_collision_started(touched_by(CollisionGroup::player_dashing));
        EXPECT_EQ(game.m_ammo, c.ammo) << static_cast<int>(c.type);
        EXPECT_EQ(game.m_potions, c.potions) << static_cast<int>(c.type);
        EXPECT_EQ(game.m_vine_enabled, c.vine) << static_cast<int>(c.type);
        // The pick-up has to be missing from the search as soon as the handler returns, before
        // end_frame runs.
        EXPECT_TRUE(objects_named("pickup").empty());
        EXPECT_EQ(objects_named("sparkle").size(), 1u);
        // The effect left by this case is removed as well, or the next case would find two
        // sparkles where it expects one.
        for (Object* made : objects_named("sparkle"))
            made->destroy();
        end_frame();
    }
}

TEST_F(DropTest, AHealthPickUpHealsUpToTheMaximum)
{
    Player* player = add_object("player")->add_component<Player>();
    game_record().m_max_life = 5;
    struct Case
    {
        unsigned int heals;
        int life, after;
    };
    // Zero heals means a full refill: life 2 becomes 5. Otherwise the amount is added and held at
    // the maximum: 2 + 2 gives 4, while 3 + 4 would give 7 and stops at 5.
    for (const Case c : {Case{0, 2, 5}, Case{2, 2, 4}, Case{4, 3, 5}})
    {
        player->m_life.m_hp = c.life;
        Drop* drop = add_drop(DropType::health);
        drop->m_heals = c.heals;
        drop->on_collision_started(touched_by(CollisionGroup::player));
        EXPECT_EQ(player->m_life.m_hp, c.after) << c.heals;
    }
}

TEST_F(DropTest, APickUpFliesToThePlayerOnceItsWaitIsOverAndThePlayerIsNear)
{
    Object* player = add_object("player");
    player->add_component<Player>();
    // The player stands 3 away at the same height, inside the m_dist_drop of 5 set below. The
    // position is written straight into the field, so invalidate_transform must follow for the
    // world transform to take it up.
    player->m_position = {0.0f, 0.0f, 3.0f};
    player->invalidate_transform();
    Drop* drop = add_drop(DropType::collectible);
    drop->m_magnetism_active = true;
    // With steps of 0.3 s, the first update reaches 0.3 and is still waiting, and the second
    // reaches 0.6 and is past the wait of 0.5.
    drop->m_max_time = 0.5f;
    drop->m_dist_drop = 5.0f;
    // This height is added to the player's position to get the point aimed at. From the origin, a
    // player at (0, 0, 3) gives the direction of (0, 1, 3), and one at (3, -1, 0) gives (3, 0, 0),
    // which is straight along x.
    drop->m_dist_y = 1.0f;
    drop->m_acc_drop = 9.0f;
    drop->m_vel_drop = 2.0f;
    drop->m_peak_drop = 30.0f;
    delta_time = 0.3f;
    drop->on_logic_update(LogicUpdate{});
    EXPECT_EQ(m_scene->m_push_pool.count(), 0u); // still waiting
    drop->on_logic_update(LogicUpdate{});
    ASSERT_EQ(m_scene->m_push_pool.count(), 1u);
    // The reference is kept across the next update on purpose: the new aim must appear in this
    // same record, not in a second push. It must not be read after the pick-up is destroyed, when
    // the pool is emptied.
    const PushRecord& push = m_scene->m_push_pool.records()[0];
    EXPECT_NEAR(glm::distance(push.m_direction, glm::normalize(glm::vec3(0.0f, 1.0f, 3.0f))), 0.0f, 1e-5f);
    // The push begins at m_vel_drop and has m_acc_drop as its target speed.
    EXPECT_EQ(push.m_speed, 2.0f);
    EXPECT_EQ(push.m_target_speed, 9.0f);
    // Re-aimed every frame at the player's new place.
    player->m_position = {3.0f, -1.0f, 0.0f};
    player->invalidate_transform();
    drop->on_logic_update(LogicUpdate{});
    EXPECT_NEAR(glm::distance(push.m_direction, glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    // Leaving the scene lets the push go.
    drop->m_owner->destroy();
    end_frame();
    EXPECT_EQ(m_scene->m_push_pool.count(), 0u);
}

TEST_F(DropTest, APickUpWithoutWaitOrWhoseWaitEndsExactlyIsAttracted)
{
    Object* player = add_object("player");
    player->add_component<Player>();
    player->m_position = {0.0f, 0.0f, 3.0f};
    player->invalidate_transform();
    // A quarter of a second is exact in binary floating point, so two steps add up to exactly 0.5.
    // A step such as 0.3 could not test the case where the wait is reached but not passed.
    delta_time = 0.25f;
    // The wait, and the frames until the push starts: a wait that the steps reach exactly ends
    // on that frame, as does no wait at all.
    for (const auto& [wait, frames] : {std::pair{0.0f, 1}, std::pair{0.5f, 2}})
    {
        Drop* drop = add_drop(DropType::collectible);
        drop->m_magnetism_active = true;
        drop->m_max_time = wait;
        drop->m_dist_drop = 5.0f;
        drop->m_acc_drop = 9.0f;
        for (int frame = 1; frame <= frames; ++frame)
        {
            drop->on_logic_update(LogicUpdate{});
            // The flag is checked on the frames before the start too, so starting early fails as
            // well. For the wait of 0.5 it must be false at 0.25 s and true at 0.5 s.
            EXPECT_EQ(drop->m_attracted, frame == frames) << wait << " frame " << frame;
        }
        drop->m_owner->destroy();
        end_frame();
    }
}

TEST_F(DropTest, AChestOpensOnlyToTheSwordAndDropsAfterItsTime)
{
    Object* chest_object = add_object("chest");
    // Opening selects animation 1, so the model needs two entries. Index 0 is the one selected
    // again after an infinite chest has closed.
    chest_object->add_component<Model>()->m_animations.resize(2);
    auto* chest = chest_object->add_component<ChestLogic>();
    chest->m_time_until_drop = 0.5f;
    chest->m_drops.m_drop_once = true;
    chest->m_drops.m_single_drop = archetype("treasure");
    // Adding the component must already have handed the chest's object to m_drops, as the test
    // never sets that owner itself.
    EXPECT_EQ(chest->m_drops.m_owner, chest_object);

    for (CollisionGroup other : {CollisionGroup::player, CollisionGroup::arrow_attack})
        chest->on_collision_started(touched_by(other));
    EXPECT_FALSE(chest->m_opened);
    chest->on_collision_started(touched_by(CollisionGroup::sword_attack));
    EXPECT_TRUE(chest->m_opened);
    EXPECT_EQ(chest_object->get_component<Model>()->m_selected_animation, 1u);

    // The wait counts from the opening hit: 0.3 s is short of 0.5, and the second update brings it
    // to 0.6 and releases the treasure.
    delta_time = 0.3f;
    chest->on_logic_update(LogicUpdate{});
    EXPECT_TRUE(objects_named("treasure").empty());
    chest->on_logic_update(LogicUpdate{});
    EXPECT_EQ(objects_named("treasure").size(), 1u);
    // A chest that is not infinite drops once.
    chest->on_collision_started(touched_by(CollisionGroup::sword_attack));
    // Four more updates add 1.2 s, more than twice the wait, so a second drop started by the
    // repeated sword hit would have appeared by now.
    for (int i = 0; i < 4; ++i)
        chest->on_logic_update(LogicUpdate{});
    EXPECT_EQ(objects_named("treasure").size(), 1u);
}

TEST_F(DropTest, AnInfiniteChestClosesBackwardsAndOpensAgain)
{
    Object* chest_object = add_object("chest");
    Model* model = chest_object->add_component<Model>();
    model->m_animations.resize(2);
    auto* chest = chest_object->add_component<ChestLogic>();
    chest->m_infinite = true;
    chest->m_drops.m_drop_once = true;
    chest->m_drops.m_single_drop = archetype("treasure");
    chest->on_collision_started(touched_by(CollisionGroup::sword_attack));
    delta_time = 0.1f;
    // The test sets the animation time by hand. A value of 10 keeps the animation away from its
    // start while the chest closes, and the 0 written later is what lets the closing finish.
    model->m_animations[1].m_time = 10.0f;
    chest->on_logic_update(LogicUpdate{}); // drops at once (no wait)
    chest->on_logic_update(LogicUpdate{}); // starts closing
    EXPECT_TRUE(chest->m_closing);
    // Closing is the opening animation played with a negative speed. The sign must be turned back
    // to +24 once closed, or the next opening would run backwards.
    EXPECT_EQ(model->m_animations[1].m_animation_speed, -24.0f);
    model->m_animations[1].m_time = 0.0f; // the animation is back at its start
    chest->on_logic_update(LogicUpdate{});
    EXPECT_FALSE(chest->m_opened);
    EXPECT_EQ(model->m_animations[1].m_animation_speed, 24.0f);
    EXPECT_EQ(model->m_selected_animation, 0u);
    EXPECT_EQ(objects_named("treasure").size(), 1u);
    // The second opening goes through the same steps as the first: a sword hit, then one update
    // that drops at once because there is no wait. This shows that closing has also reset the
    // drop.
    chest->on_collision_started(touched_by(CollisionGroup::sword_attack));
    chest->on_logic_update(LogicUpdate{});
    EXPECT_EQ(objects_named("treasure").size(), 2u);
}
