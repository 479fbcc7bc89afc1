// The node inspector: what the node generator's SHOW_PROPERTIES_NODES line expands into (the other
// lines are in engine/behaviour_trees/node_registration.h). It walks the show-function table and the
// shown-name list of the component inspector's lines (inspector_registration.h).
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/editor/inspector.h"
#include "engine/editor/inspector_registration.h"
#include "engine/editor/inspectors/link_editor.h"
#include "engine/editor/widgets.h"
#include "engine/reflection/type_name.h"

#include <string>
#include <string_view>
#include <tuple>

namespace node_inspector_detail
{
// The class name as a label line (when labels are shown), two empty lines, item width 220.
void begin(const std::string& class_name);
void end();
} // namespace node_inspector_detail

// The default row of a node member: the link editor under the member's label.
template <class X, class T>
bool show_node_property(X& node, Link<T> X::*member, const std::string& name)
{
    const std::string label = member_label(name);
    return show_link_in_editor(node.*member, label.c_str());
}

// The node inspector: the class name (when labels are shown), two empty lines, then every member's
// row at item width 220; true when a row reported a change.
template <class X, class... Entries, class... Members>
bool show_node_inspector(X& node, std::string_view names, const std::tuple<Entries...>& entries,
                         Members... members)
{
    node_inspector_detail::begin(get_type_name<X>());
    bool changed = false;
    if constexpr (sizeof...(Members) > 0)
        changed = walk_shown_rows(
            node, names, entries,
            [](X& owner, auto member, const std::string& name)
            { return show_node_property(owner, member, name); },
            members...);
    node_inspector_detail::end();
    return changed;
}

// ---- The generated line ------------------------------------------------------------------------

// The node inspector over the class's show-function table and shown-name list.
#define SHOW_PROPERTIES_NODES(X, ...)                                                                        \
    bool X::show_in_editor()                                                                                 \
    {                                                                                                        \
        return show_node_inspector(*this, ShowNameList<X>::text,                                             \
                                   ShowFunctionTable<X>::entries __VA_OPT__(, ) __VA_ARGS__);                \
    }
