// The narrow phase and contact resolution. Given two shapes whose bounds overlap and whose
// groups may collide, narrow_phase says whether they touch and returns the Contact (point,
// normal, penetration); resolve_contact then pushes the two bodies apart and changes their
// velocities. Every test is written for a fixed argument order; narrow_phase swaps and flips so
// that its result always reads from the first shape towards the second.
//
// All quantities are in world space; sizes are full edge lengths.
#pragma once

#include "engine/base/contact.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Collider_Mesh;
class Rigidbody;

// a is the shape of the dynamic collider, b the other; the result's normal points from a
// towards b. Runs Collider_Mesh::update_kind on neither: the step has just done it. Two planes
// (or types outside the four) are an internal error and do not touch.
Contact narrow_phase(Collider_Mesh& a, Collider_Mesh& b);

// The tests. Each normal points from the first argument towards the second, except that the
// sphere-against-box tests point out of the box, towards the sphere. Touching is strict: shapes
// that only meet at their surfaces do not touch.
Contact sphere_sphere(const glm::vec3& c1, const glm::vec3& c2, float r1, float r2);
Contact aabb_aabb(const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& s1, const glm::vec3& s2);
// Box from b - s/2 to b + s/2. A centre inside the box leaves through the nearest face (+x, -x,
// +y, -y, +z, -z, the first on ties).
Contact sphere_aabb(const glm::vec3& c, float r, const glm::vec3& b, const glm::vec3& s);
// sphere_aabb in the box's frame (rotation q about the world origin), turned back to world.
Contact sphere_obb(const glm::vec3& c, float r, const glm::vec3& b, const glm::vec3& s, const glm::quat& q);
// Separating-axis test over both boxes' face axes and the cross products of their edges; the
// axis of least overlap (the first on ties) gives the normal, a corner the point.
Contact obb_obb(const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& s1, const glm::vec3& s2,
                const glm::quat& q1, const glm::quat& q2);
// Against the horizontal plane y = plane_y, solid below; the normal is (0, 1, 0).
Contact sphere_plane(const glm::vec3& c, float r, float plane_y);
// The box's world-axis bounds (centre and size) against the plane, as sphere_plane.
Contact box_plane(const glm::vec3& bounds_center, const glm::vec3& bounds_size, float plane_y);

// u (v . u) / (u . u).
glm::vec4 project_onto(const glm::vec4& v, const glm::vec4& u);

// Pushes a and b apart along the contact's normal (from a towards b) by its penetration, shared
// by their inverse masses, and applies the impulse that reverses their normal speed scaled by
// their mixed restitution; each body's changes are scaled per axis by its m_freeze_collision.
// A body with m_absolute_restitution makes a dynamic partner count as immovable. When neither
// body can move in the pair (both weights 0) nothing is resolved and false is returned.
bool resolve_contact(Rigidbody& a, Rigidbody& b, const Contact& contact);
