// The physics step: integration, the collision passes filtered by the table, the contact
// events with their states, and the step's place in the frame.
#include "physics_world.h"

#include "engine/application/engine_loop.h"
#include "engine/core/engine.h"
#include "engine/editor/editor.h"
#include "engine/physics/debug_shapes.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/temp_tree.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <set>

using testing::ElementsAre;

namespace
{
using PhysicsStep = PhysicsWorld;

// Moves an object as gameplay code does.
void place(Object* object, const glm::vec3& position)
{
    // Writing the position alone does not announce the change. The transform is invalidated as
    // well, so that what is derived from it follows the new position.
    object->m_position = position;
    object->invalidate_transform();
}

// Whether every key of every contact map names a shape that its collider still holds, and that
// collider is in one of the scene's lists.
::testing::AssertionResult contact_keys_are_live(const Scene& scene)
{
    std::set<const Collider*> listed(scene.m_dynamic_colliders.begin(), scene.m_dynamic_colliders.end());
    listed.insert(scene.m_static_colliders.begin(), scene.m_static_colliders.end());
    for (const Collider* collider : listed)
        for (const auto& [shape, entry] : collider->m_contacts)
        {
            // The key is a raw pointer into some collider's vector of shapes and may be stale, so
            // it is compared by address and never dereferenced. The empty check comes first
            // because front and back need an element. The capture is spelled shape = shape because
            // a structured binding cannot be captured by name before C++20.
            const bool found = std::any_of(listed.begin(), listed.end(),
                                           [shape = shape](const Collider* other)
                                           {
                                               return !other->m_colliders.empty() &&
                                                      shape >= &other->m_colliders.front() &&
                                                      shape <= &other->m_colliders.back();
                                           });
            if (!found)
                return ::testing::AssertionFailure() << collider->m_owner->m_name << " keeps a dead shape";
        }
    return ::testing::AssertionSuccess();
}

std::ptrdiff_t count_of(const std::vector<std::string>& kinds, const std::string& kind)
{
    return std::count(kinds.begin(), kinds.end(), kind);
}
} // namespace

TEST_F(PhysicsStep, FallingBodiesStartOnceThenPersistWhileRestingAndEndAfterLeaving)
{
    m_physics.m_gravity = glm::vec3(0.0f, -10.0f, 0.0f);
    Object* floor = add_floor();
    // The floor's top is at y = 0, so the boxes start 0.1 and 0.3 above it and land in different
    // steps. Each landing has to produce its own Started.
    Object* left = add_box("left", glm::vec3(-2.0f, 0.6f, 0.0f), glm::vec3(1.0f), true);
    Object* right = add_box("right", glm::vec3(2.0f, 0.8f, 0.0f), glm::vec3(1.0f), true);
    for (Object* body : {left, right})
        body_of(body).m_restitution = 0.0f; // they come to rest instead of bouncing
    CollisionLog& floor_log = log_of(floor);
    CollisionLog& left_log = log_of(left);
    CollisionLog& right_log = log_of(right);

    step(60);
    for (CollisionLog* log : {&left_log, &right_log})
    {
        // Fatal, because front and back below need a record.
        ASSERT_FALSE(log->m_records.empty());
        EXPECT_EQ(log->kinds().front(), "Started");
        EXPECT_EQ(count_of(log->kinds(), "Started"), 1);
        EXPECT_EQ(count_of(log->kinds(), "Ended"), 0);
        EXPECT_EQ(log->m_records.back().m_kind, "Persisted") << "resting bodies persist every frame";
        EXPECT_EQ(log->m_records.front().m_other, "floor");
        EXPECT_EQ(log->m_records.front().m_normal, glm::vec3(0.0f, 1.0f, 0.0f)) << "towards the body";
    }
    // The floor hears about both boxes. The two sides of a contact receive opposite normals, each
    // pointing towards the receiver.
    EXPECT_EQ(count_of(floor_log.kinds(), "Started"), 2);
    EXPECT_EQ(floor_log.m_records.front().m_normal, glm::vec3(0.0f, -1.0f, 0.0f)) << "towards the floor";
    for (Object* body : {left, right})
        EXPECT_NEAR(body->m_position.y, 0.5f, 0.01f) << body->m_name << " rests on the floor";
    EXPECT_EQ(floor->m_position, glm::vec3(0.0f, -0.5f, 0.0f)) << "a static body never moves";

    // Lifted away: Ended in the next step's sweep, and the entry is gone one step later.
    body_of(left).m_gravity = false;
    place(left, glm::vec3(-2.0f, 5.0f, 0.0f));
    left_log.clear();
    floor_log.clear();
    step();
    EXPECT_THAT(left_log.kinds(), ElementsAre("Ended"));
    EXPECT_EQ(left_log.m_records.front().m_other, "floor");
    EXPECT_EQ(count_of(floor_log.kinds(), "Ended"), 1);
    // The ended entry outlives its event by one step, so a contact in the map does not prove that
    // the shapes still touch. Readers have to look at its state.
    EXPECT_EQ(collider_of(left).m_contacts.size(), 1u);
    step();
    EXPECT_TRUE(collider_of(left).m_contacts.empty());
    // The log was not cleared in between, so this also shows that erasing the entry sends no
    // second Ended.
    EXPECT_THAT(left_log.kinds(), ElementsAre("Ended"));
}

