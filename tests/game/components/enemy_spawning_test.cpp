// Enemy waves at spawn points and the level change after the third, and the ring of bullets
// an object throws when it leaves the scene.

#include "game/components/enemy_life.h"
#include "game/components/enemy_spawner.h"
#include "game/components/generate_bullets_on_destroy.h"
#include "game/core/game.h"

#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/resources/resource_table.h"
#include "engine/utils/random.h"

#include "level_fixtures.h"
#include "support/report_capture.h"

#include <glm/geometric.hpp>

#include <set>
#include <string>
#include <vector>

namespace
{
class EnemySpawningTest : public LevelObjectTest
{
protected:
    // Steps of 0.25 s add up exactly in floating point, so the tests can tell a delay that is
    // reached from one that is passed. The fixed seed makes the random choice of archetype and
    // place repeatable.
    EnemySpawningTest()
    {
        delta_time = 0.25f;
        seed_random(11);
        m_saved_alive = game_record().m_enemies_alive;
        game_record().m_enemies_alive = 0;
    }
    // The level change writes a level handle and a run state into the shared engine state, so both
    // are put back here. The scene belongs to the base class and would otherwise outlive m_shelf;
    // resetting it in this body makes its objects go before the archetypes do.
    ~EnemySpawningTest() override
    {
        game_record().m_enemies_alive = m_saved_alive;
        engine_state().m_next_level.clear();
        engine_state().m_run_state = run_state_running;
        m_scene.reset();
    }
    ResourceHandler<Archetype> archetype(const std::string& name, bool body = false, bool enemy = false)
    {
        Object* object = add_object(name);
        if (body)
            object->add_component<Rigidbody>();
        // One hit point lets a single sword hit of 3 or 5 kill, which kill_wave depends on.
        if (enemy)
            object->add_component<EnemyLife>()->m_hps = 1;
        return m_shelf.make(name + ".arch", object);
    }
    // The enemies the spawner's current wave made are killed: each takes a sword hit.
    static void kill_wave(const EnemySpawner& spawner)
    {
        OnCollisionStarted hit;
        hit.m_other_group = static_cast<int>(CollisionGroup::sword_attack);
        // The spawner keeps ids, not pointers, so an enemy that has already left the scene is
        // simply not found and is skipped. The ones that are found must have an EnemyLife, since
        // its pointer is used unchecked.
        for (const std::uint64_t id : spawner.m_wave_enemies)
            if (Object* enemy = spawner.m_owner->m_scene->m_object_manager->find(id))
                enemy->get_component<EnemyLife>()->on_collision_started(hit);
    }
    // The objects of the scene named name.
    std::vector<Object*> named(const std::string& name) const
    {
        // Enemies that have been killed but not yet removed are still found here. The returned
        // pointers belong to the object manager.
        std::vector<Object*> found;
        for (const auto& [id, object] : m_scene->m_object_manager->objects())
            if (object->m_name == name)
                found.push_back(object.get());
        return found;
    }

    ArchetypeShelf m_shelf;
    int m_saved_alive = 0;
};
} // namespace

