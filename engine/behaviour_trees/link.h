// Links: the inputs of behaviour-tree nodes. A link either holds a value of its own or is bound,
// by variable name, to a variable of a Blueprint, so one node runs on a constant typed into its
// inspector or on a variable that other nodes change while the tree runs.
//
//   Link<T>            a typed input with a local value, bound to a BlueprintVar<T> of the
//                      node's own blueprint
//   LinkIBlueprintVar  a reference to a variable of any type of the link's blueprint
//   LinkExternal       a reference to a variable of another blueprint of the same object,
//                      found through that blueprint's name
//
// A link binds when its node is attached to its blueprint and when a variable is picked in the
// editor; from then on it reaches the variable through a cached pointer, so reading a bound input
// during a tick costs no lookup.
//
// JSON: [linked, variable name, local value] for Link<T> (a bound link still saves its own local
// value), [linked, variable name] for LinkIBlueprintVar, [linked, variable name, other blueprint's
// name] for LinkExternal. Reading never binds; the next attach settles the binding.
#pragma once

#include "engine/behaviour_trees/blueprint_var.h"
#include "engine/reflection/glm_type_names.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

#include <string>

class Blueprint;

class ILink : public Serializable
{
public:
    // Binds the link to the variable of that name (see each class). A link without a blueprint
    // reports "Blueprint not set" and does not change.
    virtual void link_to_variable(const std::string& name) = 0;
    // The link uses its own value again; its variable name stays.
    virtual void unlink() = 0;

    std::string get_name() const { return m_name; }

    Blueprint* m_blueprint = nullptr; // not owned: whose variables the link binds to
    bool m_linked = false;            // reads and writes go to the bound variable
    std::string m_name;               // the variable's name; kept after unlinking

protected:
    // Elements 0 and 1 of the link's array.
    void write_head(Json::Value& array) const;
    // Reads elements 0 and 1 where they are a boolean (or number) and a text (or number); false
    // when an element of the wrong kind was ignored.
    bool read_head(const Json::Value& array);
    // Looks name up in m_blueprint's variables; null when it has none of that name. Reports
    // "Blueprint not set" and returns false when the link has no blueprint.
    bool find_variable(const std::string& name, IBlueprintVar*& variable) const;
};

template <class T>
class Link final : public ILink
{
public:
    Link() = default;
    explicit Link(T value) : m_value(std::move(value)) {}

    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return get_type_name<Link<T>>(); }
    // A variable of that name that holds a T binds the link; one of another type reports "Data was
    // not of type T" and leaves the link unlinked; no variable of that name leaves it unlinked.
    void link_to_variable(const std::string& name) override;
    void unlink() override
    {
        m_linked = false;
        m_target = nullptr;
    }

    // The bound variable's value while linked, else the local value. A link marked linked that
    // never found its variable (a tree read but not attached) reads its local value.
    T& get() { return m_linked && m_target != nullptr ? *m_target : m_value; }
    const T& get() const { return m_linked && m_target != nullptr ? *m_target : m_value; }

    T m_value{};           // the local value, always the one saved
    T* m_target = nullptr; // not owned: the value inside the bound BlueprintVar<T>
};

class LinkIBlueprintVar final : public ILink
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return get_type_name<LinkIBlueprintVar>(); }
    // Binds to the variable of that name, of any type; none of that name leaves it unlinked.
    void link_to_variable(const std::string& name) override;
    void unlink() override
    {
        m_linked = false;
        m_var = nullptr;
    }
    // The bound variable; an unlinked link warns "cannot use unlinked pointers !!" and gives null.
    IBlueprintVar* get_variable() const;

    IBlueprintVar* m_var = nullptr; // not owned
};

class LinkExternal final : public ILink
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return get_type_name<LinkExternal>(); }
    // Finds the blueprint named m_blueprint_name among the blueprints of m_blueprint's object and
    // binds to its variable of that name. An empty name, or no such blueprint, changes nothing.
    void link_to_variable(const std::string& name) override;
    void unlink() override
    {
        m_linked = false;
        m_var = nullptr;
    }
    // Binds to other's variable of that name and records other's name; a null other reports "The
    // other blueprint does not exist(node_link)" and changes nothing.
    void link_to_blueprint_variable(const std::string& name, Blueprint* other);
    // As LinkIBlueprintVar::get_variable.
    IBlueprintVar* get_variable() const;

    IBlueprintVar* m_var = nullptr; // not owned
    std::string m_blueprint_name;
};

SPELL_CLASS_TEMPLATE(Link)
SPELL_CLASS(LinkIBlueprintVar)
SPELL_CLASS(LinkExternal)

// Sets text to the string conversion of json when it is a scalar; otherwise keeps it.
void read_json_string(const Json::Value& json, std::string& text);

// ---- Definitions ------------------------------------------------------------------------------

namespace link_detail
{
// Notes a link array with an element of the wrong kind for the document's report.
void note_ignored_link(const std::string& type_name);
} // namespace link_detail

template <class T>
void Link<T>::to_json(Json::Value& value) const
{
    write_head(value);
    write_member(m_value, value[2]);
}

template <class T>
void Link<T>::from_json(const Json::Value& value)
{
    bool ok = read_head(value);
    ok = read_member(m_value, json_element(value, 2)) && ok;
    if (!ok)
        link_detail::note_ignored_link(type_name());
}

template <class T>
void Link<T>::link_to_variable(const std::string& name)
{
    IBlueprintVar* variable = nullptr;
    if (!find_variable(name, variable))
        return;
    m_name = name;
    if (variable == nullptr)
    {
        m_linked = false;
        return;
    }
    m_target = resolve_link_target<T>(*variable);
    m_linked = m_target != nullptr;
}
