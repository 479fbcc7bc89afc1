// Rays and their hits, and the tests of one ray against one collider shape. Physics::raycast,
// Physics::raycast_all and Physics::raycast_from_mouse run these tests over the collider shapes
// of the current scene (engine/physics/physics_settings.h).
#pragma once

#include <glm/vec3.hpp>

#include <functional>
#include <vector>

class Collider_Mesh;
class DebugShapes;
class Object;

struct RayHit;

struct Ray
{
    glm::vec3 m_origin{0.0f};    // world space
    glm::vec3 m_direction{0.0f}; // unit length; every test assumes it
    float m_length = 0.0f;       // only hits strictly nearer than this count

    // Records the ray and its hit for the debug pass: for a hit a green line from the origin to
    // the point and a blue one half a unit along the normal, for a miss a red line of the ray's
    // length; then a yellow sphere of radius 0.05 at the origin.
    void draw_hit(const RayHit& hit, DebugShapes& shapes) const;
    // The same for every hit (a red line when there is none), then the yellow sphere.
    void draw_hits(const std::vector<RayHit>& hits, DebugShapes& shapes) const;
};

// A miss has every field zero.
struct RayHit
{
    bool m_hit = false;
    Object* m_object = nullptr; // the owner of the hit shape's collider; null for a plane
    glm::vec3 m_point{0.0f};
    glm::vec3 m_normal{0.0f}; // unit surface normal at the point
    float m_distance = 0.0f;  // from the ray's origin to the point
};

// Filters of the casts: true keeps the object or shape. The defaults keep everything; callers
// always pass a filter that holds a callable.
using RayObjectFilter = std::function<bool(const Object*)>;
using RayShapeFilter = std::function<bool(const Collider_Mesh*)>;
bool keep_every_object(const Object*);
bool keep_every_shape(const Collider_Mesh*);

// The ray from start towards end, as long as the distance between them.
Ray make_ray(const glm::vec3& start, const glm::vec3& end);

// The ray against the shape by its type: a sphere, a box (axis-aligned or rotated) or a plane;
// any other type misses. The bounds and the collision table are not consulted.
RayHit ray_test_shape(const Ray& ray, const Collider_Mesh& shape);
// A ray starting inside the sphere hits its far side.
RayHit ray_sphere(const Ray& ray, const Collider_Mesh& shape);
// The ray taken into the box's frame, tested there, and the hit turned back to world.
RayHit ray_box(const Ray& ray, const Collider_Mesh& shape);
// The horizontal plane through the shape's height, hit from either side; normal (0, 1, 0),
// no object.
RayHit ray_plane(const Ray& ray, const Collider_Mesh& shape);
// The slab test against the axis-aligned box of that centre and size; a ray starting inside
// hits the exit face. The normal points out of the face that holds the point.
RayHit ray_aabb_local(const Ray& ray, const glm::vec3& center, const glm::vec3& size);
