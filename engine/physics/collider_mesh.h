// Collider_Mesh: one shape of a Collider: a sphere, a box, a rotated box or a
// horizontal plane, placed relative to the owner object. Only its data, JSON and copies are here;
// its world geometry, bounds and drawing come with the physics step.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <string>

class Collider;

class Collider_Mesh : public Serializable
{
public:
    // Shape types, one bit each; the narrow phase dispatches on the OR of two shapes' types.
    static constexpr int sphere = 1;
    static constexpr int aabb = 2;
    static constexpr int rotated_box = 4;
    static constexpr int plane = 8;

    // Named "Collider", an axis-aligned box at the owner's origin, identity rotation, unit scale,
    // no owner, not a ghost, group 1 (the owner's group).
    Collider_Mesh() = default;
    // Copies every member, the owner pointer included; a move moves the name and copies the rest.
    Collider_Mesh(const Collider_Mesh& other) = default;
    Collider_Mesh(Collider_Mesh&& other) noexcept = default;
    Collider_Mesh& operator=(const Collider_Mesh& other) = default;
    Collider_Mesh& operator=(Collider_Mesh&& other) noexcept = default;
    ~Collider_Mesh() override = default;

    // {"Name", "Type", "Offset": [x, y, z], "QRotation": [x, y, z, w], "Scale_Scalar": [x, y, z],
    //  "OwnerPointer": the owning Collider as a reference, "Ghost", "CGroup"}; all keys always.
    void to_json(Json::Value& value) const override;
    // Absent keys, and values of the wrong kind, keep their members.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Collider_Mesh"; }

    std::string m_name = "Collider";
    int m_type = aabb;
    glm::vec3 m_offset{0.0f};                     // centre in the owner's local space
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f}; // relative to the owner (w first: identity)
    glm::vec3 m_scale{1.0f};                      // full edge lengths; a sphere uses x as its diameter
    Collider* m_owner = nullptr;                  // the Collider whose m_colliders holds the shape
    bool m_ghost = false;                         // contacts raise events but are never resolved
    int m_group = 1;                              // CollisionGroup; 1 means the owner's group
    glm::vec3 m_bounds_center{0.0f};              // world-axis box for pair finding
    glm::vec3 m_bounds_size{0.0f};
};
SPELL_CLASS(Collider_Mesh)
