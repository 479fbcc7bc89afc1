/*
 * Tests two collider shapes for contact and pushes touching bodies apart. narrow_phase picks a
 * test by the two shape types and returns a Contact whose normal points from its first shape to
 * its second, flipping the result where the test ran with the shapes the other way round.
 * resolve_contact relies on that direction: it moves the first body against the normal and the
 * second along it, then changes their velocities. The tests only read positions, sizes and
 * rotations, while resolve_contact writes to the bodies, their objects and the state of the
 * bounds. Shapes that merely touch are not in contact.
 */
#include "engine/physics/narrow_phase.h"

#include "engine/base/internal_error.h"
#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr float largest_float = std::numeric_limits<float>::max();

glm::vec3 normalised_or_zero(const glm::vec3& v)
{
    // Dividing by a zero length would give a vector of NaNs, which would spread into positions and
    // velocities.
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
}

// The eight corners of the unit box, in the order the corner search breaks its ties by:
// (+,+,+), (+,-,+), (-,+,+), (-,-,+), then the same with z negative.
constexpr std::array<glm::vec4, 8> unit_corners = {
    glm::vec4(0.5f, 0.5f, 0.5f, 1.0f),   glm::vec4(0.5f, -0.5f, 0.5f, 1.0f),
    glm::vec4(-0.5f, 0.5f, 0.5f, 1.0f),  glm::vec4(-0.5f, -0.5f, 0.5f, 1.0f),
    glm::vec4(0.5f, 0.5f, -0.5f, 1.0f),  glm::vec4(0.5f, -0.5f, -0.5f, 1.0f),
    glm::vec4(-0.5f, 0.5f, -0.5f, 1.0f), glm::vec4(-0.5f, -0.5f, -0.5f, 1.0f)};
// The fourth component is 0, so a model matrix turns and scales these axes but does not move them.
constexpr std::array<glm::vec4, 3> unit_half_axes = {
    glm::vec4(0.5f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.5f, 0.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.5f, 0.0f)};

// A box of the separating-axis test: its world corners and half-size world axes.
struct WorldBox
{
    WorldBox(const glm::vec3& centre, const glm::vec3& size, const glm::quat& rotation)
    {
        // Read from right to left: the unit box is scaled, then turned, then moved. Scaling after
        // the turn would skew it.
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(rotation) *
                                glm::scale(glm::mat4(1.0f), size);
        for (std::size_t i = 0; i < unit_corners.size(); ++i)
            m_corners[i] = model * unit_corners[i];
        for (std::size_t i = 0; i < unit_half_axes.size(); ++i)
            m_axes[i] = model * unit_half_axes[i];
    }

    // The first corner whose projection on axis is nearest to the projection of point.
    glm::vec4 nearest_corner(const glm::vec4& axis, const glm::vec4& point) const
    {
        const glm::vec4 target = project_onto(point, axis);
        glm::vec4 best = m_corners[0];
        float best_distance = largest_float;
        for (const glm::vec4& corner : m_corners)
        {
            const float distance = glm::length(project_onto(corner, axis) - target);
            // Strictly less, so that the earlier corner in the table wins a tie. A box lying flat
            // has several corners equally near, and the result must not depend on more than their
            // order.
            if (distance < best_distance)
            {
                best_distance = distance;
                best = corner;
            }
        }
        return best;
    }

    std::array<glm::vec4, 8> m_corners;
    std::array<glm::vec4, 3> m_axes;
};

Contact flipped(Contact contact)
{
    contact.m_normal = -contact.m_normal;
    return contact;
}
} // namespace

// The part of v that lies along u. Dividing by dot(u, u) means u need not be of unit length, but
// it must not be zero.
glm::vec4 project_onto(const glm::vec4& v, const glm::vec4& u)
{
    return u * (glm::dot(v, u) / glm::dot(u, u));
}

