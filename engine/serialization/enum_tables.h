// Enum name and value tables: for every enum of engine/utils/types.h (whose two table lines the enum
// generator writes into engine/data/enums_data.h), and for any other enum that declares its own, the
// enumerator values in declaration order and the enumerator names at the same positions. The editor
// shows enum members by these names; enum members are saved as their values (json_values.h).
//
// Declaring an enum's tables, at global scope after the enum:
//   ENUM_NAMES(LightType, directional, point, spot)
//   ENUM_VALUES(LightType, 0, 1, 2)
// The inspector's drop-down over these tables comes with the inspector.
#pragma once

#include "engine/serialization/name_list.h"
#include "engine/utils/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// An enum's name list, the enumerator names as the macro line gives them: "directional, point, spot".
template <class E>
struct EnumNameList;
// An enum's value table, in declaration order.
template <class E>
struct EnumValueList;

template <class E>
inline constexpr std::size_t enum_count = EnumValueList<E>::values.size();

// Fills slots from a name list with the property walkers' cut (properties.h): slot k takes the
// k-th comma-separated name without its blanks; names beyond the last slot are ignored.
void split_enum_names(std::string_view list, std::span<std::string> slots);

// Builds E's name table in place from its name list.
template <class E>
void make_enum_names(std::array<std::string, enum_count<E>>& names)
{
    split_enum_names(EnumNameList<E>::text, names);
}

// E's name table, built on first use and kept to the end of the program.
template <class E>
const std::array<std::string, enum_count<E>>& get_enum_names();

// E's value table.
template <class E>
constexpr const std::array<std::int32_t, enum_count<E>>& get_enum_values()
{
    return EnumValueList<E>::values;
}

// The position of value in E's value table (the first equal entry), or none: a combination of flag
// bits, or a number a document stored, has none.
template <class E>
std::optional<std::size_t> enum_position(E value);

// The name of value. A value that is not in the table warns "get string from enum did not found
// the enum, impossible?" and gives the first name.
template <class E>
std::string enum_to_name(E value);

#define ENUM_NAMES(E, ...)                                                                                   \
    template <>                                                                                              \
    struct EnumNameList<E>                                                                                   \
    {                                                                                                        \
        static constexpr std::string_view text = #__VA_ARGS__;                                               \
    };
#define ENUM_VALUES(E, ...)                                                                                  \
    template <>                                                                                              \
    struct EnumValueList<E>                                                                                  \
    {                                                                                                        \
        static constexpr std::array<std::int32_t, std::initializer_list<std::int32_t>{__VA_ARGS__}.size()>   \
            values{__VA_ARGS__};                                                                             \
    };

// ---- Definitions ------------------------------------------------------------------------------

namespace enum_tables_detail
{
void report_enum_not_found();
} // namespace enum_tables_detail

template <class E>
const std::array<std::string, enum_count<E>>& get_enum_names()
{
    static_assert(count_list_names(EnumNameList<E>::text) == enum_count<E>,
                  "an enum's name list and value table have one entry per enumerator");
    static const std::array<std::string, enum_count<E>>* const names = []
    {
        auto* made = new std::array<std::string, enum_count<E>>;
        make_enum_names<E>(*made);
        return made;
    }();
    return *names;
}

template <class E>
std::optional<std::size_t> enum_position(E value)
{
    const auto& values = get_enum_values<E>();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (values[i] == static_cast<std::int32_t>(value))
            return i;
    }
    return std::nullopt;
}

template <class E>
std::string enum_to_name(E value)
{
    const auto& names = get_enum_names<E>();
    if (const std::optional<std::size_t> position = enum_position(value))
        return names[*position];
    enum_tables_detail::report_enum_not_found();
    return names.empty() ? std::string() : names.front();
}

// The tables of the enums of engine/utils/types.h.
#include "engine/data/enums_data.h"
