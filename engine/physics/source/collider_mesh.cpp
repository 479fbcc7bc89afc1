/*
 * Saves and loads a collider shape as JSON members. Both directions run through one list of key
 * and member pairs and differ only in the visitor they pass, so a member added to that list is
 * saved and loaded alike.
 */
#include "engine/physics/collider_mesh.h"

#include "engine/components/collider.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

namespace
{
// One mirror walk over the saved members, so that writing and reading visit the same keys.
template <class Visit>
void visit_saved_members(Visit&& visit, auto& shape)
{
    // These keys are the stored format: after renaming one, data saved earlier no longer gives
    // that member its value.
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

void Collider_Mesh::from_json(const Json::Value& value)
{
    visit_saved_members(
        [&](const char* key, auto& member)
        {
            // A member that cannot be read is reported by its key and the walk goes on to the next
            // one.
            if (!read_member(member, json_member(value, key)))
                note_ignored_value(key);
        },
        *this);
}
