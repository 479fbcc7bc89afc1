// PhysicsSettings: the inspector entry of the engine's physics settings and collision table
//: two rows, drawn by their own editors, and nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class PhysicsSettings : public Component
{
public:
    // "Update rigid body", "Resolve collisions", "Draw Bounding on Play", "It Count", "Gravity";
    // then the collision table editor. They come with the physics step, until then each
    // draws nothing and reports no change.
    bool show_m_physics_settings() { return false; }
    bool show_m_dummy_collision_table() { return false; }

    // Name the inspector rows; never saved.
    /* [display] [custom] */ bool m_physics_settings = false;
    /* [display] [custom] */ bool m_dummy_collision_table = false;

    COMPONENT
};
SPELL_CLASS(PhysicsSettings)
