// The component inspector: each component of the selected object is one collapsible section
// whose rows are the class's shown members, walked in list order. A row is drawn by the
// default editor of its member's type (edit_with_undo) or by the class's own show function.
// The object's component list draws the sections and removes a component whose section was
// closed, recording the removal.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/editor/edit_with_undo.h"
#include "engine/serialization/name_list.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

class Object;

// The walk over the rows: every row is drawn, in list order, whatever the earlier rows
// reported; true when any row reported a change. An entry is ShowAsDefault, for which
// default_row(object, member, name) draws the row, or a pointer to the class's own show function
// (no argument, true when it changed something). The component and node inspectors share it.
template <class C, class DefaultRow, class... Entries, class... Members>
bool walk_shown_rows(C& object, std::string_view names, const std::tuple<Entries...>& entries,
                     DefaultRow&& default_row, Members... members)
{
    static_assert(sizeof...(Entries) == sizeof...(Members), "one show-function entry per shown member");
    std::size_t position = 0;
    bool changed = false;
    const auto row = [&](auto member, const auto& entry)
    {
        std::string name;
        position = cut_property_name(names, position, name);
        bool row_changed = false;
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, ShowAsDefault_t>)
            row_changed = default_row(object, member, name);
        else
            row_changed = (object.*entry)();
        changed = changed || row_changed;
    };
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (row(members, std::get<I>(entries)), ...);
    }
    (std::index_sequence_for<Members...>{});
    return changed;
}

// The component walk: default rows are edited with undo.
template <class C, class... Entries, class... Members>
bool show_properties(C& component, std::string_view names, const std::tuple<Entries...>& entries,
                     Members... members)
{
    return walk_shown_rows(
        component, names, entries,
        [](C& owner, auto member, const std::string& name) { return edit_with_undo(owner, member, name); },
        members...);
}

// The section's collapsing header titled with the type name, with a close button bound to
// header_open; true when it is expanded, and then the rows' item width is pushed.
bool begin_component_section(const std::string& type_name, bool& header_open);
void end_component_section();

// A component's section: the header, then the walk while it is expanded. A class without
// shown members draws the header alone and returns false.
template <class C, class... Entries, class... Members>
bool show_component_section(C& component, const std::string& type_name, std::string_view names,
                            const std::tuple<Entries...>& entries, Members... members)
{
    if (!begin_component_section(type_name, component.m_header_open))
        return false;
    const bool changed = show_properties(component, names, entries, members...);
    end_component_section();
    return changed;
}

// The object's component list: every entry's section, in list order. An entry removed while
// the list is drawn (a removal takes the components that depend on it) is not drawn. A
// component whose section was closed is removed by its type name after recording an
// ActionRemoveComp. True when any section reported a change.
bool show_components(Object& object);