Contact sphere_sphere(const glm::vec3& c1, const glm::vec3& c2, float r1, float r2)
{
    Contact contact;
    const float distance = glm::length(c2 - c1);
    // Written as a negated comparison so that a distance that is not a number also ends as no
    // contact.
    if (!(r1 + r2 > distance))
        return contact;
    contact.m_hit = true;
    contact.m_normal = normalised_or_zero(c2 - c1);
    // The point lies on the surface of the first sphere. With radii 1 and 1 and centres 1.5 apart
    // it is 1 from c1, and the penetration is 0.5.
    contact.m_point = c1 + r1 * contact.m_normal;
    contact.m_penetration = r1 + r2 - distance;
    return contact;
}

Contact aabb_aabb(const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& s1, const glm::vec3& s2)
{
    Contact contact;
    // Centres closer than half the summed sizes on all three axes mean overlap; a single axis
    // without it is enough to return no contact.
    const glm::vec3 reach = (s1 + s2) / 2.0f;
    for (int i = 0; i < 3; ++i)
        if (!(c1[i] > c2[i] - reach[i] && c1[i] < c2[i] + reach[i]))
            return contact;
    glm::vec3 penetration;
    for (int i = 0; i < 3; ++i)
    {
        penetration[i] = s2[i] / 2.0f + s1[i] / 2.0f - std::abs(c2[i] - c1[i]);
        // Rounding may leave a tiny negative depth although the test above passed; the largest
        // float keeps such an axis from being chosen as the least.
        if (penetration[i] < 0.0f)
            penetration[i] = largest_float;
    }
    // The axis of least penetration; ties go to z before y before x.
    int axis = 0;
    if (penetration.y <= penetration.x)
        axis = penetration.z <= penetration.y ? 2 : 1;
    else
        axis = penetration.x < penetration.z ? 0 : 2;
    contact.m_hit = true;
    // Equal centres give +1. For boxes of size 2 with x centres 0 and 1.5, where x is the least
    // axis, the normal is +x, the penetration 0.5 and the point at x = 1, on the first box's face.
    contact.m_normal[axis] = c1[axis] > c2[axis] ? -1.0f : 1.0f;
    contact.m_penetration = penetration[axis];
    contact.m_point = c1 + contact.m_normal * (s1[axis] / 2.0f);
    return contact;
}

// The normal points from the box to the sphere, both when the centre is outside and when it is
// inside.
Contact sphere_aabb(const glm::vec3& c, float r, const glm::vec3& b, const glm::vec3& s)
{
    Contact contact;
    const glm::vec3 low = b - s / 2.0f;
    const glm::vec3 high = b + s / 2.0f;
    // Clamping each coordinate to the box gives its nearest point to the centre, or the centre
    // itself when that is inside. That is why the inside case needs its own way to a normal.
    const glm::vec3 closest = glm::clamp(c, low, high);
    if (!(glm::length(c - closest) < r))
        return contact;
    contact.m_hit = true;
    const bool inside =
        c.x > low.x && c.x < high.x && c.y > low.y && c.y < high.y && c.z > low.z && c.z < high.z;
    if (!inside)
    {
        contact.m_point = closest;
        contact.m_normal = normalised_or_zero(c - closest);
        contact.m_penetration = r - glm::length(closest - c);
        return contact;
    }
    // Inside: out through the nearest face.
    const std::array<glm::vec3, 6> faces = {glm::vec3(high.x, c.y, c.z), glm::vec3(low.x, c.y, c.z),
                                            glm::vec3(c.x, high.y, c.z), glm::vec3(c.x, low.y, c.z),
                                            glm::vec3(c.x, c.y, high.z), glm::vec3(c.x, c.y, low.z)};
    std::size_t nearest = 0;
    float nearest_distance = glm::length(faces[0] - c);
    for (std::size_t i = 1; i < faces.size(); ++i)
    {
        const float distance = glm::length(faces[i] - c);
        if (distance < nearest_distance)
        {
            nearest = i;
            nearest_distance = distance;
        }
    }
    contact.m_point = faces[nearest];
    contact.m_normal = normalised_or_zero(faces[nearest] - c);
    // The centre must first reach the face and then go a radius beyond it: at 0.2 from the face
    // with radius 0.5 the penetration is 0.7.
    contact.m_penetration = nearest_distance + r;
    return contact;
}

