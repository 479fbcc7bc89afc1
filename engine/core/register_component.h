// REGISTER_COMPONENT, the line of engine/data/components_data.h: a class's type name, its pool,
// its place in the registration order and its two factory registrations. The generated source
// meets these lines (through components_data.h) before it includes "properties.h", so the macro
// comes with every component header (component_marker.h includes this one).
#pragma once

#include "engine/core/component_records.h"
#include "engine/pools/pool_registry.h"
#include "engine/reflection/factory_manager.h"
#include "engine/reflection/type_name.h"

class Component;
class Serializable;

// Appends X to the registration order (component_records.h).
template <class X>
struct ComponentOrderEntry
{
    ComponentOrderEntry() { note_component_registration(get_type_name<X>()); }
};

// Defines X::type_name, declares X's pool, notes X's place in the registration order, then
// registers X in FactoryManager<Serializable> and in FactoryManager<Component>, in that order,
// each under a copy of get_type_name<X>(). The lines run from the catalogue's last class to its
// first, so Vendor registers first and AudioEmitter last.
#define REGISTER_COMPONENT(X)                                                                                \
    std::string X::type_name() const                                                                         \
    {                                                                                                        \
        return get_type_name<X>();                                                                           \
    }                                                                                                        \
    DECLARE_POOL(X)                                                                                          \
    [[maybe_unused]] static const ComponentOrderEntry<X> ZELK_UNIQUE_NAME(zelk_component_order_);            \
    REGISTER_FACTORY(Serializable, X)                                                                        \
    REGISTER_FACTORY(Component, X)
