// The inspector side of a component class's generated registration lines. The generated sources'
// "properties.h" (engine/registration/properties.h) includes this one; the generator writes,
// per class and in this order:
//   SHOW_FUNCTIONS(Vendor, ShowAsDefault, ShowAsDefault, &Vendor::show_m_selling_box)
//   SHOW_PROPERTIES_NAMES(Vendor, m_jump_force, m_time_between_jumps, m_selling_box)
//   SHOW_PROPERTIES(Vendor, &Vendor::m_jump_force, &Vendor::m_time_between_jumps, &Vendor::m_selling_box)
// and SHOW_PROPERTIES defines the class's Component::show_in_editor over the other two.
#pragma once

#include "engine/editor/inspector.h"
#include "engine/reflection/type_name.h"

#include <string_view>
#include <tuple>

// A class's show-function table, one entry per shown member in list order.
template <class X>
struct ShowFunctionTable;

// A class's shown-name list: the member names joined by ", ".
template <class X>
struct ShowNameList;

#define SHOW_FUNCTIONS(X, ...)                                                                               \
    template <>                                                                                              \
    struct ShowFunctionTable<X>                                                                              \
    {                                                                                                        \
        static constexpr auto entries = std::make_tuple(__VA_ARGS__);                                        \
    };

#define SHOW_PROPERTIES_NAMES(X, ...)                                                                        \
    template <>                                                                                              \
    struct ShowNameList<X>                                                                                   \
    {                                                                                                        \
        static constexpr std::string_view text = #__VA_ARGS__;                                               \
    };

#define SHOW_PROPERTIES(X, ...)                                                                              \
    bool X::show_in_editor()                                                                                 \
    {                                                                                                        \
        return show_component_section(*this, get_type_name<X>(), ShowNameList<X>::text,                      \
                                      ShowFunctionTable<X>::entries __VA_OPT__(, ) __VA_ARGS__);             \
    }
