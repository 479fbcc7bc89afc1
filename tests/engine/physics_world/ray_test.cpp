// Ray casts: the per-shape tests, and the casts over a scene with their filters, order and
// debug drawing.
#include "physics_world.h"

#include "engine/core/engine.h"
#include "engine/physics/debug_shapes.h"
#include "engine/physics/ray.h"

#include <gmock/gmock.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace
{
using RayCast = PhysicsWorld;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    // The tolerance is inclusive, and a NaN in either vector fails the comparison and so the
    // check.
    if (glm::length(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// The direction may have any length except zero, which would normalise to NaN. After normalising,
// length and the reported distances are both in world units.
Ray ray_along(const glm::vec3& origin, const glm::vec3& direction, float length = 100.0f)
{
    Ray ray;
    ray.m_origin = origin;
    ray.m_direction = glm::normalize(direction);
    ray.m_length = length;
    return ray;
}
} // namespace

// Calls ray_test_shape() directly on single shapes, with no scene cast and no step before it, so
// each row of the table checks the geometry alone.
TEST_F(RayCast, ShapeTestsFindTheFirstSurfaceAlongTheRay)
{
    Object* ball = add_body("ball", Collider_Mesh::sphere, glm::vec3(0.0f), glm::vec3(2.0f), false);
    Object* crate = add_box("crate", glm::vec3(0.0f), glm::vec3(2.0f), false);
    crate->m_rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The rotation is set after add_body() has already invalidated the transform for the position,
    // so it has to be invalidated again.
    crate->invalidate_transform();
    Object* ground =
        add_body("ground", Collider_Mesh::plane, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(1.0f), false);
    // These references, and the pointers to them in the table, point into each collider's vector,
    // so no shape may be added or removed while they are in use.
    const Collider_Mesh& sphere = collider_of(ball).m_colliders[0];
    const Collider_Mesh& box = collider_of(crate).m_colliders[0];
    const Collider_Mesh& plane = collider_of(ground).m_colliders[0];
    // Half sides of 1 turned by 45 degrees put the corner at x = -1.414. The face the ray meets
    // satisfies z - x = 1.414, so at z = 0.25 the hit is at x = -1.164, which is 8.836 from the
    // start at x = -10.
    const float half_diagonal = std::sqrt(2.0f);

    struct Case
    {
        const char* name;
        const Collider_Mesh* shape;
        Ray ray;
        bool hit;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
        float distance = 0.0f;
        Object* object = nullptr;
    };
    // A ray starting inside a shape hits the surface where it leaves, with the normal still
    // pointing outwards. A surface exactly at the ray's length is a miss: the sphere is 4 away and
    // a length of 4 does not reach it. The plane gives the same upward normal from both sides, and
    // its hits carry no object.
    const Case cases[] = {
        {"sphere ahead", &sphere, ray_along(glm::vec3(-5.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)), true,
         glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f), 4.0f, ball},
        {"sphere from its centre", &sphere, ray_along(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f)), true,
         glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 1.0f, ball},
        {"sphere from inside", &sphere, ray_along(glm::vec3(-0.5f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
         true, glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 1.5f, ball},
        {"sphere just as long", &sphere,
         ray_along(glm::vec3(-5.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 4.0f), false},
        {"sphere behind", &sphere, ray_along(glm::vec3(-5.0f, 0.0f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f)),
         false},
        {"sphere beside", &sphere, ray_along(glm::vec3(-5.0f, 1.5f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
         false},
        // The turned box shows a corner towards -x: the point is on a turned face.
        {"turned box", &box, ray_along(glm::vec3(-10.0f, 0.0f, 0.25f), glm::vec3(1.0f, 0.0f, 0.0f)), true,
         glm::vec3(-half_diagonal + 0.25f, 0.0f, 0.25f), glm::normalize(glm::vec3(-1.0f, 0.0f, 1.0f)),
         10.0f - half_diagonal + 0.25f, crate},
        {"box from inside", &box, ray_along(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f)), true,
         glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 1.0f, crate},
        {"box missed", &box, ray_along(glm::vec3(-10.0f, 3.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)), false},
        {"plane from above", &plane, ray_along(glm::vec3(0.0f, 4.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)),
         true, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 5.0f, nullptr},
        {"plane from below", &plane, ray_along(glm::vec3(3.0f, -4.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
         true, glm::vec3(3.0f, -1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 3.0f, nullptr},
        {"plane going away", &plane, ray_along(glm::vec3(0.0f, 4.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RayHit hit = ray_test_shape(c.ray, *c.shape);
        // Fatal, because the remaining checks of a row depend on whether there was a hit.
        ASSERT_EQ(hit.m_hit, c.hit);
        // A miss must leave the result at its defaults, so callers can rely on a null object and
        // zero distance.
        if (!c.hit)
        {
            EXPECT_EQ(hit.m_object, nullptr);
            EXPECT_EQ(hit.m_point, glm::vec3(0.0f));
            EXPECT_EQ(hit.m_distance, 0.0f);
            continue;
        }
        EXPECT_TRUE(near(hit.m_point, c.point));
        EXPECT_TRUE(near(hit.m_normal, c.normal));
        EXPECT_NEAR(hit.m_distance, c.distance, 1e-5f);
        EXPECT_EQ(hit.m_object, c.object);
    }
}

// The boxes stand along the x axis at 3, 5, 6 and 8 but are created in another order, so the
// ghost, made after the far box, comes out between the two only if the hits are sorted by
// distance.
TEST_F(RayCast, CastsSortTheHitsAndApplyTheirFilters)
{
    Object* near_box = add_box("near", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), true);
    Object* far_box = add_box("far", glm::vec3(8.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    Object* ghost = add_box("ghost", glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    collider_of(ghost).m_colliders[0].m_ghost = true;
    Object* off = add_box("off", glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    collider_of(off).set_flags_silently(state_inactive);
    // make_ray() takes two end points, not a direction: from 0 to 20 along x gives a length of 20,
    // enough to pass every box.
    const Ray ray = make_ray(glm::vec3(0.0f), glm::vec3(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(ray.m_length, 20.0f);
    bool draw = false;

    // Reads the name through m_object, so it suits only hits that carry an object; a plane's hit
    // would be a null dereference here.
    const auto names = [](const std::vector<RayHit>& hits)
    {
        std::vector<std::string> found;
        for (const RayHit& hit : hits)
            found.push_back(hit.m_object->m_name);
        return found;
    };
    using testing::ElementsAre;
    // The last argument lets ghost shapes take part. The box with the inactive collider is left
    // out either way.
    EXPECT_THAT(names(m_physics.raycast_all(*m_scene, ray, draw, keep_every_object, keep_every_shape, false)),
                ElementsAre("near", "far"));
    EXPECT_THAT(names(m_physics.raycast_all(*m_scene, ray, draw, keep_every_object, keep_every_shape, true)),
                ElementsAre("near", "ghost", "far"));
    // With the near box filtered out and ghosts off, the next candidate is the far box at 8.
    const RayObjectFilter not_near = [&](const Object* object) { return object != near_box; };
    EXPECT_EQ(m_physics.raycast(*m_scene, ray, draw, not_near, keep_every_shape, false).m_object, far_box);
    const RayShapeFilter ghosts_only = [](const Collider_Mesh* shape) { return shape->m_ghost; };
    // The shape filter works together with the ghost flag, which has to be true here for the ghost
    // to reach the filter at all.
    EXPECT_EQ(m_physics.raycast(*m_scene, ray, draw, keep_every_object, ghosts_only, true).m_object, ghost);
    // The object's own inactive bit does not hide its shapes; the collider's does.
    static_cast<Object::StateFlagWord&>(*near_box).set_flags_silently(state_inactive);
    EXPECT_EQ(m_physics.raycast(*m_scene, ray, draw, keep_every_object, keep_every_shape, false).m_object,
              near_box);
    // This ray runs at height 5, while the boxes reach only to 0.5.
    const RayHit miss =
        m_physics.raycast(*m_scene, make_ray(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(20.0f, 5.0f, 0.0f)), draw,
                          keep_every_object, keep_every_shape, true);
    EXPECT_FALSE(miss.m_hit);
    EXPECT_EQ(miss.m_object, nullptr);

    // The casts without a scene run over the engine's current one.
    Scene* const saved = engine_state().m_current_scene;
    // The current scene is global, so it must be restored below. Checks in between have to stay
    // non-fatal: a failing ASSERT would return early and leave the engine pointing at a scene the
    // fixture destroys.
    engine_state().m_current_scene = m_scene.get();
    EXPECT_EQ(m_physics.raycast(ray, draw).m_object, near_box);
    // Near, ghost and far make three; the near box still counts although its object is now
    // inactive.
    EXPECT_EQ(m_physics.raycast_all(ray, draw, keep_every_object, keep_every_shape, true).size(), 3u);
    engine_state().m_current_scene = nullptr;
    // Without a current scene the cast reports a miss.
    EXPECT_FALSE(m_physics.raycast(ray, draw).m_hit);
    engine_state().m_current_scene = saved;
}

TEST_F(RayCast, DrawnCastsRecordTheirLinesAndOrigin)
{
    add_box("box", glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    DebugShapes& shapes = physics_debug_shapes();
    // The debug shapes are shared by all callers of physics_debug_shapes(), so records left by
    // earlier code would spoil the counts below.
    shapes.clear();
    bool draw = true;
    const Ray ray = make_ray(glm::vec3(0.0f), glm::vec3(10.0f, 0.0f, 0.0f));
    m_physics.raycast(*m_scene, ray, draw, keep_every_object, keep_every_shape, false);
    // The box at 3 with size 1 has its near face at 2.5, where the green line ends. The blue line
    // goes half a unit along the normal (-1, 0, 0), from 2.5 to 2.0. The size check is fatal
    // because the elements are indexed next.
    ASSERT_EQ(shapes.m_lines.size(), 2u);
    EXPECT_EQ(shapes.m_lines[0].m_to, glm::vec3(2.5f, 0.0f, 0.0f));
    EXPECT_EQ(shapes.m_lines[0].m_color, debug_green);
    EXPECT_EQ(shapes.m_lines[1].m_to, glm::vec3(2.0f, 0.0f, 0.0f)) << "half a unit along the normal";
    EXPECT_EQ(shapes.m_lines[1].m_color, debug_blue);
    ASSERT_EQ(shapes.m_spheres.size(), 1u);
    EXPECT_EQ(shapes.m_spheres[0].m_radius, 0.05f);
    EXPECT_EQ(shapes.m_spheres[0].m_color, debug_yellow);

    shapes.clear();
    // A ray from height 5 up to 9 stays above the box, so the cast misses: one red line to the
    // ray's end and no normal line, but still one sphere.
    m_physics.raycast_all(*m_scene, make_ray(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, 9.0f, 0.0f)), draw,
                          keep_every_object, keep_every_shape, false);
    ASSERT_EQ(shapes.m_lines.size(), 1u);
    EXPECT_EQ(shapes.m_lines[0].m_to, glm::vec3(0.0f, 9.0f, 0.0f));
    EXPECT_EQ(shapes.m_lines[0].m_color, debug_red);
    EXPECT_EQ(shapes.m_spheres.size(), 1u);

    // Records made between two steps survive the next step, and go at the one after.
    m_physics.step(*m_scene);
    // The one line left is the red one of the missed cast.
    EXPECT_EQ(shapes.m_lines.size(), 1u);
    m_physics.step(*m_scene);
    EXPECT_TRUE(shapes.m_lines.empty());
}
