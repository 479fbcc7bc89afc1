// The Rigidbody component: its mass from density and world scale z, its own integration when
// its object has no Collider, and the collider list it chooses.
#include "engine/physics_world/physics_world.h"

#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using RigidbodyTest = PhysicsWorld;

// Makes an object with a Rigidbody and no Collider. The scale is written straight into the field,
// so the transform is marked as changed by hand, and this comes before the component is added
// because the body's mass depends on the world scale.
Object* bare_body(Scene& scene, const glm::vec3& scale = glm::vec3(1.0f))
{
    Object* object = scene.m_object_manager->create_object();
    object->m_scale = scale;
    object->m_transform_changed = true;
    object->invalidate_transform();
    object->add_component<Rigidbody>();
    return object;
}
} // namespace

TEST_F(RigidbodyTest, MassFollowsDensityAndTheWorldScaleAlongZOnly)
{
    struct Case
    {
        const char* name;
        glm::vec3 scale;
        glm::vec3 parent_scale;
        float density;
        bool dynamic;
        float mass;
        float inv_mass;
    };
    // The expected mass is the density times the world z scale, and the inverse mass is its
    // reciprocal. For "parent z" that is 0.5 * (1 * 4) = 2 and 1 / 2 = 0.5. A static body keeps
    // its mass, here 2, but has an inverse mass of 0.
    const Case cases[] = {
        {"unit", glm::vec3(1.0f), glm::vec3(1.0f), 1.0f, true, 1.0f, 1.0f},
        {"z doubled", glm::vec3(1.0f, 1.0f, 2.0f), glm::vec3(1.0f), 1.0f, true, 2.0f, 0.5f},
        {"x and y only", glm::vec3(3.0f, 5.0f, 1.0f), glm::vec3(1.0f), 1.0f, true, 1.0f, 1.0f},
        {"parent z", glm::vec3(1.0f), glm::vec3(1.0f, 1.0f, 4.0f), 0.5f, true, 2.0f, 0.5f},
        {"static", glm::vec3(1.0f, 1.0f, 2.0f), glm::vec3(1.0f), 1.0f, false, 2.0f, 0.0f},
        // A body of no mass cannot take an infinite inverse mass: it counts as immovable.
        {"flat", glm::vec3(1.0f, 1.0f, 0.0f), glm::vec3(1.0f), 1.0f, true, 0.0f, 0.0f},
        {"no density", glm::vec3(1.0f), glm::vec3(1.0f), 0.0f, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object* parent = m_scene->m_object_manager->create_object();
        parent->m_scale = c.parent_scale;
        Object* child = bare_body(*m_scene, c.scale);
        parent->attach_child(child);
        child->m_scale = c.scale; // attaching kept the world scale; the local one is the case's
        Rigidbody& body = body_of(child);
        // The density is a plain field write, so the masses are read after set_dynamic, which has
        // to bring both of them up to date.
        body.m_density = c.density;
        body.set_dynamic(c.dynamic);
        EXPECT_FLOAT_EQ(body.m_mass, c.mass);
        EXPECT_FLOAT_EQ(body.m_inv_mass, c.inv_mass);
        EXPECT_TRUE(std::isfinite(body.m_inv_mass));
    }
}

TEST_F(RigidbodyTest, SetMassChoosesTheDensityAndRefusesAFlatBody)
{
    Rigidbody& body = body_of(bare_body(*m_scene, glm::vec3(1.0f, 1.0f, 4.0f)));
    // The density is solved from the wanted mass: 2 / 4 along z gives 0.5.
    body.set_mass(2.0f);
    EXPECT_FLOAT_EQ(body.m_density, 0.5f);
    EXPECT_FLOAT_EQ(body.m_mass, 2.0f);
    EXPECT_FLOAT_EQ(body.m_inv_mass, 0.5f);

    Rigidbody& flat = body_of(bare_body(*m_scene, glm::vec3(1.0f, 1.0f, 0.0f)));
    // With a z scale of 0 no density can give a mass of 3, so the density stays at 1, the body
    // stays immovable and one warning is reported.
    flat.set_mass(3.0f);
    EXPECT_EQ(flat.m_density, 1.0f);
    EXPECT_EQ(flat.m_inv_mass, 0.0f);
    ASSERT_EQ(m_reports.count(), 1u);
    // Searching backwards from position 0 can match at the front alone, which makes this a
    // starts-with test.
    EXPECT_EQ(m_reports.texts()[0].rfind("warning: ", 0), 0u);
}

TEST_F(RigidbodyTest, ABodyWithoutColliderMovesItselfWithoutGravity)
{
    m_physics.m_gravity = glm::vec3(0.0f, -10.0f, 0.0f);
    Object* object = bare_body(*m_scene);
    Rigidbody& body = body_of(object);
    body.m_velocity = glm::vec3(6.0f, 0.0f, 0.0f);
    body.m_forces = glm::vec3(0.0f, 0.0f, 60.0f);

    m_scene->m_object_manager->flush_events();
    m_scene->m_dispatcher->flush();
    m_scene->m_object_manager->update(); // LogicUpdate in play mode
    step();                              // the physics step leaves it alone
    // v = (6, 0, 0) + F * dt = (6, 0, 1); x += v * dt; then v *= drag.
    EXPECT_FLOAT_EQ(object->m_position.x, 0.1f);
    EXPECT_FLOAT_EQ(object->m_position.y, 0.0f) << "no gravity";
    EXPECT_FLOAT_EQ(object->m_position.z, 1.0f / 60.0f);
    // Drag comes after the move: x advanced by the full 6 / 60 = 0.1, while the velocity left for
    // the next update is 5.88.
    EXPECT_FLOAT_EQ(body.m_velocity.x, 6.0f * 0.98f);
    EXPECT_EQ(body.m_forces, glm::vec3(0.0f));

    // A static body ignores forces but keeps moving by its velocity, which still decays.
    body.set_dynamic(false);
    body.m_forces = glm::vec3(100.0f);
    const glm::vec3 before = object->m_position;
    m_scene->m_object_manager->update();
    // This update moves by the damped velocity, 5.88 / 60 = 0.098. The body has no y velocity, so
    // an applied force of 100 would show up in the y check below.
    EXPECT_FLOAT_EQ(object->m_position.x, before.x + 6.0f * 0.98f / 60.0f);
    EXPECT_FLOAT_EQ(object->m_position.y, before.y);
    EXPECT_FLOAT_EQ(body.m_velocity.x, 6.0f * 0.98f * 0.98f);
}

TEST_F(RigidbodyTest, BodiesWithCollidersAreIntegratedByTheStepOnlyWhenInTheDynamicList)
{
    m_physics.m_gravity = glm::vec3(0.0f, -6.0f, 0.0f);
    Object* moving = add_box("moving", glm::vec3(0.0f), glm::vec3(1.0f), true);
    Object* still = add_box("still", glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    // Static bodies with a collider are not integrated at all. The velocity is there so that a
    // move would be noticed.
    body_of(still).m_velocity = glm::vec3(1.0f);
    m_scene->m_object_manager->flush_events();
    m_scene->m_dispatcher->flush();
    m_scene->m_object_manager->update();
    EXPECT_EQ(moving->m_position, glm::vec3(0.0f)) << "its own handler leaves it to the step";
    step();
    // Gravity gives a velocity of -6 / 60 = -0.1, and the same step moves the body by -0.1 / 60.
    // The velocity is damped to -0.098 afterwards.
    EXPECT_FLOAT_EQ(moving->m_position.y, -6.0f / 60.0f / 60.0f);
    EXPECT_FLOAT_EQ(body_of(moving).m_velocity.y, -0.1f * 0.98f);
    EXPECT_EQ(still->m_position, glm::vec3(5.0f, 0.0f, 0.0f));
}

TEST_F(RigidbodyTest, SetDynamicMovesTheColliderToTheEndOfItsListEvenWithoutAChange)
{
    Object* a = add_box("a", glm::vec3(0.0f), glm::vec3(1.0f), true);
    Object* b = add_box("b", glm::vec3(3.0f), glm::vec3(1.0f), true);
    Object* c = add_box("c", glm::vec3(6.0f), glm::vec3(1.0f), true);
    body_of(a).m_density = 3.0f;
    body_of(a).set_dynamic(true);
    // Leaving a list puts its last entry into the gap. From a, b, c, taking out a gives c, b, and
    // adding it again gives c, b, a. Code that walks these lists cannot count on the order of
    // creation.
    EXPECT_EQ(m_scene->m_dynamic_colliders,
              (std::vector<Collider*>{&collider_of(c), &collider_of(b), &collider_of(a)}));
    EXPECT_FLOAT_EQ(body_of(a).m_mass, 3.0f);
    body_of(b).set_dynamic(false);
    // Taking b out of c, b, a moves a into its place, and b goes to the static list.
    EXPECT_EQ(m_scene->m_dynamic_colliders, (std::vector<Collider*>{&collider_of(c), &collider_of(a)}));
    EXPECT_EQ(m_scene->m_static_colliders, std::vector<Collider*>{&collider_of(b)});
    EXPECT_EQ(body_of(b).m_inv_mass, 0.0f) << "static at once";
}
