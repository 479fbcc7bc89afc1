/*
 * Finds where a ray meets a sphere, a box or a horizontal plane and reports it as a RayHit, or as
 * a default RayHit on a miss. ray_test_shape picks the solver from the shape's type, and ray_box
 * hands the slab work to ray_aabb_local in the box's own frame. The solvers expect a unit
 * direction, as make_ray gives, because they compare distances along it with m_length. The drawing
 * methods append to the DebugShapes passed in.
 */
#include "engine/physics/ray.h"

#include "engine/components/collider.h"
#include "engine/physics/collider_mesh.h"
#include "engine/physics/debug_shapes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace
{
// Goes from shape to collider to object; a shape without a collider gives null, so a hit may carry
// no object.
Object* owner_object(const Collider_Mesh& shape)
{
    return shape.m_owner != nullptr ? shape.m_owner->m_owner : nullptr;
}

// The hit at distance along the ray, for a shape of the given object.
RayHit hit_at(const Ray& ray, float distance, Object* object)
{
    RayHit hit;
    hit.m_hit = true;
    hit.m_object = object;
    hit.m_point = ray.m_origin + ray.m_direction * distance;
    // Measured from the point, so it is a world length whatever the length of the direction.
    hit.m_distance = glm::length(ray.m_origin - hit.m_point);
    return hit;
}

void draw_ray_lines(const Ray& ray, const RayHit& hit, DebugShapes& shapes)
{
    shapes.m_lines.push_back({ray.m_origin, hit.m_point, debug_green});
    shapes.m_lines.push_back({hit.m_point, hit.m_point + 0.5f * hit.m_normal, debug_blue});
}

void draw_ray_miss(const Ray& ray, DebugShapes& shapes)
{
    shapes.m_lines.push_back({ray.m_origin, ray.m_origin + ray.m_direction * ray.m_length, debug_red});
}

void draw_ray_origin(const Ray& ray, DebugShapes& shapes)
{
    shapes.m_spheres.push_back({ray.m_origin, 0.05f, debug_yellow});
}
} // namespace

void Ray::draw_hit(const RayHit& hit, DebugShapes& shapes) const
{
    if (hit.m_hit)
        draw_ray_lines(*this, hit, shapes);
    else
        draw_ray_miss(*this, shapes);
    draw_ray_origin(*this, shapes);
}

void Ray::draw_hits(const std::vector<RayHit>& hits, DebugShapes& shapes) const
{
    for (const RayHit& hit : hits)
        draw_ray_lines(*this, hit, shapes);
    // An empty list draws no line in the loop, so the full length of the ray is shown instead.
    if (hits.empty())
        draw_ray_miss(*this, shapes);
    draw_ray_origin(*this, shapes);
}

bool keep_every_object(const Object*)
{
    return true;
}

bool keep_every_shape(const Collider_Mesh*)
{
    return true;
}

Ray make_ray(const glm::vec3& start, const glm::vec3& end)
{
    Ray ray;
    ray.m_origin = start;
    // Equal ends give a direction that is not a number, but also a length of zero, which the
    // strict length checks of the solvers reject.
    ray.m_direction = glm::normalize(end - start);
    ray.m_length = glm::length(end - start);
    return ray;
}

RayHit ray_test_shape(const Ray& ray, const Collider_Mesh& shape)
{
    switch (shape.m_type)
    {
    case Collider_Mesh::sphere:
        return ray_sphere(ray, shape);
    case Collider_Mesh::aabb:
    case Collider_Mesh::rotated_box:
        return ray_box(ray, shape);
    case Collider_Mesh::plane:
        return ray_plane(ray, shape);
    default:
        return RayHit{};
    }
}

// Projects the centre onto the ray and steps back from that foot by half the chord, or forward
// when the origin is inside. From the origin along +x, a sphere at (5, 3, 0) of radius 5 has its
// foot at 5, lies 3 off the line and has a half chord of 4, so the hit is at 1.
RayHit ray_sphere(const Ray& ray, const Collider_Mesh& shape)
{
    const glm::vec3 centre = shape.world_position();
    const float radius = shape.radius();
    const glm::vec3& d = ray.m_direction;
    const glm::vec3 to_centre = centre - ray.m_origin;
    const float along = glm::dot(to_centre, d);
    const glm::vec3 foot = d * along / glm::dot(d, d); // the centre's foot on the ray's line
    const float off_line = glm::length(foot - to_centre);
    const bool origin_inside = radius > glm::length(to_centre);
    float distance = 0.0f;
    if (along > 0.0f)
    {
        if (!(radius > off_line))
            return RayHit{};
        const float half_chord = std::sqrt(radius * radius - off_line * off_line);
        distance = origin_inside ? glm::length(foot) + half_chord : glm::length(foot) - half_chord;
    }
    else
    {
        // With the centre behind or level with the origin, only a ray starting inside can meet the
        // surface ahead.
        if (!origin_inside)
            return RayHit{};
        distance = std::sqrt(radius * radius - off_line * off_line) - glm::length(foot);
    }
    if (!(distance < ray.m_length))
        return RayHit{};
    RayHit hit = hit_at(ray, distance, owner_object(shape));
    hit.m_normal = glm::normalize(hit.m_point - centre);
    return hit;
}

