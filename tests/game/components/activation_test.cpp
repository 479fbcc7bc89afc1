// Activation groups: arenas that close while their enemies live and open once they are beaten,
// buttons that fire once on a weapon hit, walls that flip a moment after each activation and
// bridges that slide to their place.

#include "game/components/enemy_life.h"
#include "game/components/interactive_gameplay.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"

#include "level_fixtures.h"

#include <glm/vec3.hpp>

#include <vector>

namespace
{
class ActivationTest : public LevelObjectTest
{
protected:
    Object* enemy()
    {
        Object* object = add_object("enemy");
        object->add_component<EnemyLife>();
        return object;
    }
    // Sets up an arena whose start group is 1 and whose finish group is 2, each with a bridge,
    // and returns the arena component.
    InteractiveArenaGameplay* arena()
    {
        m_arena_object = add_object("arena");
        auto* arena = m_arena_object->add_component<InteractiveArenaGameplay>();
        arena->m_event_start_id = 1;
        arena->m_event_finish_id = 2;
        m_start = join(1);
        m_finish = join(2);
        return arena;
    }
    // A bridge of group: it leaves group 0, joined on entry, and enters again as a read one would.
    ActivateBridge* join(unsigned int group)
    {
        auto* bridge = add_object("bridge")->add_component<ActivateBridge>();
        bridge->leave_scene();
        bridge->m_event_id = group;
        bridge->enter_scene();
        return bridge;
    }
    // Destroys an object at once, without running a frame's updates.
    void remove(Object* object)
    {
        object->destroy();
        m_scene->m_object_manager->destroy_pending();
    }

    Object* m_arena_object = nullptr;
    ActivateBridge* m_start = nullptr;
    ActivateBridge* m_finish = nullptr;
};
} // namespace

TEST_F(ActivationTest, AnArenaClosesOnThePlayerAndOpensOnceAsManyEnemiesDiedAsWereInside)
{
    InteractiveArenaGameplay* fight = arena();
    Object* a = enemy();
    Object* b = enemy();
    Object* c = enemy();
    Object* outside = enemy();
    Object* wanderer = enemy();
    Object* player = add_object("player");
    for (Object* inside : {a, b, c, wanderer})
        fight->on_collision_started(contact<OnCollisionStarted>(inside, CollisionGroup::enemy));
    // An enemy that leaves before the player arrives is not counted; neither is a plain object.
    fight->on_collision_ended(contact<OnCollisionEnded>(wanderer, CollisionGroup::enemy));
    fight->on_collision_started(contact<OnCollisionStarted>(add_object("crate"), CollisionGroup::basic));
    EXPECT_EQ(fight->m_enemies_inside.size(), 3u);

    fight->on_collision_started(contact<OnCollisionStarted>(player, CollisionGroup::player_dashing));
    EXPECT_TRUE(fight->m_started);
    EXPECT_EQ(fight->m_enemy_count_at_start, 5);
    EXPECT_TRUE(m_start->m_triggered);
    EXPECT_FALSE(m_finish->m_triggered);
    // Once fighting, contacts change nothing.
    fight->on_collision_ended(contact<OnCollisionEnded>(a, CollisionGroup::enemy));
    EXPECT_EQ(fight->m_enemies_inside.size(), 3u);

    // Deaths count wherever they happen; an enemy made during the fight lowers the count.
    remove(a);
    remove(outside);
    enemy();
    fight->on_logic_update(LogicUpdate());
    EXPECT_FALSE(m_finish->m_triggered);
    remove(b);
    fight->on_logic_update(LogicUpdate());
    EXPECT_FALSE(m_finish->m_triggered);
    remove(c);
    fight->on_logic_update(LogicUpdate());
    EXPECT_TRUE(m_finish->m_triggered);
    EXPECT_EQ(m_arena_object->get_component<InteractiveArenaGameplay>(), nullptr);
}

TEST_F(ActivationTest, AnArenaWhoseEnemiesDiedBeforeThePlayerCameGoesWithoutClosing)
{
    InteractiveArenaGameplay* fight = arena();
    Object* a = enemy();
    fight->on_collision_started(contact<OnCollisionStarted>(a, CollisionGroup::enemy));
    remove(a);
    fight->on_collision_started(contact<OnCollisionStarted>(add_object("player"), CollisionGroup::player));
    EXPECT_FALSE(m_start->m_triggered);
    EXPECT_EQ(m_arena_object->get_component<InteractiveArenaGameplay>(), nullptr);
}