TEST_F(EnemySpawningTest, ASpawnerRunsThreeWavesAtItsPointsAndThenChangesTheLevel)
{
    Object* owner = add_object("spawner");
    Object* left = add_object("left");
    Object* right = add_object("right");
    // The points lie on opposite sides of x = 0, so the sign of x later tells which of them an
    // enemy came from.
    left->m_position = glm::vec3(-10.0f, 1.0f, 0.0f);
    right->m_position = glm::vec3(10.0f, 1.0f, 0.0f);
    // The negative scale checks that the extent uses the size without its sign: half extents of 1
    // along x and 2 along z.
    right->m_scale = glm::vec3(2.0f, 1.0f, -4.0f);
    // The children are attached before the spawner is added, and the order of attaching becomes
    // the order of m_spawn_points.
    owner->attach_child(left);
    owner->attach_child(right);
    auto* spawner = owner->add_component<EnemySpawner>();
    spawner->m_time_until_spawn = 0.5f;
    // This delay too has to be passed, not just reached. With steps of 0.25 s that takes two
    // updates per enemy, which is why the checks below advance two frames at a time.
    spawner->m_time_between_enemies = 0.25f;
    spawner->m_number_of_enemies = 2;
    spawner->m_increase_per_round = 1;
    spawner->m_enemies_to_spawn = {archetype("grunt", false, true), archetype("brute", false, true)};
    m_resources.table<Level>().insert("won.level", "resources/levels/", FileType::level, true);
    spawner->m_win_level = m_resources.get<Level>("won.level");
    ASSERT_EQ(spawner->m_spawn_points, (std::vector<Object*>{left, right}));

    auto update = [spawner](int frames)
    {
        for (int i = 0; i < frames; ++i)
            spawner->on_logic_update(LogicUpdate());
    };
    update(2); // 0.5 s: not yet past the first delay
    EXPECT_FALSE(spawner->m_spawning);
    update(2);
    EXPECT_EQ(spawner->m_spawned, 1);
    EXPECT_EQ(game_record().m_enemies_alive, 1);
    // The spawned enemies die before the next spawn: the wave still waits for all of it.
    kill_wave(*spawner);
    // The first enemy is dead by now, but the wave has one more to make. Having no living enemies
    // must not end a wave before its full number has been spawned.
    update(2);
    EXPECT_EQ(spawner->m_spawned, 2);
    EXPECT_FALSE(spawner->m_wave_complete);
    update(2);
    EXPECT_TRUE(spawner->m_wave_complete);
    update(1); // one of them still lives
    EXPECT_EQ(spawner->m_wave, 0);
    kill_wave(*spawner);
    update(1);
    // One update after the last enemy falls, the next wave is set up in full: its size grows from
    // 2 to 3 and its progress returns to zero.
    EXPECT_EQ(spawner->m_wave, 1);
    EXPECT_EQ(spawner->m_number_of_enemies, 3);
    EXPECT_FALSE(spawner->m_wave_complete);
    EXPECT_EQ(spawner->m_spawned, 0);

    // Every spawn stands inside its point's extent, never twice in a row at the same point.
    int last = -1;
    // These are the second and third waves, with 3 and 4 enemies. The starting value of -1 matches
    // no point, and the last point is carried from one wave into the next, so the rule is also
    // checked across the break.
    for (int wave = 1; wave <= 2; ++wave)
    {
        while (!spawner->m_wave_complete)
        {
            // Many updates spawn nothing, so the point is compared only when the number of spawned
            // enemies has changed.
            const int before = spawner->m_spawned;
            update(1);
            if (spawner->m_spawned != before)
            {
                EXPECT_NE(spawner->m_last_spawn_point, last);
                last = spawner->m_last_spawn_point;
            }
        }
        EXPECT_EQ(game_record().m_enemies_alive, spawner->m_number_of_enemies);
        kill_wave(*spawner);
        EXPECT_EQ(game_record().m_enemies_alive, 0);
        // The spawner notices the beaten wave in this update. After the third wave it is the step
        // that asks for the level change.
        update(1);
    }
    const std::vector<Object*> grunts = named("grunt");
    const std::vector<Object*> brutes = named("brute");
    // The killed enemies are still counted because nothing in this test removes them from the
    // scene. That both kinds turn up depends on the fixed seed.
    EXPECT_EQ(grunts.size() + brutes.size(), 2u + 3u + 4u);
    EXPECT_FALSE(grunts.empty());
    EXPECT_FALSE(brutes.empty());
    for (const std::vector<Object*>& kind : {grunts, brutes})
        for (const Object* enemy : kind)
        {
            const bool at_left = enemy->m_position.x < 0.0f;
            const glm::vec3 centre = at_left ? glm::vec3(-10.0f, 1.0f, 0.0f) : glm::vec3(10.0f, 1.0f, 0.0f);
            // The left point has the default scale of 1, hence halves of 0.5. The height has no
            // spread, so enemies stand exactly at the point's y of 1.
            const glm::vec3 half = at_left ? glm::vec3(0.5f, 0.0f, 0.5f) : glm::vec3(1.0f, 0.0f, 2.0f);
            EXPECT_LE(std::abs(enemy->m_position.x - centre.x), half.x);
            EXPECT_LE(std::abs(enemy->m_position.z - centre.z), half.z);
            EXPECT_FLOAT_EQ(enemy->m_position.y, 1.0f);
        }
    // The third beaten wave changes the level.
    EXPECT_EQ(spawner->m_wave, 2);
    // The spawner only leaves a request in the engine state, the run state together with the
    // level, and the wave number stays at 2.
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);
    ASSERT_TRUE(engine_state().m_next_level);
    EXPECT_EQ(engine_state().m_next_level->m_name, "won.level");
}

