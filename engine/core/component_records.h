// The registration data of the component classes as plain data, readable from anywhere: what
// the generated lines of engine/data registered, class by class, in registration order. The
// generated code fills it during static initialisation (properties.h); the inspector, the editor
// and the tests walk it. The typed data (member pointers, show-function pointers, handler
// pointers) stays with the generated code (properties.h; the inspector's rows in
// engine/editor/inspector_registration.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ComponentRecord
{
    std::string m_type_name;                 // the class's type name: its class name
    std::string m_serialized_names;          // SERIALIZE_COMPONENTS: the "Properties" keys, "m_a, m_b"
    std::vector<std::string> m_connections;  // CONNECT_EVENTS: each handler's event type name, in order
    std::vector<std::string> m_dependencies; // Dependency<...>: the required classes' type names, in order
};

// The type names of the registered component classes, first registered first (the generated
// order: the catalogue's last class first).
const std::vector<std::string>& component_registration_order();
// The record of a registered class, or null.
const ComponentRecord* find_component_record(const std::string& type_name);

// The names of a property list, cut as the walkers cut them: at each ',', every blank removed;
// an empty list has none.
std::vector<std::string> split_property_names(std::string_view list);

// ---- Filled by the generated registration (properties.h) ----------------------------------

// Appends a class to the registration order and makes its record.
void note_component_registration(const std::string& type_name);
// The record of type_name, made empty on first use.
ComponentRecord& component_record(const std::string& type_name);
