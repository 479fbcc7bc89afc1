// The Collider component and its shapes: defaults and fitting, world geometry and bounds, the
// type switch of rotated boxes, effective groups, the contact sweep and the contact bookkeeping
// when colliders leave or change their shapes.
#include "engine/physics_world/physics_world.h"

#include "engine/components/model.h"
#include "engine/physics/debug_shapes.h"
#include "engine/resources/mesh.h"

#include <gmock/gmock.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <limits>

using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
using ColliderTest = PhysicsWorld;

// glm::quat takes w first, so this is the quaternion of no rotation.
const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
} // namespace

TEST_F(ColliderTest, ANewColliderHasOneUnitBoxOrTheShapeOfItsModelsMesh)
{
    Object* plain = m_scene->m_object_manager->create_object();
    const Collider& collider = *plain->add_component<Collider>();
    ASSERT_EQ(collider.m_colliders.size(), 1u);
    const Collider_Mesh& box = collider.m_colliders[0];
    EXPECT_EQ(box.m_name, "Collider");
    EXPECT_EQ(box.m_type, Collider_Mesh::aabb);
    EXPECT_EQ(box.m_scale, glm::vec3(1.0f));
    EXPECT_EQ(box.m_offset, glm::vec3(0.0f));
    // Group 1 is the one that defers to the collider's own group, as effective_group shows further
    // down.
    EXPECT_EQ(box.m_group, 1);
    EXPECT_FALSE(box.m_ghost);
    EXPECT_EQ(box.m_owner, &collider);
    EXPECT_NE(plain->get_component<Rigidbody>(), nullptr);

    struct Case
    {
        const char* mesh;
        int type;
        glm::vec3 scale;
    };
    for (const Case& c : {Case{"sphere.obj", Collider_Mesh::sphere, glm::vec3(3.0f)},
                          Case{"crate.obj", Collider_Mesh::aabb, glm::vec3(3.0f, 1.0f, 4.0f)}})
    {
        SCOPED_TRACE(c.mesh);
        Mesh mesh(c.mesh, "meshes/", FileType::obj, true);
        mesh.m_center = glm::vec3(0.0f, 0.5f, 0.0f);
        // Extents may be negative, so the fitted scale is twice their absolute value: 3, 1, 4. The
        // sphere takes the 3 from x for each axis, although z is larger. The two meshes differ
        // only in name, so the name decides the shape.
        mesh.m_half_extents = glm::vec3(-1.5f, 0.5f, 2.0f);
        Object* modelled = m_scene->m_object_manager->create_object();
        // The model has to be there first, since the new collider takes its shape from it. Its
        // handler points at the mesh of this loop pass.
        modelled->add_component<Model>()->m_mesh = ResourceHandler<Mesh>(&mesh);
        Collider& fitted = *modelled->add_component<Collider>();
        EXPECT_EQ(fitted.m_colliders[0].m_type, c.type);
        EXPECT_EQ(fitted.m_colliders[0].m_scale, c.scale);
        EXPECT_EQ(fitted.m_colliders[0].m_offset, glm::vec3(0.0f, 0.5f, 0.0f));
        // A plane chosen later stays a plane until it is fitted again.
        fitted.m_colliders[0].m_type = Collider_Mesh::plane;
        fitted.m_colliders[0].fit_to_model();
        EXPECT_EQ(fitted.m_colliders[0].m_type, c.type);
        // Model and collider leave the object, which stays in the scene, before the local mesh
        // goes out of scope.
        modelled->remove_component<Collider>();
        modelled->remove_component<Model>();
    }
}

