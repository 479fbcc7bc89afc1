// Collider_Mesh: one shape of a Collider: a sphere, a box, a rotated box or a horizontal plane,
// placed relative to the owner object. Its data and JSON, its world geometry (what the bounds
// refresh, the narrow phase and the ray tests read), its broad-phase bounds, its debug drawing
// and its inspector.
//
// Sizes are full edge lengths everywhere (m_scale, world_scale, m_bounds_size); a sphere uses
// the x component alone, as its diameter. A plane is the horizontal plane through its world
// position, solid below; its rotation and scale do not count.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <string>

class Collider;
class DebugShapes;
class Object;

class Collider_Mesh : public Serializable
{
public:
    // Shape types, one bit each; the narrow phase dispatches on the OR of two shapes' types.
    static constexpr int sphere = 1;
    static constexpr int aabb = 2;
    static constexpr int rotated_box = 4;
    static constexpr int plane = 8;
    // Whether type is one of the four shape types (a damaged file can hold any number).
    static constexpr bool is_shape_type(int type)
    {
        return type == sphere || type == aabb || type == rotated_box || type == plane;
    }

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
    // Absent keys, and values of the wrong kind, keep their members; so do a "Type" that is not
    // one of the four shape types and a "CGroup" that is no collision group.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Collider_Mesh"; }

    // ---- World geometry (through m_owner and its object; identity without them) ----------

    // The owner object's world matrix applied to m_offset.
    glm::vec3 world_position() const;
    // The owner object's world scale times m_scale, per component (full edge lengths).
    glm::vec3 world_scale() const;
    // The owner object's world rotation times m_rotation (owner on the left).
    glm::quat world_rotation() const;
    // Half the owner's world scale x times m_scale.x.
    float radius() const;
    // The world-axis size of the rotated box: twice the largest coordinate per axis of the
    // eight corners of world_scale rotated by world_rotation.
    glm::vec3 rotated_bounds_size() const;

    // ---- Pair finding and drawing --------------------------------------------------------

    // The world-axis box of the shape: centre always; size only while the owner's bounds state
    // is 2 (a sphere's diameter, a box's world scale, a rotated box's rotated size). A plane
    // reaches 100 below its height and a tenth of the largest float across.
    void update_bounds();
    // An AABB whose world rotation has a vector part longer than 0.001 becomes a rotated box,
    // a rotated box whose rotation has not becomes an AABB; other types stay. Returns whether
    // the rotation is more than 0.001.
    bool update_kind();
    // Sizes the shape from the bounding box of the owner object's model mesh: a sphere for the
    // mesh "sphere.obj" (diameter its full width in x), an AABB for any other; offset the box
    // centre, identity rotation; then the bounds. Nothing without a model or a loaded mesh.
    void fit_to_model();
    // Records the shape for the debug pass: a red box (rotated for a rotated box) or a red
    // sphere; nothing for a plane. Runs update_kind first.
    void draw_debug(DebugShapes& shapes);

    // ---- Inspector ----------------------------------------------------------------------

    // "Fit", the type choice ("AABB", "Sphere", "Plane"), "Offset", "Rotation" (degrees),
    // "Scale", "Ghost", "Name" and the group picker; returns false, so no undo is recorded.
    bool show();
    // The "Collision Group" picker on m_group; returns false.
    bool show_group();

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

struct ImGuiTextFilter;

// The name of a collision group value from the enum's tables; a value that is no group is
// reported ("get string from enum did not found the enum, impossible?") and gives the first name.
std::string collision_group_name(int value);
// The "Collision Group" picker of the collider and shape inspectors: the label, a button named
// after the current group that opens the popup "Collision Group", and in it the filter and the
// group names of the engine's collision table; choosing one stores its value. Returns false
// (no undo is recorded).
bool show_collision_group_picker(int& group, ImGuiTextFilter& filter);
