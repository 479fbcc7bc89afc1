/*
 * Gives a collider shape its saved form, its place in the world and the bounds used for finding
 * pairs. The world getters combine the shape's own offset, rotation and scale with those of the
 * object reached through its owning collider, and fall back to the shape's own values when there
 * is no such object. Bounds and debug drawing are built on these getters. The bounds are stored,
 * so they stay as they were until update_bounds runs again.
 */
#include "engine/physics/collider_mesh.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/physics/debug_shapes.h"
#include "engine/serialization/enum_tables.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <json/value.h>

#include <cmath>
#include <limits>

// ---- JSON ----------------------------------------------------------------------------------------

namespace
{
// One mirror walk over the saved members, so that writing and reading visit the same keys.
template <class Visit>
void visit_saved_members(Visit&& visit, auto& shape)
{
    // These keys are the saved format: renaming one makes values saved under the old key
    // unreachable.
    visit("Name", shape.m_name);
    visit("Type", shape.m_type);
    visit("Offset", shape.m_offset);
    visit("QRotation", shape.m_rotation);
    visit("Scale_Scalar", shape.m_scale);
    visit("OwnerPointer", shape.m_owner);
    visit("Ghost", shape.m_ghost);
    visit("CGroup", shape.m_group);
}
} // namespace

void Collider_Mesh::to_json(Json::Value& value) const
{
    visit_saved_members([&](const char* key, const auto& member)
                        { write_member(member, json_member_to_write(value, key)); },
                        *this);
}

namespace
{
bool is_collision_group(int group)
{
    return enum_position(static_cast<CollisionGroup>(group)).has_value();
}
} // namespace

void Collider_Mesh::from_json(const Json::Value& value)
{
    // Taken before the walk, which writes straight into the members; the checks after it need the
    // old values to put back.
    const int type = m_type;
    const int group = m_group;
    visit_saved_members(
        [&](const char* key, auto& member)
        {
            if (!read_member(member, json_member(value, key)))
                note_ignored_value(key);
        },
        *this);
    // A type that is no shape would stop every contact test of the shape on an internal error,
    // and a group that is none has no row in the collision table: both keep their values.
    if (!is_shape_type(m_type))
    {
        m_type = type;
        note_ignored_value("Type");
    }
    if (!is_collision_group(m_group))
    {
        m_group = group;
        note_ignored_value("CGroup");
    }
}

// ---- World geometry -----------------------------------------------------------------------------

namespace
{
Object* owner_object(const Collider_Mesh& shape)
{
    return shape.m_owner != nullptr ? shape.m_owner->m_owner : nullptr;
}
} // namespace

// A shape that derives its group takes its collider's; without a collider the deriving value
// itself is returned.
int effective_group(const Collider_Mesh* shape)
{
    if (shape->m_group == static_cast<int>(CollisionGroup::_derived_from_parent) && shape->m_owner != nullptr)
        return static_cast<int>(shape->m_owner->m_collision_group);
    return shape->m_group;
}

glm::vec3 Collider_Mesh::world_position() const
{
    Object* object = owner_object(*this);
    if (object == nullptr)
        return m_offset;
    return glm::vec3(object->world_matrix() * glm::vec4(m_offset, 1.0f));
}

glm::vec3 Collider_Mesh::world_scale() const
{
    const Object* object = owner_object(*this);
    return object != nullptr ? object->get_world_scale() * m_scale : m_scale;
}

glm::quat Collider_Mesh::world_rotation() const
{
    const Object* object = owner_object(*this);
    // The shape's own rotation applies first, then the object's; the order of the factors matters.
    return object != nullptr ? object->get_world_rotation() * m_rotation : m_rotation;
}

// Only the x scales count, so an unevenly scaled sphere stays round: owner scale 2 and shape scale
// 3 give 0.5 * 2 * 3 = 3.
float Collider_Mesh::radius() const
{
    const Object* object = owner_object(*this);
    const float owner_scale = object != nullptr ? object->get_world_scale().x : 1.0f;
    return 0.5f * owner_scale * m_scale.x;
}