TEST_F(ColliderTest, ShapesFollowTheirObjectsWorldTransform)
{
    Object* parent = m_scene->m_object_manager->create_object();
    parent->m_position = glm::vec3(10.0f, 0.0f, 0.0f);
    parent->m_scale = glm::vec3(2.0f, 3.0f, 4.0f);
    parent->m_rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    parent->m_transform_changed = true;
    parent->invalidate_transform();
    Object* object = add_box("box", glm::vec3(0.0f), glm::vec3(1.0f), true);
    object->m_parent = parent;
    parent->m_children.push_back(object);
    // Parent and child were linked by hand, so the world transform has to be marked stale here.
    object->invalidate_world();
    Collider_Mesh& shape = collider_of(object).m_colliders[0];
    shape.m_offset = glm::vec3(1.0f, 0.0f, 0.0f);
    shape.m_scale = glm::vec3(0.5f, 1.0f, 2.0f);

    // The offset scaled by 2 along x, then turned a quarter about y: (0, 0, -2) from the parent.
    EXPECT_LT(glm::length(shape.world_position() - glm::vec3(10.0f, 0.0f, -2.0f)), 1e-5f);
    // Parent scale (2, 3, 4) times the shape's (0.5, 1, 2).
    EXPECT_EQ(shape.world_scale(), glm::vec3(1.0f, 3.0f, 8.0f));
    EXPECT_FLOAT_EQ(shape.radius(), 0.5f) << "half the world x scale times the shape's x";
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(shape.world_rotation(), parent->m_rotation)), 1.0f, 1e-6f);

    // A box turned by any angle becomes a rotated box, with the bounds of its turned corners.
    EXPECT_TRUE(shape.update_kind());
    EXPECT_EQ(shape.m_type, Collider_Mesh::rotated_box);
    // In this state update_bounds works out the size anew and not just the centre. The quarter
    // turn about y swaps x and z, so (1, 3, 8) becomes (8, 3, 1).
    collider_of(object).m_bounds_state = Collider::bounds_reshaped;
    shape.update_bounds();
    EXPECT_LT(glm::length(shape.m_bounds_size - glm::vec3(8.0f, 3.0f, 1.0f)), 1e-5f);
    parent->m_rotation = identity;
    parent->invalidate_transform();
    // update_kind tells whether the box is turned now and switches m_type both ways: with the
    // parent upright again the shape goes back to aabb.
    EXPECT_FALSE(shape.update_kind());
    EXPECT_EQ(shape.m_type, Collider_Mesh::aabb);

    // A sphere's bounds are its diameter on every axis, whatever its y and z scale.
    shape.m_type = Collider_Mesh::sphere;
    shape.update_bounds();
    EXPECT_EQ(shape.m_bounds_size, glm::vec3(1.0f));
    // A moved owner (state 1) refreshes the centre only.
    collider_of(object).m_bounds_state = Collider::bounds_moved;
    // Would make the diameter 2 * 4 = 8, but the moved state leaves the old size standing.
    shape.m_scale.x = 4.0f;
    shape.update_bounds();
    EXPECT_EQ(shape.m_bounds_size, glm::vec3(1.0f));
    EXPECT_EQ(shape.m_bounds_center, shape.world_position());
}

TEST_F(ColliderTest, MovingOrReshapingAnObjectFlagsItsColliderForTheNextPass)
{
    Object* object = add_box("box", glm::vec3(0.0f), glm::vec3(1.0f), true);
    Collider& collider = collider_of(object);
    // A first step brings the bounds up to date, so that any later state comes from the changes
    // below.
    step();
    ASSERT_EQ(collider.m_bounds_state, Collider::bounds_current);
    object->m_position.x = 1.0f;
    object->invalidate_transform();
    EXPECT_EQ(collider.m_bounds_state, Collider::bounds_moved);
    step();
    EXPECT_EQ(collider.m_colliders[0].m_bounds_center, glm::vec3(1.0f, 0.0f, 0.0f));
    object->m_scale = glm::vec3(2.0f);
    // The flag is what sets this apart from the plain move above: the collider is marked reshaped,
    // and its size is worked out again.
    object->m_transform_changed = true;
    object->invalidate_transform();
    EXPECT_EQ(collider.m_bounds_state, Collider::bounds_reshaped);
    step();
    EXPECT_EQ(collider.m_colliders[0].m_bounds_size, glm::vec3(2.0f));
}

