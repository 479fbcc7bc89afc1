/*
 * Shortens names to a given width, and gives the settings' owner a SessionSettings component.
 */
#include "engine/components/physics_settings.h"

#include "engine/components/session_settings.h"
#include "engine/core/engine.h"
#include "engine/physics/collision_table.h"

#include <cstdlib>
#include <string>

std::string table_group_label(const std::string& name, int name_width)
{
    const std::size_t whole = static_cast<std::size_t>(name_width > 0 ? name_width : 0);
    if (name.size() < whole)
        return name;
    // A name exactly as long as the width is cut too: "Platform" at width 8 becomes "Platf...".
    return name.substr(0, whole >= 3 ? whole - 3 : 0) + "...";
}

void PhysicsSettings::enter_scene()
{
    m_owner->add_component<SessionSettings>();
}
