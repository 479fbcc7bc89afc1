// The node inspector's editor of one link member: while the link is bound, "Linked to " and the
// variable's name with an "UnLink" button; while it is not, the link's own value under the label
// with a "Link" button that lists the blueprint's variables of the link's value type.
//
// Only a change of the own value counts as a change (the result); binding and unbinding do not,
// since the node inspector records no undo steps. A bound link whose variable is gone (removed in
// the blueprint inspector) is unbound before it is drawn, so no row reads a removed variable.
#pragma once

#include "engine/behaviour_trees/blueprint.h"
#include "engine/behaviour_trees/link.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/widgets.h"

#include <string>
#include <type_traits>
#include <vector>

namespace link_editor_detail
{
// The bound row; true when the link is still bound after it ("UnLink" unbinds it).
bool draw_bound_row(ILink& link, const char* label);
// The start of the unbound row: the item width, the label line and the value's place.
void begin_unbound_row(const char* label);
// The end of the unbound row: the "Link" button and its popup over the candidates' names, which
// binds the link by the chosen name. filter is the value type's own filter, kept between calls.
void end_unbound_row(ILink& link, const char* label, const std::vector<std::string>& candidates,
                     std::string& filter);

// The own value's editor without a label column of its own; its identity is "##" + label.
template <class T>
bool edit_own_value(T& value, const std::string& id)
{
    if constexpr (std::is_enum_v<T>)
        return show_enum_combo(value, id.c_str(), false);
    else if constexpr (is_vector_v<T>)
        return show_vector(value, id.c_str(), false);
    else if constexpr (is_resource_handler_v<T>)
    {
        const bool shown = labels_visible;
        labels_visible = false;
        const bool changed = show_resource_picker(value, id.c_str());
        labels_visible = shown;
        return changed;
    }
    else
        return show_value(value, id.c_str(), false);
}
} // namespace link_editor_detail

// Whether the link's blueprint still holds, under the link's name, the variable it is bound to.
template <class T>
bool link_target_alive(const Link<T>& link)
{
    if (link.m_blueprint == nullptr)
        return false;
    IBlueprintVar* variable = link.m_blueprint->find_variable(link.m_name);
    if constexpr (is_variable_type<T>)
    {
        auto* typed = dynamic_cast<BlueprintVar<T>*>(variable);
        return typed != nullptr && &typed->m_value == link.m_target;
    }
    else
        return false;
}

template <class T>
bool show_link_in_editor(Link<T>& link, const char* label)
{
    if (link.m_linked && !link_target_alive(link))
        link.unlink();
    if (link.m_linked && link_editor_detail::draw_bound_row(link, label))
        return false;

    link_editor_detail::begin_unbound_row(label);
    const bool changed = link_editor_detail::edit_own_value(link.m_value, std::string("##") + label);
    std::vector<std::string> candidates;
    if (link.m_blueprint != nullptr)
    {
        for (const auto& [name, variable] : link.m_blueprint->m_vars)
        {
            if constexpr (is_variable_type<T>)
            {
                if (dynamic_cast<BlueprintVar<T>*>(variable.get()) != nullptr)
                    candidates.push_back(name);
            }
        }
    }
    static std::string filter;
    link_editor_detail::end_unbound_row(link, label, candidates, filter);
    return changed;
}
