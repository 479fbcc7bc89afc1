// What the component generator's lines expand into. The generated files include it through
// "properties.h" (engine/registration/properties.h, found by its bare name on the game
// library's include path): engine/data/source/components_data.cpp for the lines below, and the
// node generator's engine/data/source/nodes_data.cpp for the node lines
// (engine/behaviour_trees/node_registration.h):
//
//   REGISTER_COMPONENT(Camera)                     components_data.h, once per class
//   SHOW_FUNCTIONS(Camera, &Camera::show_m_fov, ShowAsDefault)
//   SHOW_PROPERTIES_NAMES(Camera, m_fov, m_near)
//   SHOW_PROPERTIES(Camera, &Camera::m_fov, &Camera::m_near)
//   SERIALIZE_COMPONENTS(Camera, m_fov, m_near)
//   ADD_DEPENDENCIES(Camera)
//   CONNECT_EVENTS(Camera, &Camera::on_window_resized)
//
// Every line is one template instance: nothing per class is written by hand. Together they
// define the operations that COMPONENT (engine/core/component_marker.h) declares, the class's
// pool and its two factory registrations (REGISTER_COMPONENT, in register_component.h: its lines
// come first in the generated source, through the component headers), the typed registration data
// (ComponentReflection) and its plain copy in the component records (component_records.h). The three
// inspector lines (SHOW_FUNCTIONS, SHOW_PROPERTIES_NAMES, SHOW_PROPERTIES: the show-function table, the
// shown-name list, the member pointers and show_in_editor over them) are the inspector's, in
// engine/editor/inspector_registration.h, which "properties.h" includes beside this header.
//
// Why the typed data lives in specialisations of ComponentReflection: a generated line stands at
// global scope, where a private member cannot be named; COMPONENT befriends every
// ComponentReflection, so each line can take the pointers to the handlers of its class.
#pragma once

#include "engine/behaviour_trees/node_registration.h"
#include "engine/core/component_marker.h"
#include "engine/core/component_records.h"
#include "engine/core/object.h"
#include "engine/pools/pool_registry.h"
#include "engine/reflection/factory_manager.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_properties.h"
#include "engine/serialization/name_list.h"
#include "engine/serialization/pointer_table.h"

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// The tags of the kinds of registration data of class X: ComponentReflection<SerializedNamesOf<X>>
// holds X's serialized-member list, ComponentReflection<ConnectionsOf<X>> its handlers.
template <class X>
struct SerializedNamesOf;
template <class X>
struct ConnectionsOf;

namespace registration_detail
{
// The event type of a handler.
template <class T, class E>
E event_of(void (T::*)(const E&));
} // namespace registration_detail

// ---- Component JSON ------------------------------------------------------------

// {"Dependencies": null or [references to the required components], "Properties": {"owner":
// reference, one key per serialized member}}. Members already present under other keys stay.
template <class X, class... Members>
void write_component_json(const X& component, Json::Value& value, std::string_view names,
                          const Members&... members)
{
    Json::Value& dependencies = json_member_to_write(value, "Dependencies");
    if constexpr (has_dependencies<X>)
    {
        Json::ArrayIndex i = 0;
        std::apply([&](const auto*... required) { (write_pointer(required, dependencies[i++]), ...); },
                   component.dependency_pointers());
    }
    Json::Value& properties = json_member_to_write(value, "Properties");
    write_pointer(static_cast<const Object*>(component.m_owner), json_member_to_write(properties, "owner"));
    write_properties(saving_archetype(component.m_owner), names, properties, members...);
}

// Reads what write_component_json writes. An absent key, a null and a value of the wrong kind
// (a "Dependencies" that is not an array, a "Properties" that is not an object, a member of the
// wrong kind) keep what they would have set; the wrong kinds are noted for the document's report.
// A shorter "Dependencies" array leaves the remaining pointers as they are.
template <class X, class... Members>
void read_component_json(X& component, const Json::Value& value, std::string_view names, Members&... members)
{
    const Json::Value& dependencies = json_member(value, "Dependencies");
    if constexpr (has_dependencies<X>)
    {
        if (dependencies.isArray())
        {
            Json::ArrayIndex i = 0;
            std::apply(
                [&](auto*&... required)
                {
                    ((read_pointer(required, json_element(dependencies, i))
                          ? void()
                          : note_ignored_value("Dependencies"),
                      ++i),
                     ...);
                },
                component.dependency_pointers());
        }
        else if (!dependencies.isNull())
            note_ignored_value("Dependencies");
    }
    const Json::Value& properties = json_member(value, "Properties");
    if (!properties.isNull() && !properties.isObject())
        note_ignored_value("Properties");
    if (!read_pointer(component.m_owner, json_member(properties, "owner")))
        note_ignored_value("owner");
    read_properties(saving_archetype(component.m_owner), names, properties, members...);
}

