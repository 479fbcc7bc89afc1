/*
 * Binds a link to a blueprint variable by name and saves it as a JSON array: linked flag, variable
 * name and, for an external link, the blueprint's name. LinkIBlueprintVar searches its own
 * blueprint, LinkExternal a named blueprint of the same owner. Loading restores the flag and names
 * but not the variable pointer, which link_to_variable sets once m_blueprint is set.
 */
#include "engine/behaviour_trees/link.h"

#include "engine/base/report.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/object.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/pointer_table.h"

void ILink::write_head(Json::Value& array) const
{
    // Indexing by number needs an array, so a value of another kind is replaced.
    if (!array.isArray())
        array = Json::Value(Json::arrayValue);
    write_member(m_linked, array[0]);
    write_member(m_name, array[1]);
}

bool ILink::read_head(const Json::Value& array)
{
    // A value of the wrong kind is refused before either field is touched; null goes on to the
    // element reads.
    if (!array.isNull() && !array.isArray())
        return false;
    // Both reads run before their results are combined, so a bad flag does not keep the name from
    // loading.
    const bool linked_ok = read_member(m_linked, json_element(array, 0));
    const bool name_ok = read_member(m_name, json_element(array, 1));
    return linked_ok && name_ok;
}

// The result tells whether the search could run, not whether it found anything: an unknown name
// gives true and a null variable.
bool ILink::find_variable(const std::string& name, IBlueprintVar*& variable) const
{
    if (m_blueprint == nullptr)
    {
        report_error("Blueprint not set");
        return false;
    }
    variable = m_blueprint->find_variable(name);
    return true;
}

void read_json_string(const Json::Value& json, std::string& text)
{
    read_member(text, json);
}

namespace link_detail
{
void note_ignored_link(const std::string& type_name)
{
    note_ignored_value(type_name);
}
} // namespace link_detail

// ---- LinkIBlueprintVar ----------------------------------------------------------------------------

void LinkIBlueprintVar::to_json(Json::Value& value) const
{
    write_head(value);
}

void LinkIBlueprintVar::from_json(const Json::Value& value)
{
    if (!read_head(value))
        link_detail::note_ignored_link(type_name());
}

void LinkIBlueprintVar::link_to_variable(const std::string& name)
{
    IBlueprintVar* variable = nullptr;
    if (!find_variable(name, variable))
        return;
    // The name is kept even when no variable has it. m_var then keeps its old pointer, and the
    // cleared flag stops get_variable from returning it.
    m_name = name;
    if (variable == nullptr)
    {
        m_linked = false;
        return;
    }
    m_var = variable;
    m_linked = true;
}

IBlueprintVar* LinkIBlueprintVar::get_variable() const
{
    if (!m_linked)
    {
        report_warning("cannot use unlinked pointers !!");
        return nullptr;
    }
    return m_var;
}

// ---- LinkExternal ----------------------------------------------------------------------------------

void LinkExternal::to_json(Json::Value& value) const
{
    write_head(value);
    write_member(m_blueprint_name, value[2]);
}

void LinkExternal::from_json(const Json::Value& value)
{
    bool ok = read_head(value);
    // The read stands left of && so that it runs even after a failed head.
    ok = read_member(m_blueprint_name, json_element(value, 2)) && ok;
    if (!ok)
        link_detail::note_ignored_link(type_name());
}

void LinkExternal::link_to_variable(const std::string& name)
{
    if (m_blueprint == nullptr)
    {
        report_error("Blueprint not set");
        return;
    }
    // Without a blueprint name or an owner the link stays unchanged, as it does when no candidate
    // matches below.
    if (m_blueprint_name.empty() || m_blueprint->m_owner == nullptr)
        return;
    for (Blueprint* candidate : m_blueprint->m_owner->get_blueprints())
    {
        if (candidate->get_name() == m_blueprint_name)
        {
            link_to_blueprint_variable(name, candidate);
            return;
        }
    }
}

void LinkExternal::link_to_blueprint_variable(const std::string& name, Blueprint* other)
{
    if (other == nullptr)
    {
        report_error("The other blueprint does not exist(node_link)");
        return;
    }
    m_name = name;
    IBlueprintVar* variable = other->find_variable(name);
    if (variable == nullptr)
    {
        m_linked = false;
        return;
    }
    m_linked = true;
    m_var = variable;
    // Stored only on success, so a failed search keeps the earlier blueprint name.
    m_blueprint_name = other->get_name();
}

IBlueprintVar* LinkExternal::get_variable() const
{
    if (!m_linked)
    {
        report_warning("cannot use unlinked pointers !!");
        return nullptr;
    }
    return m_var;
}
