// The physics system's saved settings: what a session stores under "Physics", and the collision
// table it runs with. The step and the ray casts join this class with the physics simulation.
#pragma once

#include "engine/physics/collision_table.h"
#include "engine/reflection/serializable.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

#include <cstdint>

class Physics : public Serializable
{
public:
    // Writes "CollisionTableRes" ({"Resource Name": name}), "ItCount" (unsigned), "Gravity"
    // ([x, y, z]) and "ShowColliders" (boolean).
    void to_json(Json::Value& value) const override;
    // "ItCount" and "ShowColliders" are read from scalars only, "Gravity" as a vector and
    // "CollisionTableRes" through the engine's resource manager (an unknown name gives null).
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Physics"; }

    // The group names of the physics table, in enum order (the group pickers' list).
    std::vector<std::string> collision_group_names() const { return m_collision_table.names(); }

    uint32_t m_it_count = 7;                         // collision passes per step
    bool m_show_colliders = true;                    // draw every collider shape each frame
    bool m_resolve_collisions = true;                // not saved: run the collision passes
    bool m_update_rigidbodies = true;                // not saved: integrate the dynamic bodies
    ResourceHandler<ColTable> m_collision_table_res; // the level's collision-table file
    CollisionTable m_collision_table;                // not saved: empty until engine start's init
    glm::vec3 m_gravity{0.0f, 0.0f, 0.0f};           // gravity acceleration, units per second squared
};