// The turn into the box's frame keeps lengths, so m_length and the hit's m_distance hold in both
// frames; only the point and normal need turning back.
RayHit ray_box(const Ray& ray, const Collider_Mesh& shape)
{
    const glm::vec3 centre = shape.world_position();
    const glm::mat4 rotation = glm::mat4_cast(shape.world_rotation());
    const glm::mat4 inverse = glm::inverse(rotation);
    Ray local;
    local.m_origin = glm::vec3(inverse * glm::vec4(ray.m_origin - centre, 1.0f));
    local.m_direction = glm::vec3(inverse * glm::vec4(ray.m_direction, 0.0f));
    local.m_length = ray.m_length;
    RayHit hit = ray_aabb_local(local, glm::vec3(0.0f), shape.world_scale());
    if (!hit.m_hit)
        return hit;
    hit.m_point = glm::vec3(rotation * glm::vec4(hit.m_point, 1.0f)) + centre;
    hit.m_normal = glm::normalize(glm::vec3(rotation * glm::vec4(hit.m_normal, 0.0f)));
    hit.m_object = owner_object(shape);
    return hit;
}

RayHit ray_aabb_local(const Ray& ray, const glm::vec3& center, const glm::vec3& size)
{
    const glm::vec3& o = ray.m_origin;
    const glm::vec3& d = ray.m_direction;
    // The entry and exit distances of one axis's slab, in order.
    const auto slab = [&](int axis)
    {
        // A zero direction component with the origin strictly between the two faces gives minus
        // and plus infinity, so that axis sets no limit; strictly outside them, both infinities
        // share a sign and the ray misses.
        float first = (center[axis] - size[axis] / 2.0f - o[axis]) / d[axis];
        float second = (center[axis] + size[axis] / 2.0f - o[axis]) / d[axis];
        if (first > second)
            std::swap(first, second);
        return std::pair<float, float>(first, second);
    };
    const auto [x_in, x_out] = slab(0);
    const auto [y_in, y_out] = slab(1);
    if (x_in > y_out || x_out < y_in)
        return RayHit{};
    const auto [z_in, z_out] = slab(2);
    const float near = std::max(x_in, y_in);
    if (near > z_out)
        return RayHit{};
    const float far = std::min(x_out, y_out);
    if (far < z_in)
        return RayHit{};
    float t = std::max(z_in, near);
    // For a box of size 2 around the origin, a ray from x = -3 along +x enters at 2. From the
    // centre, the entry is -1 and the exit at 1 is used.
    if (!(t > 0.0f && t < ray.m_length))
    {
        t = std::min(z_out, far); // the exit, for an origin inside the box
        if (!(t > 0.0f && t < ray.m_length))
            return RayHit{};
    }
    RayHit hit = hit_at(ray, t, nullptr);
    // The face that holds the point: the candidate whose offset, scaled to a cube, is largest.
    const glm::vec3 offset = hit.m_point - center;
    constexpr std::array<glm::vec3, 6> candidates = {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0),
                                                     glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                                                     glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
    float best_score = -1.0f;
    glm::vec3 best(0.0f);
    for (const glm::vec3& n : candidates)
    {
        // Without the scaling, long sides would win wrongly: for size (2, 4, 2) and offset (1,
        // 1.5, 0), y scores 0.75 and x scores 1, so the x face is chosen.
        const float score =
            n.x * offset.x + n.y * offset.y * (size.x / size.y) + n.z * offset.z * (size.x / size.z);
        if (std::abs(score) > best_score)
        {
            best_score = std::abs(score);
            // The signed score turns the axis towards the point: offset x = -1 with the +x
            // candidate gives -x.
            best = n * score;
        }
    }
    hit.m_normal = glm::normalize(best);
    return hit;
}

// The plane is endless and level at the shape's world height, with its normal up even for a ray
// from below. A ray parallel to it divides by zero, and the range check rejects the result.
RayHit ray_plane(const Ray& ray, const Collider_Mesh& shape)
{
    const float height = shape.world_position().y;
    const float t = (height - ray.m_origin.y) / ray.m_direction.y;
    if (!(t > 0.0f && t < ray.m_length))
        return RayHit{};
    RayHit hit = hit_at(ray, t, nullptr);
    hit.m_normal = glm::vec3(0.0f, 1.0f, 0.0f);
    return hit;
}