TEST_F(EnemySpawningTest, AWaveComesOnceTheSpawnersOwnEnemiesAreBeatenWhateverLivesElsewhere)
{
    // An enemy of the level, alive through the fight, and one of the spawner's enemies that
    // leaves the scene without a killing hit (it fell, say).
    auto* outsider = add_object("outsider")->add_component<EnemyLife>();
    outsider->m_hps = 3;
    outsider->enter_scene();
    // Starting the outsider adds it to the shared count, which then stays above zero for the whole
    // test. A spawner that waited for that count to reach zero would get stuck.
    outsider->start();
    Object* owner = add_object("spawner");
    owner->attach_child(add_object("left"));
    owner->attach_child(add_object("right"));
    auto* spawner = owner->add_component<EnemySpawner>();
    spawner->m_number_of_enemies = 2;
    spawner->m_enemies_to_spawn = {archetype("grunt", false, true)};
    auto update = [spawner](int frames)
    {
        for (int i = 0; i < frames; ++i)
            spawner->on_logic_update(LogicUpdate());
    };
    // The delays keep their defaults here, and four updates are enough to spawn both enemies. The
    // count is then 1 outsider + 2 spawned = 3.
    update(4);
    ASSERT_TRUE(spawner->m_wave_complete);
    ASSERT_EQ(spawner->m_wave_enemies.size(), 2u);
    EXPECT_EQ(game_record().m_enemies_alive, 3);
    // destroy_pending removes the object at once, so its id no longer finds anything. The spawner
    // has to take that as beaten, although no weapon hit it.
    m_scene->m_object_manager->find(spawner->m_wave_enemies[0])->destroy();
    m_scene->m_object_manager->destroy_pending();
    update(1);
    EXPECT_EQ(spawner->m_wave, 0) << "a spawned enemy still lives";
    OnCollisionStarted hit;
    hit.m_other_group = static_cast<int>(CollisionGroup::sword_attack);
    m_scene->m_object_manager->find(spawner->m_wave_enemies[1])
        ->get_component<EnemyLife>()
        ->on_collision_started(hit);
    update(1);
    EXPECT_EQ(spawner->m_wave, 1) << "the next wave waits for the enemies outside";
    EXPECT_TRUE(spawner->m_wave_enemies.empty());
    // The enemy that left without a killing hit was taken out of the count as well: 3 became 2
    // when it went and 1 after the sword hit, leaving the outsider.
    EXPECT_EQ(game_record().m_enemies_alive, 1);
}

