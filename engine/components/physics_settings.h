// PhysicsSettings: the inspector entry of the engine's physics settings and of the collision
// table in use. It holds no physics data of its own: its two rows edit the engine's one Physics
// object, which the session data saves, and nothing of the component is saved.
#pragma once

#include "engine/core/component_marker.h"

#include <string>

class PhysicsSettings : public Component
{
public:
    // Adds a SessionSettings to the owner unless it has one.
    void enter_scene() override;

    // "Update rigid body", "Resolve collisions", "Draw Bounding on Play", "It Count" (the
    // magnitude of the number typed) and "Gravity"; reports no change.
    bool show_m_physics_settings();
    // The "Table Resource" picker (choosing a table loads it into the physics), "Create
    // Collision Table" with its popup, and, once a table resource is chosen, the "Collision
    // Table" popup: one button per pair of groups above the diagonal, each click cycling the
    // pair's response in both orders. The table is written to its file when the popup closes.
    // Reports no change.
    bool show_m_dummy_collision_table();

    // Name the inspector rows; never saved.
    /* [display] [custom] */ bool m_physics_settings = false;
    /* [display] [custom] */ bool m_dummy_collision_table = false;
    // The longest group name shown whole in the table editor.
    int m_name_width = 15;
    // The running number that makes the cell buttons' identities unique, 0 at every drawing.
    int m_cell_id = 0;
    // The horizontal scroll of the table's cells, in pixels.
    float m_scroll = 0.0f;

    COMPONENT
};
SPELL_CLASS(PhysicsSettings)

// A group name as the table editor lists it: whole when shorter than name_width characters,
// else its first name_width - 3 characters and "..." (the whole name is the tooltip).
std::string table_group_label(const std::string& name, int name_width);
