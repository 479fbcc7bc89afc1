// What the node generator's lines expand into. The generated engine/data/source/nodes_data.cpp
// includes "properties.h" (engine/registration/properties.h, which includes this header) and the
// node headers by their bare names, then holds five lines per node class:
//
//   REGISTER_NODE(WaitNode)
//   SHOW_FUNCTIONS(WaitNode, ShowAsDefault, ShowAsDefault, ShowAsDefault, ShowAsDefault)
//   SHOW_PROPERTIES_NAMES(WaitNode, m_wait_time, m_cur_time, m_random_bounds, m_reset_timer)
//   SHOW_PROPERTIES_NODES(WaitNode, &WaitNode::m_wait_time, ...)
//   SERIALIZE_NODES(WaitNode, m_wait_time, m_cur_time, m_random_bounds, m_reset_timer)
//
// Together they define the operations NODE declares and the class's three registrations, in this
// order: FactoryManager<Serializable>, FactoryManager<Node>, then the node catalogue under the
// class's category (X::category). SHOW_FUNCTIONS and SHOW_PROPERTIES_NAMES are the component
// inspector's lines (engine/editor/inspector_registration.h); the node inspector walks the same
// tables and SHOW_PROPERTIES_NODES is its line (engine/editor/inspectors/node_inspector_registration.h).
//
// A node class is written in the generator's layout (see engine/core/component_marker.h): tags in
// block comments, each "/*", tag and "*/" a token of its own; every reflected member is a link:
//
//   class WaitNode : public Node
//   {
//   public:
//       static constexpr int category = 0; // NodeCategory::core
//       WaitNode();
//       int update() override;
//
//       /* [property] */ Link<float> m_wait_time;
//       ...
//       NODE
//   };
//   SPELL_CLASS(WaitNode)
#pragma once

#include "engine/behaviour_trees/blueprint.h"
#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"
#include "engine/reflection/factory_manager.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_properties.h"
#include "engine/serialization/pointer_table.h"

#include <json/value.h>

#include <string>
#include <string_view>

namespace node_inspector_detail
{
// The warning "Clone returns null"; null.
Node* clone_returns_null();
} // namespace node_inspector_detail

// ---- The walks over a class's links -------------------------------------------------------------

// {"NodeProperties": the children, "Properties": {name: {"Value": link array, "ID": link type}}};
// "Properties" stays null for a class without links.
template <class X, class... Links>
void write_node_json(const X& node, Json::Value& value, std::string_view names, const Links&... links)
{
    node.children_to_json(json_member_to_write(value, "NodeProperties"));
    Json::Value& properties = json_member_to_write(value, "Properties");
    write_properties(false, names, properties, links...);
}

// Reads the children first, then every link from its entry's "Value" ("ID" is not read). An absent
// or null entry, and a "Properties" that is not an object, leave the links as they are.
template <class X, class... Links>
void read_node_json(X& node, const Json::Value& value, std::string_view names, Links&... links)
{
    node.children_from_json(json_member(value, "NodeProperties"));
    const Json::Value& properties = json_member(value, "Properties");
    if (!properties.isNull() && !properties.isObject())
        note_ignored_value("Properties");
    read_properties(false, names, properties, links...);
}

// Gives every link the blueprint; a linked one binds again by its stored name.
template <class... Links>
void set_links_blueprint(Blueprint* blueprint, Links&... links)
{
    [[maybe_unused]] const auto step = [&](ILink& link)
    {
        link.m_blueprint = blueprint;
        if (link.m_linked)
            link.link_to_variable(link.m_name);
    };
    (step(links), ...);
}

// ---- The generated lines ------------------------------------------------------------------------

// The type name, clone and the three registrations.
#define REGISTER_NODE(X)                                                                                     \
    std::string X::type_name() const                                                                         \
    {                                                                                                        \
        return get_type_name<X>();                                                                           \
    }                                                                                                        \
    Node* X::clone()                                                                                         \
    {                                                                                                        \
        return node_inspector_detail::clone_returns_null();                                                  \
    }                                                                                                        \
    REGISTER_FACTORY(Serializable, X)                                                                        \
    REGISTER_FACTORY(Node, X)                                                                                \
    [[maybe_unused]] static const NodeFactoryRegistrar<X> ZELK_UNIQUE_NAME(zelk_node_catalogue_){            \
        get_type_name<X>()};

// The node document and the link binding over the serialized members.
#define SERIALIZE_NODES(X, ...)                                                                              \
    void X::to_json(Json::Value& value) const                                                                \
    {                                                                                                        \
        write_node_json(*this, value, #__VA_ARGS__ __VA_OPT__(, ) __VA_ARGS__);                              \
    }                                                                                                        \
    void X::from_json(const Json::Value& value)                                                              \
    {                                                                                                        \
        read_node_json(*this, value, #__VA_ARGS__ __VA_OPT__(, ) __VA_ARGS__);                               \
    }                                                                                                        \
    void X::set_blueprint_on_links([[maybe_unused]] Blueprint* blueprint)                                    \
    {                                                                                                        \
        set_links_blueprint(blueprint __VA_OPT__(, ) __VA_ARGS__);                                           \
    }