// ---- Static recorders: the plain copy of the data in the component records ----------------------

template <class X>
struct SerializedNamesRecorder
{
    SerializedNamesRecorder()
    {
        component_record(get_type_name<X>()).m_serialized_names =
            std::string(ComponentReflection<SerializedNamesOf<X>>::text);
    }
};

template <class... Required>
std::vector<std::string> dependency_names(const Dependency<Required...>*)
{
    return {get_type_name<Required>()...};
}
inline std::vector<std::string> dependency_names(const void*)
{
    return {};
}

template <class X>
struct DependenciesRecorder
{
    DependenciesRecorder()
    {
        component_record(get_type_name<X>()).m_dependencies =
            dependency_names(static_cast<const X*>(nullptr));
    }
};

template <class X>
struct ConnectionsRecorder
{
    ConnectionsRecorder()
    {
        std::vector<std::string>& connections = component_record(get_type_name<X>()).m_connections;
        connections.clear();
        std::apply(
            [&](auto... handler) {
                (connections.push_back(get_type_name<decltype(registration_detail::event_of(handler))>()),
                 ...);
            },
            ComponentReflection<ConnectionsOf<X>>::handlers);
    }
};

// The body of X::subscribe_events: one Component::connect per handler of X's connection list, in
// order. The handlers are compile-time constants, so dispatch calls each straight from its record.
template <class X, std::size_t... I>
void connect_all(X& component, std::index_sequence<I...>)
{
    (component.template connect<std::get<I>(ComponentReflection<ConnectionsOf<X>>::handlers)>(), ...);
}

// ---- The generated lines ----------------------------------------------------------------------

// The serialized-member list and the JSON operations over it.
#define SERIALIZE_COMPONENTS(X, ...)                                                                         \
    template <>                                                                                              \
    struct ComponentReflection<SerializedNamesOf<X>>                                                         \
    {                                                                                                        \
        static constexpr std::string_view text = #__VA_ARGS__;                                               \
    };                                                                                                       \
    [[maybe_unused]] static const SerializedNamesRecorder<X> ZELK_UNIQUE_NAME(zelk_serialized_names_);       \
    void X::to_json(Json::Value& value) const                                                                \
    {                                                                                                        \
        static_assert(count_list_names(ComponentReflection<SerializedNamesOf<X>>::text) ==                   \
                          std::tuple_size_v<decltype(std::tie(__VA_ARGS__))>,                                \
                      "the serialized-member list of " #X " names as many members as it is given");          \
        write_component_json(*this, value,                                                                   \
                             ComponentReflection<SerializedNamesOf<X>>::text __VA_OPT__(, ) __VA_ARGS__);    \
    }                                                                                                        \
    void X::from_json(const Json::Value& value)                                                              \
    {                                                                                                        \
        read_component_json(*this, value,                                                                    \
                            ComponentReflection<SerializedNamesOf<X>>::text __VA_OPT__(, ) __VA_ARGS__);     \
    }

// The dependency links: X's Dependency base, when it has one.
#define ADD_DEPENDENCIES(X)                                                                                  \
    void X::link_dependencies()                                                                              \
    {                                                                                                        \
        link_class_dependencies(*this);                                                                      \
    }                                                                                                        \
    void X::relink()                                                                                         \
    {                                                                                                        \
        link_dependencies();                                                                                 \
    }                                                                                                        \
    [[maybe_unused]] static const DependenciesRecorder<X> ZELK_UNIQUE_NAME(zelk_dependencies_);

// One connection per handler, in the given order.
#define CONNECT_EVENTS(X, ...)                                                                               \
    template <>                                                                                              \
    struct ComponentReflection<ConnectionsOf<X>>                                                             \
    {                                                                                                        \
        static constexpr auto handlers = std::make_tuple(__VA_ARGS__);                                       \
    };                                                                                                       \
    [[maybe_unused]] static const ConnectionsRecorder<X> ZELK_UNIQUE_NAME(zelk_connections_);                \
    void X::subscribe_events()                                                                               \
    {                                                                                                        \
        connect_all(*this,                                                                                   \
                    std::make_index_sequence<                                                                \
                        std::tuple_size_v<decltype(ComponentReflection<ConnectionsOf<X>>::handlers)>>{});    \
    }