// Undoes the box's rotation on both centres, runs the upright test there and turns the result
// back. The turn is about the world origin, which is fine because both centres get it; lengths do
// not change, so the penetration needs no conversion.
Contact sphere_obb(const glm::vec3& c, float r, const glm::vec3& b, const glm::vec3& s, const glm::quat& q)
{
    const glm::mat4 rotation = glm::mat4_cast(q);
    const glm::mat4 inverse = glm::inverse(rotation);
    const glm::vec3 local_centre = glm::vec3(inverse * glm::vec4(c, 1.0f));
    const glm::vec3 local_box = glm::vec3(inverse * glm::vec4(b, 1.0f));
    Contact contact = sphere_aabb(local_centre, r, local_box, s);
    if (contact.m_hit)
    {
        contact.m_point = glm::vec3(rotation * glm::vec4(contact.m_point, 1.0f));
        contact.m_normal = glm::vec3(rotation * glm::vec4(contact.m_normal, 0.0f));
    }
    return contact;
}

// Separating-axis test: two boxes are apart exactly when their projections are apart on a face
// axis of either box or on a cross product of two edges. The axis with the least overlap gives the
// normal and the penetration.
Contact obb_obb(const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& s1, const glm::vec3& s2,
                const glm::quat& q1, const glm::quat& q2)
{
    Contact contact;
    const WorldBox first(c1, s1, q1);
    const WorldBox second(c2, s2, q2);

    // Face axes of both boxes, then the edge cross products that are not degenerate.
    std::array<glm::vec4, 15> axes;
    std::size_t axis_count = 0;
    for (const glm::vec4& axis : first.m_axes)
        axes[axis_count++] = axis;
    for (const glm::vec4& axis : second.m_axes)
        axes[axis_count++] = axis;
    for (const glm::vec4& a : first.m_axes)
        for (const glm::vec4& b : second.m_axes)
        {
            const glm::vec4 cross(glm::cross(glm::vec3(a), glm::vec3(b)), 0.0f);
            // Parallel edges give a cross product near zero, which has no usable direction; the
            // face axes already cover that case.
            if (glm::length(cross) > 1e-8f)
                axes[axis_count++] = cross;
        }

    const glm::vec4 offset(c2 - c1, 0.0f);
    float least_overlap = largest_float;
    std::size_t least_axis = axes.size(); // none yet
    for (std::size_t k = 0; k < axis_count; ++k)
    {
        // Overlaps can be compared between axes only when measured along unit vectors, and the
        // axes collected here have differing lengths.
        const glm::vec4 unit = axes[k] / glm::length(axes[k]);
        const float distance = std::abs(glm::dot(offset, unit));
        // Sum of both boxes' half widths along the axis. Two upright unit cubes 0.8 apart in x
        // reach 0.5 + 0.5 = 1 there, an overlap of 0.2.
        float reach = 0.0f;
        for (const glm::vec4& half : first.m_axes)
            reach += std::abs(glm::dot(half, unit));
        for (const glm::vec4& half : second.m_axes)
            reach += std::abs(glm::dot(half, unit));
        const float overlap = reach - distance;
        if (overlap <= 0.0f)
            return contact; // a separating axis
        if (overlap < least_overlap)
        {
            least_overlap = overlap;
            least_axis = k;
        }
    }
    // Boxes of zero size have axes of zero length, along which nothing is a number: no axis is
    // chosen, and such boxes do not touch.
    if (least_axis == axes.size())
        return contact;

    const glm::vec4& axis = axes[least_axis];
    // The first three axes are faces of the first box, so the point is a corner of the second. For
    // the second box's faces and for edge pairs it is a corner of the first.
    const glm::vec4 corner = least_axis < 3 ? second.nearest_corner(axis, glm::vec4(c1, 1.0f))
                                            : first.nearest_corner(axis, glm::vec4(c2, 1.0f));
    glm::vec3 normal = glm::normalize(glm::vec3(axis));
    // An axis may point either way; the normal must lead from the first box to the second.
    if (glm::dot(glm::vec3(offset), normal) < 0.0f)
        normal = -normal;
    contact.m_hit = true;
    contact.m_point = glm::vec3(corner);
    contact.m_normal = normal;
    contact.m_penetration = least_overlap;
    return contact;
}