TEST_F(PhysicsStep, TheTableCellOfTheDynamicShapesGroupFirstDecidesTestingAndResolution)
{
    struct Case
    {
        const char* name;
        int cell;        // written at [player][basic] only
        bool mirror;     // written at [basic][player] instead
        bool ghost;      // the body's shape is a ghost
        float resting_y; // the body's height after the steps
        std::vector<std::string> kinds;
    };
    // In "resolve" the first step pushes the body from 0.375 up to 0.5. There it only touches the
    // floor, which is no overlap, so the second step already ends the contact. Where detection
    // runs without resolution the overlap stays: Started, then Persisted, and Ended once the body
    // is lifted. Skipped detection sends nothing.
    const std::vector<Case> cases = {
        {"resolve", 0, false, false, 0.5f, {"Started", "Ended"}},
        {"skip detection", 1, false, false, 0.375f, {}},
        {"skip resolution", 2, false, false, 0.375f, {"Started", "Persisted", "Ended"}},
        {"ignore", 3, false, false, 0.375f, {}},
        {"ghost", 0, false, true, 0.375f, {"Started", "Persisted", "Ended"}},
        {"only the mirror cell skips", 2, true, false, 0.5f, {"Started", "Ended"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is reset before the case's cell is written, so nothing carries over from the
        // case before. The old objects go as well, since an earlier body would collide with the
        // new floor.
        m_physics.m_collision_table.init();
        (c.mirror ? m_physics.m_collision_table.m_table[0][2] : m_physics.m_collision_table.m_table[2][0]) =
            c.cell;
        m_scene->clear();
        add_floor();
        Object* body = add_box("body", glm::vec3(0.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
        // The player group has index 2 and the floor's group index 0, which makes [2][0] the cell
        // that is looked up. The mirror case writes [0][2] and must have no effect.
        collider_of(body).m_collision_group = CollisionGroup::player;
        collider_of(body).m_colliders.front().m_ghost = c.ghost;
        CollisionLog& log = log_of(body);

        step(2);
        // Exact, because 0.375 and the correction of 0.125 are both held by a float without
        // rounding.
        EXPECT_EQ(body->m_position.y, c.resting_y);
        // Lifting the body out of reach makes a contact that is still open end within the next two
        // steps.
        place(body, glm::vec3(0.0f, 5.0f, 0.0f));
        step(2);
        EXPECT_EQ(log.kinds(), c.kinds);
        for (const CollisionRecord& record : log.m_records)
        {
            EXPECT_EQ(record.m_own_group, 2);
            EXPECT_EQ(record.m_other_group, 0);
        }
    }
}

TEST_F(PhysicsStep, AnInactiveObjectHearsNothingWhileItsEntriesAgeOn)
{
    m_physics.m_collision_table.m_table[0][0] = 2; // overlap stays: events only
    Object* floor = add_floor();
    Object* body = add_box("body", glm::vec3(0.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    CollisionLog& log = log_of(body);
    CollisionLog& floor_log = log_of(floor);
    static_cast<Object::StateFlagWord&>(*body).set_flags_silently(state_inactive);

    step();
    EXPECT_TRUE(log.m_records.empty());
    EXPECT_THAT(floor_log.kinds(), ElementsAre("Started"));
    // The contact is recorded and aged although its event was withheld from the inactive object.
    // The floor, which is active, did get its Started.
    ASSERT_EQ(collider_of(body).m_contacts.size(), 1u);
    EXPECT_EQ(collider_of(body).m_contacts.begin()->second.m_state, new_last_step);

    static_cast<Object::StateFlagWord&>(*body).clear_flags_silently(state_inactive);
    step();
    // The entry is already one step old, so the object joins with Persisted and never sees a
    // Started for this contact. Handlers cannot rely on the two coming in pairs.
    EXPECT_THAT(log.kinds(), ElementsAre("Persisted")) << "reactivated in the middle of a contact";
}

TEST_F(PhysicsStep, WithoutPassesBodiesStillFallAndContactsEndWithoutUpdatesContactsStillResolve)
{
    m_physics.m_collision_table.m_table[0][0] = 2;
    m_physics.m_gravity = glm::vec3(0.0f, -10.0f, 0.0f);
    add_floor();
    Object* body = add_box("body", glm::vec3(0.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    CollisionLog& log = log_of(body);
    step();
    // With no collision passes nothing renews the contact, although the boxes still overlap. The
    // first step sends Ended and the second drops the entry, just as when a body leaves.
    m_physics.m_it_count = 0;
    const float before = body->m_position.y;
    step(2);
    EXPECT_LT(body->m_position.y, before);
    EXPECT_THAT(log.kinds(), ElementsAre("Started", "Ended"));
    EXPECT_TRUE(collider_of(body).m_contacts.empty());

    // Bodies left alone by the step are still pushed out of what they overlap.
    m_physics.m_collision_table.m_table[0][0] = 0;
    m_physics.m_it_count = 7;
    m_physics.m_update_rigidbodies = false;
    place(body, glm::vec3(0.0f, 0.375f, 0.0f));
    // If the step integrated the body, this velocity would carry it 3 / 60 = 0.05 along x.
    body_of(body).m_velocity = glm::vec3(3.0f, 0.0f, 0.0f);
    step();
    EXPECT_FLOAT_EQ(body->m_position.x, 0.0f) << "not integrated";
    EXPECT_EQ(body->m_position.y, 0.5f) << "but resolved";
}

TEST_F(PhysicsStep, StaticPairsAndTheShapesOfOneColliderAreNeverTested)
{
    // The walls are 2 wide with their centres 0.5 apart, so they overlap by 1.5. Empty contact
    // maps therefore mean that the pair was not tested, not that it missed.
    add_box("wall a", glm::vec3(0.0f), glm::vec3(2.0f), false);
    add_box("wall b", glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(2.0f), false);
    Object* body = add_box("body", glm::vec3(10.0f, 0.0f, 0.0f), glm::vec3(1.0f), true);
    Collider_Mesh second;
    // The offset of 0.2 lays the second shape over the first one of the same collider. The body
    // stands at x = 10, away from both walls.
    second.m_offset = glm::vec3(0.2f, 0.0f, 0.0f);
    collider_of(body).push_collider(second);
    step(2);
    for (const std::vector<Collider*>* list : {&m_scene->m_dynamic_colliders, &m_scene->m_static_colliders})
        for (const Collider* collider : *list)
            EXPECT_TRUE(collider->m_contacts.empty()) << collider->m_owner->m_name;
}

TEST_F(PhysicsStep, OutsidePlayNothingMovesOrHearsButShapesAreStillDrawn)
{
    editor().m_mode = editor_mode_editing;
    m_physics.m_gravity = glm::vec3(0.0f, -10.0f, 0.0f);
    // The step has to fill the table's names even when the game is not playing, which the count of
    // 17 checks afterwards.
    m_physics.m_collision_table = CollisionTable(); // as before the engine's start: no names
    add_floor();
    // The ball reaches 0.3 below the floor's top, so in play it would be pushed out and would hear
    // of a contact.
    Object* body =
        add_body("ball", Collider_Mesh::sphere, glm::vec3(0.0f, 0.2f, 0.0f), glm::vec3(1.0f), true);
    body_of(body).m_velocity = glm::vec3(1.0f);
    CollisionLog& log = log_of(body);
    // The debug shapes are shared beyond this test, so leftovers are dropped before counting.
    physics_debug_shapes().clear();

    step(3);
    EXPECT_EQ(body->m_position, glm::vec3(0.0f, 0.2f, 0.0f));
    EXPECT_TRUE(log.m_records.empty());
    EXPECT_EQ(m_physics.m_collision_table.names().size(), 17u);
    // The previous steps' shapes are dropped: one frame's worth is kept.
    ASSERT_EQ(physics_debug_shapes().m_boxes.size(), 1u);
    EXPECT_EQ(physics_debug_shapes().m_boxes[0].m_scale, glm::vec3(10.0f, 1.0f, 10.0f));
    EXPECT_EQ(physics_debug_shapes().m_boxes[0].m_color, debug_red);
    ASSERT_EQ(physics_debug_shapes().m_spheres.size(), 1u);
    EXPECT_EQ(physics_debug_shapes().m_spheres[0].m_radius, 0.5f);

    // Turning the display off must also remove what the last step drew, not merely stop adding to
    // it.
    m_physics.m_show_colliders = false;
    step(2);
    EXPECT_TRUE(physics_debug_shapes().m_boxes.empty());
}

// A receiver whose Started handler runs some code, as gameplay handlers do.
struct StartAction
{
    // The action has to be set before an event arrives, since calling an empty std::function
    // throws.
    void on_started(const OnCollisionStarted&) { m_action(); }
    std::function<void()> m_action;
};

TEST_F(PhysicsStep, HandlersMayRemoveCollidersAndChangeShapesInsideTheStep)
{
    m_physics.m_collision_table.m_table[0][0] = 2; // keep the overlaps
    Object* floor = add_floor();
    // The boxes are 1 wide and stand 2 apart, so at the start each of them overlaps the floor and
    // no other box.
    Object* doomed = add_box("doomed", glm::vec3(-1.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    Object* growing = add_box("growing", glm::vec3(1.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    Object* bystander = add_box("bystander", glm::vec3(3.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    CollisionLog& bystander_log = log_of(bystander);
    // Takes a collider away while the step is still working through the collider lists and sending
    // events.
    StartAction remove_doomed{[&] { doomed->remove_component<Collider>(); }};
    // Lets the handler grow the collider once. Further Started events add no shapes.
    bool grown = false;
    // Contacts are keyed by shape address. When the vector of shapes grows it may move its
    // elements, and keys that are not renewed would then point to freed memory.
    StartAction grow{[&]
                     {
                         for (int i = 0; !grown && i < 8; ++i) // enough to move the shapes in memory
                             collider_of(growing).add_collider(Collider_Mesh::aabb);
                         grown = true;
                     }};
    doomed->subscribe(&remove_doomed, &StartAction::on_started);
    growing->subscribe(&grow, &StartAction::on_started);

    step(3);
    EXPECT_EQ(doomed->get_component<Collider>(), nullptr);
    // The removed collider must leave no null entry behind in the list after the steps.
    EXPECT_EQ(std::count(m_scene->m_dynamic_colliders.begin(), m_scene->m_dynamic_colliders.end(), nullptr),
              0);
    EXPECT_TRUE(contact_keys_are_live(*m_scene));
    // One event for each of the three steps: the changes made by the other handlers neither skip
    // the bystander nor report it twice.
    EXPECT_THAT(bystander_log.kinds(), ElementsAre("Started", "Persisted", "Persisted"));
    EXPECT_EQ(collider_of(floor).m_contacts.count(&collider_of(bystander).m_colliders.front()), 1u);
}

TEST_F(PhysicsStep, TheFrameRunsTheStepOnTheCurrentSceneAndLevelStartLoadsTheTable)
{
    EngineState& engine = engine_state();
    // These are process-wide settings, so copies are kept and put back at the end of the test.
    const FrameSteps saved_steps = frame_steps();
    Scene* const saved_scene = engine.m_current_scene;
    const Physics saved_physics = engine.m_physics;
    FrameSteps steps = default_frame_steps();
    // The empty functions keep the frame from doing its begin, render and end work, and leave the
    // default steps in between.
    steps.begin = [] {};
    steps.render = [] {};
    steps.end = [] {};
    frame_steps() = steps;
    engine.m_current_scene = m_scene.get();
    engine.m_physics.m_collision_table.init();
    // The frame runs on the engine's own Physics, so gravity is set there and not on the fixture's
    // m_physics.
    engine.m_physics.m_gravity = glm::vec3(0.0f, -10.0f, 0.0f);
    Object* body = add_box("body", glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(1.0f), true);

    run_frame();
    run_frame();
    EXPECT_LT(body->m_position.y, 5.0f);

    TempTree tree;
    ResourceManager manager(tree.path("resources"));
    ResourceHandler<ColTable> walls = create_collision_table(manager, "walls.table");
    ASSERT_TRUE(walls);
    // get_table is copied into a local value, so the cell is cycled on the copy and the resource
    // sees it when save_table is called.
    CollisionTable edited = walls->get_table();
    edited.cycle_cell(2, 13);
    ASSERT_TRUE(walls->save_table(edited));
    engine.m_physics.m_collision_table_res = walls;
    start_level();
    // The cell was cycled with 2 first and is read with 13 first. One cycle is enough to reach
    // skip_detection.
    EXPECT_EQ(engine.m_physics.m_collision_table.response(13, 2), CollisionResponse::skip_detection);

    // A level without a table keeps the one in use.
    engine.m_physics.m_collision_table_res = ResourceHandler<ColTable>();
    // A value that a reload or a reset would overwrite. Finding it unchanged shows that
    // start_level left the table alone.
    engine.m_physics.m_collision_table.m_table[1][1] = 3;
    start_level();
    EXPECT_EQ(engine.m_physics.m_collision_table.m_table[1][1], 3);

    engine.m_physics = saved_physics;
    // The scene belongs to the fixture while the engine state lives on, so keeping the pointer
    // would leave it dangling.
    engine.m_current_scene = saved_scene;
    frame_steps() = saved_steps;
}