TEST_F(EnemySpawningTest, ASpawnerWithOnePointAndOneArchetypeStillSpawnsAndOneWithoutReports)
{
    Object* owner = add_object("spawner");
    owner->attach_child(add_object("only"));
    auto* spawner = owner->add_component<EnemySpawner>();
    spawner->m_number_of_enemies = 3;
    // With one point, the rule against using the same point twice in a row cannot hold, and the
    // spawner must still make its three enemies. They have no EnemyLife either, so spawning must
    // not require one.
    spawner->m_enemies_to_spawn = {archetype("grunt")};
    for (int i = 0; i < 8; ++i)
        spawner->on_logic_update(LogicUpdate());
    EXPECT_EQ(named("grunt").size(), 3u);

    auto* empty = add_object("empty")->add_component<EnemySpawner>();
    empty->m_number_of_enemies = 1;
    ReportCapture reports;
    // Having neither points nor archetypes gives one report over the four updates, not one per
    // update.
    for (int i = 0; i < 4; ++i)
        empty->on_logic_update(LogicUpdate());
    EXPECT_EQ(reports.count(), 1u);
    EXPECT_EQ(empty->m_spawned, 0);
}

TEST_F(EnemySpawningTest, AnObjectLeavingThePlayThrowsARingOfBulletsUnlessThePlayerTouchedItOrItsLevelGoes)
{
    const ResourceHandler<Archetype> bullet = archetype("bullet", true);
    // The bomb's fields are filled before enter_scene is called, so the ring enters the scene
    // knowing its number of bullets. The step checked later is 360 / 4 = 90 degrees.
    auto make_bomb = [&]
    {
        Object* bomb = add_object("bomb");
        bomb->m_position = glm::vec3(2.0f, 1.0f, 3.0f);
        bomb->invalidate_transform();
        auto* ring = bomb->add_component<GenerateBulletsOnDestroy>();
        ring->m_bullet_archetype = bullet;
        ring->m_number_of_bullets = 4;
        ring->m_force_bullets = 10.0f;
        ring->enter_scene();
        return ring;
    };
    // Destruction is carried out immediately, so any bullets are in the scene before the next
    // statement. The component passed in is gone afterwards.
    auto destroy = [this](Component* component)
    {
        component->m_owner->destroy();
        m_scene->m_object_manager->destroy_pending();
    };

    auto* touched = make_bomb();
    touched->on_collision_started(contact<OnCollisionStarted>(add_object("player"), CollisionGroup::player));
    destroy(touched);
    // Play mode is restored before the next bomb, so that each of the three cases has a single
    // reason for throwing nothing. The one check after them covers all three.
    editor().m_mode = editor_mode_editing;
    destroy(make_bomb());
    editor().m_mode = editor_mode_play;
    // Nor while its level is unloaded.
    m_scene->m_object_manager->m_clearing = true;
    destroy(make_bomb());
    m_scene->m_object_manager->m_clearing = false;
    EXPECT_TRUE(named("bullet").empty());

    auto* ring = make_bomb();
    EXPECT_FLOAT_EQ(ring->m_angle_step, 90.0f);
    destroy(ring);
    const std::vector<Object*> bullets = named("bullet");
    ASSERT_EQ(bullets.size(), 4u);
    // The ring starts along +z and turns by 90 degrees per bullet: x follows the sine and z the
    // cosine of the angle, times the force of 10. At 90 degrees that is (10, 0, 0), at 180 it is
    // (0, 0, -10).
    const std::vector<glm::vec3> expected{
        {0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, 0.0f}};
    // Comparing by index relies on the bullets being listed in the order they were thrown.
    for (std::size_t i = 0; i < bullets.size(); ++i)
    {
        const glm::vec3 velocity = bullets[i]->get_component<Rigidbody>()->m_velocity;
        // The sine and cosine of these angles are not exactly 0 or 1 in floating point, hence the
        // tolerance.
        EXPECT_NEAR(glm::length(velocity - expected[i]), 0.0f, 1e-4f) << i;
        EXPECT_EQ(bullets[i]->m_position, glm::vec3(2.0f, 1.0f, 3.0f));
        // Dividing the velocity by 10 gives a unit vector, so a dot product of 1 means the
        // bullet's z axis points the way it flies.
        EXPECT_NEAR(glm::dot(bullets[i]->get_world_z_axis(), expected[i] / 10.0f), 1.0f, 1e-4f) << i;
    }
}
