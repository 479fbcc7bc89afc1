// Enemies and bosses hurt by the player's weapons: damage by group and upgrade, the killing
// hit counted once, the boss's stages and seed throws, and seeds that grow where they land.

#include "game/components/enemy_life.h"

#include "engine/components/model.h"
#include "engine/components/rigidbody.h"
#include "engine/physics/collider_mesh.h"
#include "engine/utils/random.h"
#include "engine/utils/types.h"

#include "../gameplay/gameplay_fixtures.h"
#include "support/report_capture.h"

#include <functional>

namespace
{
// Weapon handling is driven by the group alone in most tests here. The seed test fills in the
// other shape and the contact point itself.
OnCollisionStarted hit_by(CollisionGroup group)
{
    OnCollisionStarted event;
    event.m_other_group = static_cast<int>(group);
    return event;
}

class EnemyLifeTest : public GameplayTest
{
protected:
    // Both upgrades start switched off, so a sword hit does 3 damage and an arrow 5, the numbers
    // the tests below count with. The living-enemy count is shared, so it starts at zero and is
    // restored afterwards.
    EnemyLifeTest()
    {
        Game& game = game_record();
        m_saved_alive = game.m_enemies_alive;
        game.m_sword_upgrade = false;
        game.m_thorn_upgrade = false;
        game.m_enemies_alive = 0;
    }
    ~EnemyLifeTest() override { game_record().m_enemies_alive = m_saved_alive; }

    // An enemy object with a body and a tinted model and the life component C, entering the
    // scene with hit_points once setup has run on it.
    template <class C>
    C* add_enemy(int hit_points, const std::function<void(C&)>& setup = nullptr)
    {
        Object* object = add_object("enemy");
        object->add_component<Rigidbody>();
        object->add_component<Model>()->m_materials.resize(1);
        auto* life = object->add_component<C>();
        // The component is taken out of the scene and put back after its fields are filled, so
        // that enter_scene runs with the final hit points and whatever setup changed. The boss
        // test relies on this for its maximum of 20.
        life->leave_scene();
        life->m_hps = hit_points;
        // With no invincible time, a single logic update after a hit is enough for the next hit to
        // count.
        life->m_life.m_invincible_time = 0.0f;
        if (setup)
            setup(*life);
        life->enter_scene();
        return life;
    }

    int m_saved_alive = 0;
};
} // namespace

TEST_F(EnemyLifeTest, WeaponDamageComesFromTheGameRecordAndItsUpgrades)
{
    struct Case
    {
        CollisionGroup group;
        bool sword_upgrade, thorn_upgrade;
        int damage;
    };
    // The sword goes from 3 to 5 and the arrow from 5 to 10, each with its own upgrade. Groups
    // that are not the player's weapons give 0 even with both upgrades on.
    const Case cases[] = {
        {CollisionGroup::sword_attack, false, false, 3}, {CollisionGroup::sword_attack, true, false, 5},
        {CollisionGroup::arrow_attack, false, false, 5}, {CollisionGroup::arrow_attack, false, true, 10},
        {CollisionGroup::player, true, true, 0},         {CollisionGroup::hazard_kill, true, true, 0},
    };
    Game& game = game_record();
    for (const Case& c : cases)
    {
        game.m_sword_upgrade = c.sword_upgrade;
        game.m_thorn_upgrade = c.thorn_upgrade;
        EXPECT_EQ(weapon_damage(static_cast<int>(c.group)), c.damage) << static_cast<int>(c.group);
    }
}