// The plane is level and endless, and everything below it counts as solid: with radius 0.5 a
// centre 0.3 above it gives penetration 0.2, and one 2 below it gives 2.5.
Contact sphere_plane(const glm::vec3& c, float r, float plane_y)
{
    Contact contact;
    if (!(plane_y > c.y - r))
        return contact;
    contact.m_hit = true;
    contact.m_point = glm::vec3(c.x, plane_y, c.z);
    contact.m_normal = glm::vec3(0.0f, 1.0f, 0.0f);
    contact.m_penetration = r + plane_y - c.y;
    return contact;
}

// Works on the stored bounds instead of the shape, so one test serves upright and turned boxes,
// and update_bounds must have run since the box last moved.
Contact box_plane(const glm::vec3& bounds_center, const glm::vec3& bounds_size, float plane_y)
{
    Contact contact;
    if (!(plane_y > bounds_center.y - bounds_size.y / 2.0f))
        return contact;
    contact.m_hit = true;
    contact.m_point = glm::vec3(bounds_center.x, plane_y, bounds_center.z);
    contact.m_normal = glm::vec3(0.0f, 1.0f, 0.0f);
    contact.m_penetration = bounds_size.y / 2.0f + plane_y - bounds_center.y;
    return contact;
}

// Call update_kind on both shapes first: the upright box tests take no rotation, so a turned box
// still typed aabb would be tested as if it were not turned.
Contact narrow_phase(Collider_Mesh& a, Collider_Mesh& b)
{
    const bool a_is_sphere = a.m_type == Collider_Mesh::sphere;
    // Combining the types with OR makes the order of the pair irrelevant, so one case covers both
    // orders and the branches work out which shape is which.
    switch (a.m_type | b.m_type)
    {
    case Collider_Mesh::sphere:
        return sphere_sphere(a.world_position(), b.world_position(), a.radius(), b.radius());
    case Collider_Mesh::aabb:
        return aabb_aabb(a.world_position(), b.world_position(), a.world_scale(), b.world_scale());
    case Collider_Mesh::sphere | Collider_Mesh::aabb:
    case Collider_Mesh::sphere | Collider_Mesh::rotated_box:
    {
        const Collider_Mesh& sphere = a_is_sphere ? a : b;
        const Collider_Mesh& box = a_is_sphere ? b : a;
        const Contact contact =
            box.m_type == Collider_Mesh::aabb
                ? sphere_aabb(sphere.world_position(), sphere.radius(), box.world_position(),
                              box.world_scale())
                : sphere_obb(sphere.world_position(), sphere.radius(), box.world_position(),
                             box.world_scale(), box.world_rotation());
        // sphere_aabb and sphere_obb return a normal from box to sphere, which is already right
        // when the sphere is b.
        return a_is_sphere ? flipped(contact) : contact;
    }
    case Collider_Mesh::rotated_box:
    case Collider_Mesh::aabb | Collider_Mesh::rotated_box:
        return obb_obb(a.world_position(), b.world_position(), a.world_scale(), b.world_scale(),
                       a.world_rotation(), b.world_rotation());
    case Collider_Mesh::sphere | Collider_Mesh::plane:
    {
        const Collider_Mesh& sphere = a_is_sphere ? a : b;
        const Collider_Mesh& plane = a_is_sphere ? b : a;
        const Contact contact =
            sphere_plane(sphere.world_position(), sphere.radius(), plane.world_position().y);
        return a_is_sphere ? flipped(contact) : contact;
    }
    case Collider_Mesh::aabb | Collider_Mesh::plane:
    case Collider_Mesh::rotated_box | Collider_Mesh::plane:
    {
        const bool a_is_box = a.m_type != Collider_Mesh::plane;
        const Collider_Mesh& box = a_is_box ? a : b;
        const Collider_Mesh& plane = a_is_box ? b : a;
        const Contact contact = box_plane(box.m_bounds_center, box.m_bounds_size, plane.world_position().y);
        return a_is_box ? flipped(contact) : contact;
    }
    default:
        // Pairs without a case, such as two planes, are reported and then count as no contact.
        report_internal_error("false", "engine\\core\\source\\physics", 491);
        return Contact{};
    }
}