// Size of the upright box around the turned shape. Corners come in opposite pairs, so the largest
// coordinate on an axis is also the half extent there: a 2 x 2 x 2 box turned 45 degrees about y
// gives about 2.83 x 2 x 2.83.
glm::vec3 Collider_Mesh::rotated_bounds_size() const
{
    const glm::vec3 half = world_scale() / 2.0f;
    const glm::quat rotation = world_rotation();
    glm::vec3 largest(0.0f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 point((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                              (corner & 4) ? half.z : -half.z);
        largest = glm::max(largest, rotation * point);
    }
    return largest * 2.0f;
}

// ---- Pair finding and drawing ---------------------------------------------------------------------

void Collider_Mesh::update_bounds()
{
    if (m_type == plane)
    {
        // A tenth of the largest float across, so that sums of two sizes stay finite.
        constexpr float across = std::numeric_limits<float>::max() / 10.0f;
        // Half the height of 100 below the plane, so that the top of the bounds lies on it: a
        // plane at y = 3 gets its centre at -47 and its top at 3.
        m_bounds_center = world_position() - glm::vec3(0.0f, 50.0f, 0.0f);
        m_bounds_size = glm::vec3(across, 100.0f, across);
        return;
    }
    m_bounds_center = world_position();
    // Unless the collider is marked as reshaped, only the centre is refreshed and the stored size
    // is kept.
    if (m_owner == nullptr || m_owner->m_bounds_state != Collider::bounds_reshaped)
        return;
    if (m_type == sphere)
        m_bounds_size = glm::vec3(2.0f * radius());
    else if (m_type == aabb)
        m_bounds_size = world_scale();
    else if (m_type == rotated_box)
        m_bounds_size = rotated_bounds_size();
}

// Keeps the box type in step with the world rotation, so that contact tests which ignore rotation
// only get upright boxes. It must run before the type is used to choose a test.
bool Collider_Mesh::update_kind()
{
    const glm::quat rotation = world_rotation();
    // For a unit quaternion this length is the sine of half the angle, so turns below about 0.11
    // degrees count as none.
    const bool rotated = glm::length(glm::vec3(rotation.x, rotation.y, rotation.z)) > 0.001f;
    if (m_type == aabb && rotated)
        m_type = rotated_box;
    else if (m_type == rotated_box && !rotated)
        m_type = aabb;
    return rotated;
}

void Collider_Mesh::fit_to_model()
{
    const Object* object = owner_object(*this);
    const Model* model = object != nullptr ? object->get_component<Model>() : nullptr;
    // Without a loaded mesh there are no extents to fit to, and the shape keeps its values.
    if (model == nullptr || !model->m_mesh || !model->m_mesh->is_loaded())
        return;
    const Mesh& mesh = *model->m_mesh;
    if (mesh.m_name == "sphere.obj")
    {
        m_type = sphere;
        // The scale is a diameter, since radius() halves it: a half extent of 0.5 gives scale 1
        // and radius 0.5 before the owner's scale.
        m_scale = glm::vec3(2.0f * std::abs(mesh.m_half_extents.x));
    }
    else
    {
        m_type = aabb;
        m_scale = 2.0f * glm::abs(mesh.m_half_extents);
    }
    m_offset = mesh.m_center;
    m_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    update_bounds();
}

void Collider_Mesh::draw_debug(DebugShapes& shapes)
{
    update_kind();
    switch (m_type)
    {
    case aabb:
        shapes.m_boxes.push_back({world_position(), world_scale(), glm::vec3(0.0f), debug_red});
        break;
    case rotated_box:
        // eulerAngles returns radians; the factor turns them into degrees.
        shapes.m_boxes.push_back(
            {world_position(), world_scale(), glm::eulerAngles(world_rotation()) * 57.29578f, debug_red});
        break;
    case sphere:
        shapes.m_spheres.push_back({world_position(), radius(), debug_red});
        break;
    default:
        break; // planes are not drawn
    }
}

// ---- Group names ----------------------------------------------------------------------------------

std::string collision_group_name(int value)
{
    return enum_to_name(static_cast<CollisionGroup>(value));
}