TEST_F(ColliderTest, APlanesBoundsReachFarAcrossAndAHundredBelow)
{
    Object* ground =
        add_body("ground", Collider_Mesh::plane, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f), false);
    Collider_Mesh& plane = collider_of(ground).m_colliders[0];
    plane.update_bounds();
    // The box hangs below the surface at y = 2 and is 100 tall, so its centre is at 2 - 50 = -48.
    EXPECT_EQ(plane.m_bounds_center, glm::vec3(0.0f, -48.0f, 0.0f));
    EXPECT_EQ(plane.m_bounds_size.y, 100.0f);
    // A tenth of the largest float leaves room to add a centre without overflowing to infinity.
    EXPECT_EQ(plane.m_bounds_size.x, std::numeric_limits<float>::max() / 10.0f);

    // A ball far off to the side, just below the plane, meets it.
    Object* ball =
        add_body("ball", Collider_Mesh::sphere, glm::vec3(1e6f, 1.8f, -1e6f), glm::vec3(1.0f), true);
    // Taken before the step, so that it is there to record the contact's start. The ball's centre
    // lies 0.2 under the surface, and the normal must still point up.
    CollisionLog& log = log_of(ball);
    step();
    EXPECT_THAT(log.kinds(), ElementsAre("Started"));
    EXPECT_EQ(log.m_records[0].m_normal, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(ColliderTest, AShapeReadsOnlyShapeTypesAndCollisionGroups)
{
    struct Case
    {
        const char* json;
        int type;
        int group;
    };
    // 4 and 8 are shape types; 16, 3 and 0 are not, and the shape stays an aabb. Groups 13 and 16
    // are kept, while 17 and -1 lie outside the range and give way to 1.
    const Case cases[] = {
        {R"({"Type": 4, "CGroup": 13})", Collider_Mesh::rotated_box, 13},
        {R"({"Type": 8, "CGroup": 16})", Collider_Mesh::plane, 16},
        {R"({"Type": 16})", Collider_Mesh::aabb, 1},
        {R"({"Type": 3})", Collider_Mesh::aabb, 1},
        {R"({"Type": 0})", Collider_Mesh::aabb, 1},
        {R"({"CGroup": 17})", Collider_Mesh::aabb, 1},
        {R"({"CGroup": -1})", Collider_Mesh::aabb, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        Json::Value json;
        ASSERT_TRUE(Json::Reader().parse(c.json, json));
        Collider_Mesh shape;
        shape.from_json(json);
        EXPECT_EQ(shape.m_type, c.type);
        EXPECT_EQ(shape.m_group, c.group);
    }
}

TEST_F(ColliderTest, EffectiveGroupsTakeTheCollidersGroupForDerivedShapes)
{
    Collider collider;
    collider.m_collision_group = CollisionGroup::enemy;
    Collider_Mesh shape;
    // Nothing but this pointer links the shape to the collider, which has no object and does not
    // list it.
    shape.m_owner = &collider;
    // Group 1 takes the collider's group, enemy (13). A group of the shape's own, the 13 below,
    // wins over the collider's player.
    EXPECT_EQ(effective_group(&shape), 13);
    shape.m_group = 13;
    collider.m_collision_group = CollisionGroup::player;
    EXPECT_EQ(effective_group(&shape), 13);
    shape.m_group = 1;
    EXPECT_EQ(effective_group(&shape), 2);

    // A group that no table row has is answered as resolve, never read outside the table.
    m_physics.m_collision_table.m_table[0][0] = 3;
    // The shape's group is still 1, so 99 becomes its effective group and no row fits: the pair
    // counts as enabled. Basic against basic reads the 3 set above and is off.
    collider.m_collision_group = static_cast<CollisionGroup>(99);
    Collider_Mesh basic;
    basic.m_group = 0;
    EXPECT_TRUE(m_physics.pair_enabled(shape, basic));
    EXPECT_FALSE(m_physics.pair_enabled(basic, basic));
    ReportCapture reports;
    EXPECT_EQ(collision_group_name(99), "basic");
    EXPECT_THAT(reports.texts(),
                ElementsAre("warning: get string from enum did not found the enum, impossible?"));
    EXPECT_EQ(collision_group_name(16), "platform");
}

TEST_F(ColliderTest, TheSweepAgesEntriesAndEndsThoseNotRenewed)
{
    Object* holder = add_box("holder", glm::vec3(0.0f), glm::vec3(1.0f), true);
    Object* other = add_box("other", glm::vec3(5.0f), glm::vec3(1.0f), false);
    // All five shapes must exist before their addresses become map keys, because a later resize
    // could move them.
    collider_of(other).m_colliders.resize(5, collider_of(other).m_colliders[0]);
    Collider& collider = collider_of(holder);
    std::vector<Collider_Mesh>& shapes = collider_of(other).m_colliders;
    // One entry for each state from 0 to 4. The sweep turns 0 into new_last_step and 2 into
    // kept_last_step, ends 1 and 3, which nothing renewed, and drops 4, which had already ended.
    for (int state = 0; state < 5; ++state)
        collider.m_contacts[&shapes[state]] = {state, Contact{}};
    CollisionLog& log = log_of(holder);
    m_scene->m_object_manager->flush_events();

    collider.sweep_contacts();
    // Checked ahead of the lookups, as operator[] would add a missing entry.
    EXPECT_EQ(collider.m_contacts.size(), 4u) << "the entry that ended last step is gone";
    EXPECT_EQ(collider.m_contacts[&shapes[0]].m_state, new_last_step);
    EXPECT_EQ(collider.m_contacts[&shapes[1]].m_state, ended_last_step);
    EXPECT_EQ(collider.m_contacts[&shapes[2]].m_state, kept_last_step);
    EXPECT_EQ(collider.m_contacts[&shapes[3]].m_state, ended_last_step);
    EXPECT_THAT(log.kinds(), ElementsAre("Ended", "Ended"));
    EXPECT_EQ(log.m_records[0].m_other, "other");

    // An inactive owner ages its entries all the same but hears nothing.
    static_cast<Object::StateFlagWord&>(*holder).set_flags_silently(state_inactive);
    log.clear();
    // The first sweep drops the two ended entries and ends the other two; the second drops those,
    // so the map is empty.
    collider.sweep_contacts();
    collider.sweep_contacts();
    EXPECT_TRUE(log.m_records.empty());
    EXPECT_TRUE(collider.m_contacts.empty());
}

TEST_F(ColliderTest, LeavingOrChangingShapesTakesTheShapesOutOfTheOtherMaps)
{
    m_physics.m_collision_table.m_table[0][0] = 2; // overlaps stay
    Object* floor = add_floor();
    Object* body = add_box("body", glm::vec3(0.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    CollisionLog& floor_log = log_of(floor);
    step();
    ASSERT_EQ(collider_of(floor).m_contacts.size(), 1u);

    // New shapes: both sides forget the pair silently, and it starts again at the next step.
    collider_of(body).add_collider(Collider_Mesh::aabb);
    EXPECT_TRUE(collider_of(floor).m_contacts.empty());
    EXPECT_TRUE(collider_of(body).m_contacts.empty());
    step();
    // Two starts with no Ended between them: the pair was forgotten without an event.
    EXPECT_THAT(floor_log.kinds(), ElementsAre("Started", "Started"));

    // Removing a shape out of range changes nothing and reports the broken invariant.
    collider_of(body).remove_collider(7);
    EXPECT_EQ(collider_of(body).m_colliders.size(), 2u);
    ASSERT_EQ(m_reports.count(), 1u);
    EXPECT_THAT(m_reports.texts()[0], HasSubstr("index < m_colliders.size()"));
    // The body's first shape decided the pair for both: the floor keeps one entry.
    EXPECT_EQ(collider_of(floor).m_contacts.size(), 1u);

    // Leaving the scene: the floor forgets the body's shapes; the body keeps its own map.
    Collider* leaving = &collider_of(body);
    body->remove_component<Collider>();
    EXPECT_TRUE(collider_of(floor).m_contacts.empty());
    EXPECT_TRUE(std::find(m_scene->m_dynamic_colliders.begin(), m_scene->m_dynamic_colliders.end(),
                          leaving) == m_scene->m_dynamic_colliders.end());
    floor_log.clear();
    // An entry left in the floor's map would turn into an Ended within these steps.
    step(2);
    EXPECT_TRUE(floor_log.m_records.empty()) << "no Ended for a collider that left";
}

TEST_F(ColliderTest, ClearingTheShapesDropsTheirContactsOnBothSides)
{
    m_physics.m_collision_table.m_table[0][0] = 2; // overlaps stay
    Object* floor = add_floor();
    Object* body = add_box("body", glm::vec3(0.0f, 0.375f, 0.0f), glm::vec3(1.0f), true);
    CollisionLog& body_log = log_of(body);
    step();
    ASSERT_EQ(collider_of(body).m_contacts.size(), 1u);

    // The body's map is keyed by the floor's shapes: they go, and so do the entries.
    collider_of(floor).m_bounds_state = Collider::bounds_current;
    collider_of(floor).clear_colliders();
    EXPECT_TRUE(collider_of(floor).m_colliders.empty());
    EXPECT_EQ(collider_of(floor).m_bounds_state, Collider::bounds_reshaped);
    // Keys pointing at cleared shapes would dangle, so the entries go from the body's map as well.
    EXPECT_TRUE(collider_of(body).m_contacts.empty());
    EXPECT_TRUE(collider_of(floor).m_contacts.empty());
    body_log.clear();
    step(2);
    EXPECT_TRUE(body_log.m_records.empty()) << "no Ended for shapes that are gone";
}

TEST_F(ColliderTest, AColliderLeavesEveryListEvenWhenItsBodysFlagChangedBehindItsBack)
{
    struct Case
    {
        const char* name;
        bool dynamic;     // the body's flag when the collider joined its list
        bool set_dynamic; // after the flip, set_dynamic(true) before the collider is removed
    };
    const Case cases[] = {
        {"dynamic flipped to static", true, false},
        {"static flipped to dynamic", false, false},
        {"flipped, then set_dynamic", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_scene->clear();
        Object* body = add_box("body", glm::vec3(0.0f), glm::vec3(1.0f), c.dynamic);
        Collider* collider = &collider_of(body);
        // Only the flag changes: the collider is still in the list it joined, while the flag now
        // names the other one.
        body_of(body).m_dynamic = !c.dynamic; // not through set_dynamic
        // Counts over both lists, so 1 means exactly one membership and 0 none at all.
        const auto listed = [&]
        {
            return std::count(m_scene->m_dynamic_colliders.begin(), m_scene->m_dynamic_colliders.end(),
                              collider) +
                   std::count(m_scene->m_static_colliders.begin(), m_scene->m_static_colliders.end(),
                              collider);
        };
        if (c.set_dynamic)
        {
            // The flag is already true here, yet the collider sits in the static list. set_dynamic
            // has to move it all the same and cannot stop at an unchanged flag.
            body_of(body).set_dynamic(true);
            EXPECT_EQ(listed(), 1) << "in one list, not in both";
            EXPECT_EQ(m_scene->m_dynamic_colliders.back(), collider);
        }
        body->remove_component<Collider>();
        EXPECT_EQ(listed(), 0) << "a removed collider stays in no list";
        // A pointer left behind in either list would be followed here, after its collider is gone.
        step(); // the step walks both lists
    }
}

TEST_F(ColliderTest, ShapesAreDrawnAsRedBoxesAndSpheresAndPlanesNotAtAll)
{
    Object* turned = add_box("turned", glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, 3.0f), true);
    turned->m_rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    turned->invalidate_transform();
    Object* plane = add_body("plane", Collider_Mesh::plane, glm::vec3(0.0f), glm::vec3(1.0f), false);
    DebugShapes shapes;
    collider_of(turned).m_colliders[0].draw_debug(shapes);
    collider_of(plane).m_colliders[0].draw_debug(shapes);
    ASSERT_EQ(shapes.m_boxes.size(), 1u);
    EXPECT_TRUE(shapes.m_spheres.empty());
    // add_box made a plain box and no step ran, so draw_debug itself switched the type for the
    // turned object.
    EXPECT_EQ(collider_of(turned).m_colliders[0].m_type, Collider_Mesh::rotated_box);
    EXPECT_EQ(shapes.m_boxes[0].m_position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(shapes.m_boxes[0].m_scale, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(shapes.m_boxes[0].m_rotation.z, 30.0f, 1e-3f) << "Euler angles in degrees";
    EXPECT_EQ(shapes.m_boxes[0].m_color, debug_red);
}