TEST(BossStage, IsAFifthOfTheMaximumPerStage)
{
    struct Case
    {
        int hit_points, max, stage;
    };
    // The rows agree with hit points times 5, divided by the maximum and cut toward zero: 17 of 20
    // is 85 / 20 = 4, and -1 gives 0. For 3 of 4 the result is 15 / 4 = 3, which taking a
    // whole-number fifth of 4 first would break. A maximum of 0 must give stage 0 without
    // dividing.
    const Case cases[] = {{20, 20, 5}, {17, 20, 4}, {14, 20, 3}, {11, 20, 2}, {8, 20, 2},
                          {5, 20, 1},  {2, 20, 0},  {-1, 20, 0}, {3, 4, 3},   {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(boss_stage(c.hit_points, c.max), c.stage) << c.hit_points << " of " << c.max;
}

TEST_F(EnemyLifeTest, AKillingHitCountsTheEnemyDownAndDropsOnce)
{
    const ResourceHandler<Archetype> coin = archetype("coin");
    const ResourceHandler<Archetype> smoke = archetype("smoke");
    // Four hit points need two hits: the sword takes 3 and leaves 1, then an arrow takes 5 and
    // kills.
    auto* enemy = add_enemy<EnemyLife>(4,
                                       [&](EnemyLife& life)
                                       {
                                           life.m_drops.m_drop_once = true;
                                           life.m_drops.m_single_drop = coin;
                                           life.m_effect = smoke;
                                       });
    // Starting is what adds the enemy to the living count, so it must come before the hits for the
    // count to go from 1 to 0.
    enemy->start();
    EXPECT_EQ(game_record().m_enemies_alive, 1);

    enemy->on_collision_started(hit_by(CollisionGroup::player)); // not a weapon
    enemy->on_collision_started(hit_by(CollisionGroup::sword_attack));
    EXPECT_EQ(enemy->m_life.m_hp, 1);
    enemy->on_logic_update(LogicUpdate{}); // the blink (0 s) ends
    enemy->on_collision_started(hit_by(CollisionGroup::arrow_attack));
    enemy->on_collision_started(hit_by(CollisionGroup::arrow_attack)); // refused while dying
    // The count drops and the coin falls at the killing hit, not at the end of dying. The extra
    // arrow must not add a second coin.
    EXPECT_EQ(game_record().m_enemies_alive, 0);
    EXPECT_EQ(objects_named("coin").size(), 1u);

    // Once dying is over the effect is left and the enemy goes, leaving the enemy list.
    EXPECT_EQ(m_scene->m_enemies, std::vector<Object*>{enemy->m_owner});
    // The life is advanced past its death time in one call, without going through on_logic_update.
    // The object stays in the scene until end_frame, after which the enemy pointer is no longer
    // valid.
    enemy->m_life.update(enemy->m_life.m_death_time + 0.1f);
    EXPECT_EQ(objects_named("smoke").size(), 1u);
    end_frame();
    EXPECT_TRUE(objects_named("enemy").empty());
    EXPECT_TRUE(m_scene->m_enemies.empty());
}

TEST_F(EnemyLifeTest, NoHitPointsMeansTheFirstWeaponHitKills)
{
    // The enemy has not been started, so the count is still 0 when it dies and must not become -1.
    auto* enemy = add_enemy<EnemyLife>(0);
    enemy->on_collision_started(hit_by(CollisionGroup::sword_attack));
    EXPECT_EQ(game_record().m_enemies_alive, 0); // never counted, so not counted down
    EXPECT_LE(enemy->m_life.m_hp, 0);
}

TEST_F(EnemyLifeTest, TheCountOfLivingEnemiesTakesEachEnemyOutOnceAndNeverGoesBelowZero)
{
    // Steps: s level start, e level end, c counted by a spawner, k the killing hit; the count
    // after them, with a second enemy that stays alive through its level.
    struct Case
    {
        const char* steps;
        int alive;
    };
    // An enemy is counted at most once at a time: "cs" and "cc" both give 1. It is also taken out
    // once: in "ske" the kill subtracts and the level end must not do so again. After an end, a
    // new start counts it afresh, as "sesk" shows.
    const Case cases[] = {
        {"se", 0},   {"sk", 0},   {"ske", 0}, // still dying when its level ends
        {"sese", 0}, {"sesk", 0}, {"seske", 0}, {"k", 0},  {"ke", 0},
        {"ck", 0},   {"cke", 0},  {"cc", 1},    {"cs", 1}, {"s", 1},
    };
    for (const Case& c : cases)
    {
        game_record().m_enemies_alive = 0;
        // The second enemy makes a double subtraction visible. With one enemy alone, a count that
        // stops at zero would read 0 after one subtraction or two; with this one present, the
        // second would bring 1 down to 0.
        auto* other = add_enemy<EnemyLife>(1);
        other->start();
        auto* enemy = add_enemy<EnemyLife>(1);
        for (const char* step = c.steps; *step != '\0'; ++step)
        {
            if (*step == 's')
                enemy->start();
            else if (*step == 'e')
                enemy->end();
            else if (*step == 'c')
                enemy->count_alive();
            else
                enemy->on_collision_started(hit_by(CollisionGroup::sword_attack));
        }
        EXPECT_EQ(game_record().m_enemies_alive, c.alive + 1) << c.steps;
        // Ending the other enemy's level takes out its own share and leaves that of the tested
        // one. Enemies from earlier cases remain in the scene, which is harmless to the numbers
        // because the count is reset at the top of the loop.
        other->end();
        EXPECT_EQ(game_record().m_enemies_alive, c.alive) << c.steps;
    }
}

TEST_F(EnemyLifeTest, ABossThrowsSeedsOnEachStageItReaches)
{
    seed_random(3);
    auto* boss = add_enemy<BossLife>(20);
    ReportCapture reports; // the boss has no sound
    // The five kinds share one archetype, so whichever kind is picked at random, the object is
    // named "seed" and gets counted.
    boss->m_minion_seed = archetype("seed");
    boss->m_kamika_seed = boss->m_minion_seed;
    boss->m_ranged_seed = boss->m_minion_seed;
    boss->m_icy_seed = boss->m_minion_seed;
    boss->m_cactus_seed = boss->m_minion_seed;
    EXPECT_EQ(boss->m_max_hit_points, 20);

    // Sword hits of 3: the hit points, the stage, and the number of spawn_seeds calls that
    // reaching it makes (each throws one or two seeds).
    struct Step
    {
        int hit_points, stage, calls;
    };
    // Reaching stage 3, 2, 1 or 0 makes 1, 2, 3 or 4 calls, and stage 4 makes none. The hit from
    // 11 to 8 stays in stage 2 and the killing one stays in stage 0, so neither throws: a throw
    // needs a change of stage.
    const Step steps[] = {{17, 4, 0}, {14, 3, 1}, {11, 2, 2}, {8, 2, 0}, {5, 1, 3}, {2, 0, 4}, {-1, 0, 0}};
    std::size_t seeds = 0;
    for (const Step& step : steps)
    {
        boss->on_collision_started(hit_by(CollisionGroup::sword_attack));
        // The update ends the blink of 0 s. Without it the next sword hit would be refused and the
        // hit points would fall behind the table.
        boss->on_logic_update(LogicUpdate{});
        EXPECT_EQ(boss->m_life.m_hp, step.hit_points);
        EXPECT_EQ(boss->m_stage, step.stage) << step.hit_points;
        // Thrown seeds stay in the scene, so the number from this hit is the total minus the
        // earlier ones. At 11 hit points, two calls allow 2 to 4 new seeds.
        const std::size_t thrown = objects_named("seed").size() - seeds;
        EXPECT_GE(thrown, static_cast<std::size_t>(step.calls)) << step.hit_points;
        EXPECT_LE(thrown, static_cast<std::size_t>(2 * step.calls)) << step.hit_points;
        seeds += thrown;
    }
    // Seeds start 5 above the boss and fly out at 6.8 to 8.2 horizontally, 4 to 4.1 up.
    for (Object* seed : objects_named("seed"))
    {
        // The boss stands at the origin, so the height of 5 is the whole starting position.
        EXPECT_EQ(seed->m_position, glm::vec3(0.0f, 5.0f, 0.0f));
        const glm::vec3 v = seed->get_component<Rigidbody>()->m_velocity;
        // The ranges are tested as a middle and a margin: 7.5 with 0.71 covers 6.79 to 8.21, and
        // 4.05 with 0.051 covers 3.999 to 4.101, slightly wider than the real limits to allow for
        // rounding.
        EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), 7.5f, 0.71f);
        EXPECT_NEAR(v.y, 4.05f, 0.051f);
    }
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(EnemyLifeTest, ABossHoldsItsHeightAgainstPhysics)
{
    auto* boss = add_enemy<BossLife>(20);
    Rigidbody* body = boss->m_owner->get_component<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Only the vertical part may be cleared by the update; the 1 and 2 along x and z must survive
    // so the boss can still move.
    body->m_velocity = {1.0f, -9.0f, 2.0f};
    boss->on_logic_update(LogicUpdate{});
    EXPECT_EQ(body->m_velocity, glm::vec3(1.0f, 0.0f, 2.0f));
}

TEST_F(EnemyLifeTest, ASeedGrowsOnlyWhereItLandsOnSolidGround)
{
    // The events hold plain pointers to these two shapes, so both are declared outside the loop
    // and outlive the seeds that touch them.
    Collider_Mesh ground;
    Collider_Mesh ghost;
    ghost.m_ghost = true;
    struct Case
    {
        const char* what;
        CollisionGroup group;
        Collider_Mesh* shape;
        glm::vec3 contact; // from the seed's centre
        bool armed_after, grown;
    };
    // There are three outcomes. A contact below and near the centre grows the enemy and disarms
    // the seed. One too far to the side or above disarms it without growth. A ghost shape or
    // another group is ignored, and the seed stays armed for a later landing.
    const Case cases[] = {
        {"landing", CollisionGroup::basic, &ground, {0.1f, -0.5f, 0.1f}, false, true},
        {"side contact", CollisionGroup::basic, &ground, {0.6f, -0.5f, 0.0f}, false, false},
        {"from above", CollisionGroup::basic, &ground, {0.0f, 0.5f, 0.0f}, false, false},
        {"ghost", CollisionGroup::basic, &ghost, {0.0f, -0.5f, 0.0f}, true, false},
        {"other group", CollisionGroup::player, &ground, {0.0f, -0.5f, 0.0f}, true, false},
    };
    const ResourceHandler<Archetype> minion = archetype("minion");
    for (const Case& c : cases)
    {
        Object* object = add_object("seed");
        // The seed is placed away from the origin so that a contact point wrongly read as an
        // offset would fail. The landing contact lies at (2.1, 2.5, 4.1) in the world.
        object->m_position = {2.0f, 3.0f, 4.0f};
        object->invalidate_transform();
        auto* seed = object->add_component<EnemySeed>();
        seed->m_enemy = minion;
        OnCollisionStarted event = hit_by(c.group);
        event.m_other_shape = c.shape;
        event.m_contact.m_point = object->m_position + c.contact;
        seed->on_collision_started(event);
        EXPECT_EQ(seed->m_armed, c.armed_after) << c.what;
        const std::vector<Object*> grown = objects_named("minion");
        EXPECT_EQ(grown.size(), c.grown ? 1u : 0u) << c.what;
        if (c.grown)
        {
            // The enemy appears at the point of contact, half a unit below the seed's centre.
            EXPECT_EQ(grown[0]->m_position, event.m_contact.m_point);
        }
        // A disarmed seed never grows, even on a later landing.
        event.m_contact.m_point = object->m_position + glm::vec3(0.0f, -0.5f, 0.0f);
        event.m_other_group = static_cast<int>(CollisionGroup::basic);
        event.m_other_shape = &ground;
        // This applies to the side contact and the one from above, whose seeds were used up
        // without growing. The ghost and other-group seeds are still armed and would rightly grow
        // on this second contact.
        if (!c.armed_after && !c.grown)
        {
            seed->on_collision_started(event);
            EXPECT_TRUE(objects_named("minion").empty()) << c.what;
        }
        // Grown enemies and the seed itself are cleared before the next case, which again counts
        // minions from zero.
        for (Object* made : objects_named("minion"))
            made->destroy();
        object->destroy();
        end_frame();
    }
}