TEST_F(ActivationTest, AButtonFiresItsGroupOnceOnAWeaponHit)
{
    struct Case
    {
        CollisionGroup group;
        bool fires;
    };
    for (const Case& hit :
         {Case{CollisionGroup::player, false}, Case{CollisionGroup::player_dashing, false},
          Case{CollisionGroup::sword_attack, true}, Case{CollisionGroup::arrow_attack, true}})
    {
        ActivateBridge* bridge = join(5);
        Object* object = add_object("button");
        auto* button = object->add_component<InteractiveButtonGameplay>();
        button->m_event_id = 5;
        button->on_collision_started(contact<OnCollisionStarted>(add_object("hitter"), hit.group));
        EXPECT_EQ(bridge->m_triggered, hit.fires) << static_cast<int>(hit.group);
        EXPECT_EQ(object->get_component<InteractiveButtonGameplay>() == nullptr, hit.fires);
        remove(bridge->m_owner);
    }
}

TEST_F(ActivationTest, AWallFlipsItsShapesAndModelAQuarterSecondAfterEachActivation)
{
    Object* object = add_object("wall");
    Collider* collider = object->add_component<Collider>();
    collider->add_collider(2);
    collider->add_collider(2);
    Model* model = object->add_component<Model>();
    auto* wall = object->add_component<ActivateArenaWall>();

    activate_group(*m_scene, 0);
    EXPECT_TRUE(wall->m_ghost);
    EXPECT_FALSE(wall->m_visible);
    delta_time = 0.125f;
    wall->on_logic_update(LogicUpdate());
    wall->on_logic_update(LogicUpdate()); // 0.25 s: not yet above
    EXPECT_FALSE(collider->m_colliders[0].m_ghost);
    EXPECT_TRUE(model->m_visible);
    wall->on_logic_update(LogicUpdate());
    EXPECT_TRUE(collider->m_colliders[0].m_ghost);
    EXPECT_TRUE(collider->m_colliders[1].m_ghost);
    EXPECT_FALSE(model->m_visible);
    EXPECT_FALSE(wall->m_update_pending);

    // Two activations close together flip the flags twice: when the update runs, the shapes and
    // the model get the values they had before the pair.
    activate_group(*m_scene, 0);
    wall->on_logic_update(LogicUpdate());
    activate_group(*m_scene, 0);
    EXPECT_FLOAT_EQ(wall->m_update_timer, 0.0f);
    collider->m_colliders[0].m_ghost = false;
    model->m_visible = true;
    for (int i = 0; i < 3; ++i)
        wall->on_logic_update(LogicUpdate());
    EXPECT_TRUE(collider->m_colliders[0].m_ghost);
    EXPECT_FALSE(model->m_visible);
}

TEST_F(ActivationTest, ABridgeSlidesFromWhereItEnteredToItsActivePosition)
{
    Object* object = add_object("bridge");
    object->m_position = glm::vec3(1.0f, 0.0f, 0.0f);
    object->invalidate_transform();
    auto* bridge = object->add_component<ActivateBridge>();
    bridge->m_active_position = glm::vec3(1.0f, 4.0f, 0.0f);
    bridge->m_transition_time = 0.4f;
    bridge->on_logic_update(LogicUpdate()); // resting: nothing moves
    EXPECT_EQ(object->m_position, glm::vec3(1.0f, 0.0f, 0.0f));

    bridge->activate();
    delta_time = 0.1f;
    bridge->on_logic_update(LogicUpdate());
    bridge->on_logic_update(LogicUpdate());
    EXPECT_NEAR(object->m_position.y, 1.0f, 1e-5f);
    for (int i = 0; i < 4 && bridge->m_triggered; ++i)
        bridge->on_logic_update(LogicUpdate());
    EXPECT_FALSE(bridge->m_triggered);
    EXPECT_EQ(object->m_position, glm::vec3(1.0f, 4.0f, 0.0f));

    // A second activation starts again from the entry position; a move of no length ends on
    // the second update.
    bridge->on_logic_update(LogicUpdate()); // resting: the timer goes back to 0
    bridge->m_transition_time = 0.0f;
    bridge->activate();
    bridge->on_logic_update(LogicUpdate());
    EXPECT_EQ(object->m_position, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(bridge->m_triggered);
    bridge->on_logic_update(LogicUpdate());
    EXPECT_EQ(object->m_position, glm::vec3(1.0f, 4.0f, 0.0f));
    EXPECT_FALSE(bridge->m_triggered);
}