// Returns false only when the weights leave nothing to share out; true does not mean that the
// velocities changed, since a pair with almost no speed along the normal is only moved apart.
bool resolve_contact(Rigidbody& a, Rigidbody& b, const Contact& contact)
{
    // A dynamic body gets weight 0 when its partner has m_absolute_restitution set, so the partner
    // takes the whole correction and impulse. Otherwise its weight is its inverse mass.
    const float weight_a = b.m_absolute_restitution && a.m_dynamic ? 0.0f : a.m_inv_mass;
    const float weight_b = a.m_absolute_restitution && b.m_dynamic ? 0.0f : b.m_inv_mass;
    const float weights = weight_a + weight_b;
    // Neither body gives way in this pair: there is no share to split and no impulse to apply.
    if (!(weights > 0.0f) && !(weights < 0.0f))
        return false;
    // The lighter body moves more: inverse masses 1 and 3 give a quarter of the correction to a
    // and three quarters to b.
    const float share_a = weight_a / weights;
    const glm::vec3& normal = contact.m_normal;
    const glm::vec3 correction = contact.m_penetration * normal;

    const auto move = [](Rigidbody& body, const glm::vec3& by)
    {
        Object* owner = body.m_owner;
        if (owner == nullptr)
            return;
        owner->m_position += by * body.m_freeze_collision;
        // Later pairs in the same pass read world positions, so the cached transform has to be
        // dropped as soon as the position changes.
        owner->invalidate_transform();
        // The moved mark makes the next refresh update the bounds. It must not replace a reshaped
        // mark, which also asks for new sizes.
        if (Collider* collider = owner->get_component<Collider>())
            if (collider->m_bounds_state != Collider::bounds_reshaped)
                collider->m_bounds_state = Collider::bounds_moved;
    };
    move(a, -correction * share_a);
    move(b, correction * (1.0f - share_a));

    // Speed of b relative to a along the normal; negative while the two are closing.
    const float normal_speed = glm::dot(b.m_velocity - a.m_velocity, normal);
    if (std::abs(static_cast<double>(normal_speed)) > 1e-6)
    {
        // Each body's restitution counts by its share of the motion: 0.8 at share 0.25 and 0.4 at
        // share 0.75 make 0.5.
        const float restitution = share_a * a.m_restitution + (1.0f - share_a) * b.m_restitution;
        // With inverse masses 1 and 1, restitution 0.5, a at speed 2 towards a resting b and no
        // freezing, the impulse is -(-1 - 2) / 2 = 1.5. Then a is left with 0.5 and b gets 1.5, so
        // they part at half the closing speed.
        const float impulse = -(restitution * normal_speed + normal_speed) / weights;
        a.m_velocity += -(impulse * normal) * weight_a * a.m_freeze_collision;
        b.m_velocity += (impulse * normal) * weight_b * b.m_freeze_collision;
    }
    return true;
}
