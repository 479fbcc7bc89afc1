// The contact tests of the narrow phase, its dispatch on the two shapes' types, and contact
// resolution. Expected values come from the geometry of each case.
#include "engine/physics/narrow_phase.h"

#include "engine/components/rigidbody.h"
#include "engine/physics/collider_mesh.h"

#include "support/report_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

using testing::HasSubstr;

namespace
{
// glm's quaternion constructor takes w first, so this is no rotation.
const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    // The tolerance bounds the length of the difference, not each component. A NaN in either
    // vector makes the comparison false and so counts as a failure.
    if (glm::length(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// A shape without a collider: its world geometry is its own offset, scale and rotation.
Collider_Mesh shape(int type, const glm::vec3& centre, const glm::vec3& size = glm::vec3(1.0f))
{
    Collider_Mesh made;
    made.m_type = type;
    made.m_offset = centre;
    made.m_scale = size;
    // The bounds are filled in by hand to agree with the offset and size. A case that needs them
    // to differ overwrites them afterwards, as the box on the plane does in the dispatch test.
    made.m_bounds_center = centre;
    made.m_bounds_size = size;
    return made;
}
} // namespace

TEST(NarrowPhase, SpheresTouchOnlyWhenStrictlyCloserThanTheirRadii)
{
    // The distance of 2 equals the sum of the radii, and that is not yet a contact. At 1.99 the
    // penetration is 2 - 1.99 = 0.01.
    const Contact apart = sphere_sphere(glm::vec3(0.0f), glm::vec3(2.0f, 0.0f, 0.0f), 1.0f, 1.0f);
    EXPECT_FALSE(apart.m_hit);
    const Contact touching = sphere_sphere(glm::vec3(0.0f), glm::vec3(1.99f, 0.0f, 0.0f), 1.0f, 1.0f);
    ASSERT_TRUE(touching.m_hit);
    EXPECT_NEAR(touching.m_penetration, 0.01f, 1e-6f);
    EXPECT_TRUE(near(touching.m_normal, glm::vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(near(touching.m_point, glm::vec3(1.0f, 0.0f, 0.0f))) << "on the first sphere's surface";
    // Concentric spheres touch with no direction to push along.
    const Contact same = sphere_sphere(glm::vec3(1.0f), glm::vec3(1.0f), 1.0f, 0.5f);
    // The centres give no direction, and normalising a zero vector would produce NaN. The hit is
    // still reported, so code that uses the normal has to cope with a zero one.
    EXPECT_TRUE(same.m_hit);
    EXPECT_EQ(same.m_normal, glm::vec3(0.0f));
}

TEST(NarrowPhase, BoxesPushAlongTheAxisOfLeastPenetrationWithTiesToZThenY)
{
    struct Case
    {
        const char* name;
        glm::vec3 second;
        glm::vec3 normal;
        float penetration;
    };
    // For unit boxes the overlap on an axis is 1 minus the distance of the centres along it.
    // "above" has 0.5, 0.125 and 1 on x, y and z, so y wins. "x and y equal" has 0.25 twice and
    // goes to y, and "all equal" goes to z. With the same centre there is no side to prefer, and
    // the normal is +z.
    const Case cases[] = {
        {"above", glm::vec3(0.5f, 0.875f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 0.125f},
        {"below", glm::vec3(0.5f, -0.875f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 0.125f},
        {"x and y equal", glm::vec3(0.75f, -0.75f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 0.25f},
        {"all equal", glm::vec3(0.5f, 0.5f, 0.5f), glm::vec3(0.0f, 0.0f, 1.0f), 0.5f},
        {"same centre", glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 1.0f},
        {"x least", glm::vec3(-0.75f, 0.25f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f), 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Contact contact = aabb_aabb(glm::vec3(0.0f), c.second, glm::vec3(1.0f), glm::vec3(1.0f));
        ASSERT_TRUE(contact.m_hit);
        // Exact comparison works here because the inputs are binary fractions such as 0.875, which
        // floats hold without rounding.
        EXPECT_EQ(contact.m_normal, c.normal);
        EXPECT_FLOAT_EQ(contact.m_penetration, c.penetration);
        EXPECT_EQ(contact.m_point, c.normal * 0.5f) << "the first box's face towards the second";
    }
    EXPECT_FALSE(
        aabb_aabb(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f), glm::vec3(1.0f)).m_hit)
        << "boxes that only touch do not overlap";
}

TEST(NarrowPhase, SpheresLeaveBoxesThroughTheNearestSurface)
{
    // Outside: from the nearest point of the box towards the centre.
    const Contact outside = sphere_aabb(glm::vec3(0.0f, 0.9f, 0.0f), 0.5f, glm::vec3(0.0f), glm::vec3(1.0f));
    // The nearest point of the box is at y = 0.5, which is 0.4 from the centre, so a radius of 0.5
    // reaches 0.1 into the box.
    ASSERT_TRUE(outside.m_hit);
    EXPECT_TRUE(near(outside.m_point, glm::vec3(0.0f, 0.5f, 0.0f)));
    EXPECT_TRUE(near(outside.m_normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_NEAR(outside.m_penetration, 0.1f, 1e-6f);
    // At y = 1 the distance to the box equals the radius, and touching is again no contact.
    EXPECT_FALSE(sphere_aabb(glm::vec3(0.0f, 1.0f, 0.0f), 0.5f, glm::vec3(0.0f), glm::vec3(1.0f)).m_hit);

    // Inside: the nearest face, +x first at equal distances.
    const Contact centred = sphere_aabb(glm::vec3(0.0f), 0.25f, glm::vec3(0.0f), glm::vec3(1.0f));
    // From inside, the sphere has to travel to the face and then clear it by its radius: 0.5 +
    // 0.25 = 0.75. The nearest point of the box would be the centre itself here and would give no
    // direction, hence the separate rule.
    ASSERT_TRUE(centred.m_hit);
    EXPECT_EQ(centred.m_point, glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(centred.m_normal, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(centred.m_penetration, 0.75f);
    // The -y face is 0.25 away and the others are 0.5 or more, so the push is downwards by 0.25 +
    // 0.25 = 0.5.
    const Contact low = sphere_aabb(glm::vec3(0.0f, -0.25f, 0.0f), 0.25f, glm::vec3(0.0f), glm::vec3(1.0f));
    EXPECT_EQ(low.m_normal, glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_FLOAT_EQ(low.m_penetration, 0.5f);

    // Rotated: the same contact turned with the box.
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const Contact turned =
        sphere_obb(glm::vec3(0.9f, 0.0f, 0.0f), 0.5f, glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 1.0f), quarter);
    // In the box's own frame the sphere lies along -y, so a contact left in that frame would have
    // the normal (0, -1, 0). Expecting +x checks that normal and point are turned back into world
    // space.
    ASSERT_TRUE(turned.m_hit);
    EXPECT_TRUE(near(turned.m_normal, glm::vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(near(turned.m_point, glm::vec3(0.5f, 0.0f, 0.0f)));
}

TEST(NarrowPhase, RotatedBoxesUseEveryNonParallelAxis)
{
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // A unit box turned 45 degrees reaches 0.707 along x: overlapping by 0.007 at 1.2, apart at 1.3.
    const Contact close = obb_obb(glm::vec3(0.0f), glm::vec3(1.2f, 0.0f, 0.0f), glm::vec3(1.0f),
                                  glm::vec3(1.0f), identity, turned);
    // The half extents along x are 0.5 and 0.7071, so at a distance of 1.2 the overlap is 0.0071.
    // At 1.3 the distance exceeds their sum of 1.2071 and the boxes are apart.
    ASSERT_TRUE(close.m_hit);
    EXPECT_TRUE(near(close.m_normal, glm::vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(close.m_penetration, 0.5f + std::sqrt(0.5f) - 1.2f, 1e-5f);
    // The turned box points a vertical edge at the first box, and both ends of that edge are
    // equally deep. The expected contact is the upper end, at y = 0.5.
    EXPECT_TRUE(near(close.m_point, glm::vec3(1.2f - std::sqrt(0.5f), 0.5f, 0.0f)))
        << "the second box's corner";
    EXPECT_FALSE(obb_obb(glm::vec3(0.0f), glm::vec3(1.3f, 0.0f, 0.0f), glm::vec3(1.0f), glm::vec3(1.0f),
                         identity, turned)
                     .m_hit);

    // Edge against edge: two unit boxes turned 45 degrees about x and about z, one above the
    // other, reach 1.414 along y (the cross product of their x and z edges) but 1.915 along
    // every face axis: at 1.45 only the cross product separates them.
    const glm::quat about_x = glm::angleAxis(glm::radians(45.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat about_z = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::vec3 offset(0.0f, 1.45f, 0.0f);
    // Testing the face axes alone would report a hit here. The distance of 1.45 is below their
    // 1.915 but above the 1.414 of the edge axis.
    EXPECT_FALSE(obb_obb(glm::vec3(0.0f), offset, glm::vec3(1.0f), glm::vec3(1.0f), about_x, about_z).m_hit);
    const Contact edges = obb_obb(glm::vec3(0.0f), glm::vec3(0.0f, 1.3f, 0.0f), glm::vec3(1.0f),
                                  glm::vec3(1.0f), about_x, about_z);
    // At 1.3 the edge axis overlaps by 1.414 - 1.3 = 0.114, less than the face axes do, so it
    // supplies the normal. A cross product can point either way, and the normal still has to run
    // from the first box to the second.
    ASSERT_TRUE(edges.m_hit);
    EXPECT_TRUE(near(edges.m_normal, glm::vec3(0.0f, 1.0f, 0.0f)));

    // With the same rotation the test agrees with the axis-aligned one.
    const Contact aligned = obb_obb(glm::vec3(0.0f), glm::vec3(0.5f, 0.875f, 0.0f), glm::vec3(1.0f),
                                    glm::vec3(1.0f), identity, identity);
    // Matching edges are parallel now, and their cross products are zero vectors that give no
    // direction. Such axes must not count as the least overlap. The result is the one from the
    // "above" row of the axis-aligned test, 0.125 along +y.
    ASSERT_TRUE(aligned.m_hit);
    EXPECT_TRUE(near(aligned.m_normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_NEAR(aligned.m_penetration, 0.125f, 1e-6f);

    // Boxes of no size have no axis to measure along and do not touch.
    EXPECT_FALSE(
        obb_obb(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), identity, identity)
            .m_hit);
}

TEST(NarrowPhase, DispatchOrdersTheTestsAndPointsFromTheFirstShapeToTheSecond)
{
    struct Case
    {
        const char* name;
        Collider_Mesh a;
        Collider_Mesh b;
        glm::vec3 normal;
        float penetration;
    };
    Collider_Mesh plane = shape(Collider_Mesh::plane, glm::vec3(0.0f));
    // The box has its offset at 0.4 and its bounds at 0.375. The bounds reach down to 0.375 - 0.5
    // = -0.125, which gives the 0.125 expected below, while the offset would give 0.1.
    Collider_Mesh box_on_plane = shape(Collider_Mesh::aabb, glm::vec3(0.0f, 0.4f, 0.0f));
    box_on_plane.m_bounds_center = glm::vec3(0.0f, 0.375f, 0.0f); // the bounds decide, not the centre
    // Most pairs appear in both orders: the penetration stays the same and the normal flips,
    // because it runs from the first argument to the second whichever shape that is. A size of 1
    // means a radius of 0.5, so the sphere at 0.875 overlaps the box by 0.5 + 0.5 - 0.875 = 0.125,
    // and the one at 0.25 reaches 0.25 below the plane.
    const Case cases[] = {
        {"sphere, box", shape(Collider_Mesh::sphere, glm::vec3(0.0f, 0.875f, 0.0f)),
         shape(Collider_Mesh::aabb, glm::vec3(0.0f)), glm::vec3(0.0f, -1.0f, 0.0f), 0.125f},
        {"box, sphere", shape(Collider_Mesh::aabb, glm::vec3(0.0f)),
         shape(Collider_Mesh::sphere, glm::vec3(0.0f, 0.875f, 0.0f)), glm::vec3(0.0f, 1.0f, 0.0f), 0.125f},
        {"sphere, plane", shape(Collider_Mesh::sphere, glm::vec3(0.0f, 0.25f, 0.0f)), plane,
         glm::vec3(0.0f, -1.0f, 0.0f), 0.25f},
        {"plane, sphere", plane, shape(Collider_Mesh::sphere, glm::vec3(0.0f, 0.25f, 0.0f)),
         glm::vec3(0.0f, 1.0f, 0.0f), 0.25f},
        {"box, plane", box_on_plane, plane, glm::vec3(0.0f, -1.0f, 0.0f), 0.125f},
        {"plane, box", plane, box_on_plane, glm::vec3(0.0f, 1.0f, 0.0f), 0.125f},
        {"box, box", shape(Collider_Mesh::aabb, glm::vec3(0.0f)),
         shape(Collider_Mesh::aabb, glm::vec3(0.0f, 0.875f, 0.0f)), glm::vec3(0.0f, 1.0f, 0.0f), 0.125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Collider_Mesh a = c.a;
        Collider_Mesh b = c.b;
        const Contact contact = narrow_phase(a, b);
        ASSERT_TRUE(contact.m_hit);
        EXPECT_TRUE(near(contact.m_normal, c.normal));
        EXPECT_NEAR(contact.m_penetration, c.penetration, 1e-6f);
    }

    // Two planes cannot meet: an internal error, and no contact.
    ReportCapture reports;
    Collider_Mesh other_plane = plane;
    EXPECT_FALSE(narrow_phase(plane, other_plane).m_hit);
    // A fatal assertion, because the lines after it read the first report and there has to be one.
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_THAT(reports.texts()[0], HasSubstr("false"));
    EXPECT_THAT(reports.texts()[0], HasSubstr("engine\\core\\source\\physics"));
}

namespace
{
// What a contact-resolution case gives a body.
struct BodySetup
{
    bool m_dynamic = true;
    float m_inv_mass = 1.0f;
    glm::vec3 m_velocity{0.0f};
    // A factor for each axis on what a collision may change: 1 leaves the axis free and 0 locks
    // it.
    glm::vec3 m_freeze{1.0f};
    bool m_absolute = false;

    void apply(Rigidbody& body, Object& owner) const
    {
        body.m_dynamic = m_dynamic;
        body.m_inv_mass = m_inv_mass;
        body.m_velocity = m_velocity;
        body.m_freeze_collision = m_freeze;
        body.m_absolute_restitution = m_absolute;
        // The position correction is written to the owner, so a body without one cannot be
        // resolved. The pointer does not own the object, which has to outlive its use by the body.
        body.m_owner = &owner;
        owner.m_position = glm::vec3(0.0f);
    }
};
} // namespace

TEST(ContactResolution, ImpulsesAndCorrectionsFollowTheWeightsAndLocks)
{
    // One contact serves all the cases, so the differences in the results come from the bodies
    // alone. The falling body is pushed against the normal, upwards, and the floor along it.
    Contact onto_floor; // the body above, the floor below: normal from the body to the floor
    onto_floor.m_hit = true;
    onto_floor.m_normal = glm::vec3(0.0f, -1.0f, 0.0f);
    onto_floor.m_penetration = 0.25f;
    const glm::vec3 down5(0.0f, -5.0f, 0.0f);
    const glm::vec3 down2(0.0f, -2.0f, 0.0f);
    const BodySetup floor_static{false, 0.0f};

    struct Case
    {
        const char* name;
        BodySetup falling;
        BodySetup floor;
        bool resolved;
        glm::vec3 falling_velocity;
        glm::vec3 falling_moved;
        glm::vec3 floor_velocity;
        glm::vec3 floor_moved;
    };
    // The impulse is (1 + e) * closing speed / sum of the inverse masses. For "equal bodies" that
    // is 1.98 * 2 / 2 = 1.98, so the upper body goes from -2 to -0.02 and the lower one from 0 to
    // -1.98, and the 0.25 of penetration is split in halves. For "absolute onto dynamic" the
    // partner adds nothing to the sum: 1.98 * 2 / 1 = 3.96, and -2 becomes 1.96.
    const Case cases[] = {
        // e = 0.98 and l = 1: the normal speed reverses and shrinks to 4.9.
        {"onto a static floor",
         {true, 1.0f, down5},
         floor_static,
         true,
         glm::vec3(0.0f, 4.9f, 0.0f),
         glm::vec3(0.0f, 0.25f, 0.0f),
         glm::vec3(0.0f),
         glm::vec3(0.0f)},
        {"y locked",
         {true, 1.0f, glm::vec3(1.0f, -5.0f, 0.0f), glm::vec3(1.0f, 0.0f, 1.0f)},
         floor_static,
         true,
         glm::vec3(1.0f, -5.0f, 0.0f),
         glm::vec3(0.0f),
         glm::vec3(0.0f),
         glm::vec3(0.0f)},
        {"equal bodies",
         {true, 1.0f, down2},
         {true, 1.0f},
         true,
         glm::vec3(0.0f, -0.02f, 0.0f),
         glm::vec3(0.0f, 0.125f, 0.0f),
         glm::vec3(0.0f, -1.98f, 0.0f),
         glm::vec3(0.0f, -0.125f, 0.0f)},
        // The partner of an absolute body stays put and the absolute one takes everything.
        {"absolute onto dynamic",
         {true, 1.0f, down2, glm::vec3(1.0f), true},
         {true, 1.0f},
         true,
         glm::vec3(0.0f, 1.96f, 0.0f),
         glm::vec3(0.0f, 0.25f, 0.0f),
         glm::vec3(0.0f),
         glm::vec3(0.0f)},
        // Neither gives way: nothing to share, nothing resolved (no division by zero).
        {"both absolute",
         {true, 1.0f, down2, glm::vec3(1.0f), true},
         {true, 1.0f, glm::vec3(0.0f), glm::vec3(1.0f), true},
         false,
         down2,
         glm::vec3(0.0f),
         glm::vec3(0.0f),
         glm::vec3(0.0f)},
        {"both static",
         {false, 0.0f, down2},
         floor_static,
         false,
         down2,
         glm::vec3(0.0f),
         glm::vec3(0.0f),
         glm::vec3(0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The objects are declared before the bodies that point to them, so the bodies are
        // destroyed first.
        Object falling_object;
        Object floor_object;
        Rigidbody falling;
        Rigidbody floor;
        c.falling.apply(falling, falling_object);
        c.floor.apply(floor, floor_object);
        // The result tells whether the pair had any weight to share. The "y locked" case still
        // returns true although the lock leaves nothing changed, so true does not mean that
        // something moved.
        EXPECT_EQ(resolve_contact(falling, floor, onto_floor), c.resolved);
        EXPECT_TRUE(near(falling.m_velocity, c.falling_velocity));
        EXPECT_TRUE(near(falling_object.m_position, c.falling_moved));
        EXPECT_TRUE(near(floor.m_velocity, c.floor_velocity));
        EXPECT_TRUE(near(floor_object.m_position, c.floor_moved));
    }
}
