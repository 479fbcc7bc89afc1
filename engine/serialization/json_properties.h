// Property-name lists and the JSON property walkers: a reflected class names its saved members in
// one text ("m_jump_force, m_time_between_jumps") and hands the members in the same order; the
// walkers pair the n-th name with the n-th member and write or read each member under its name,
// by the rule of its type (json_values.h).
//
// In a member function of a reflected class, the macros build the list from the members
// themselves, so names and members always agree:
//   WRITE_PROPERTIES(skip_references, json, m_speed, m_target, m_sound);
//   READ_PROPERTIES(skip_references, json, m_speed, m_target, m_sound);
// skip_references is the owner's archetype-saving flag (saving_archetype(m_owner) for a component):
// while it is set, members that refer to an Object are neither written (no key at all) nor read.
// The inspector walk over the shown-member list comes with the inspector.
#pragma once

#include "engine/serialization/json_values.h"
#include "engine/serialization/name_list.h"

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

class Object;

// The archetype-saving flag of a component's owner; false for a component without an owner.
bool saving_archetype(const Object* owner);

// Writes each member into json under its name from names (json becomes an object when it is not
// one). Names beyond the members are ignored.
template <class... Members>
void write_properties(bool skip_references, std::string_view names, Json::Value& json,
                      const Members&... members);

// Reads each member from json by its name; a missing or null key keeps the member, and so does a
// value of the wrong kind (noted under the member's name). A json that is not an object reads as
// null. Keys that no name lists are ignored.
template <class... Members>
void read_properties(bool skip_references, std::string_view names, const Json::Value& json,
                     Members&... members);

#define WRITE_PROPERTIES(skip_references, json, ...)                                                         \
    write_properties(skip_references, #__VA_ARGS__, json, __VA_ARGS__)
#define READ_PROPERTIES(skip_references, json, ...)                                                          \
    read_properties(skip_references, #__VA_ARGS__, json, __VA_ARGS__)

// ---- Definitions ------------------------------------------------------------------------------

namespace properties_detail
{
// Members that refer to another object: the ones an archetype leaves out.
template <class T>
inline constexpr bool refers_to_object = std::is_same_v<std::remove_cv_t<T>, Object*>;

// The walk's place in the list. A list that names fewer members than the walk is given is a
// programming error: it is reported once and the members without a name are left alone.
class NameCursor
{
public:
    explicit NameCursor(std::string_view names) : m_names(names) {}

    // The next name, or null when the list has none left.
    const std::string* next();

private:
    std::string_view m_names;
    std::size_t m_position = 0;
    std::string m_name;
    bool m_exhausted = false;
};
} // namespace properties_detail

template <class... Members>
void write_properties(bool skip_references, std::string_view names, Json::Value& json,
                      const Members&... members)
{
    if constexpr (sizeof...(Members) > 0)
    {
        if (!json.isObject())
            json = Json::Value(Json::objectValue);
        properties_detail::NameCursor cursor(names);
        const auto step = [&]<class T>(const T& member)
        {
            const std::string* name = cursor.next();
            if (name == nullptr || (properties_detail::refers_to_object<T> && skip_references))
                return;
            write_member(member, *json.demand(name->data(), name->data() + name->size()));
        };
        (step(members), ...);
    }
}

template <class... Members>
void read_properties(bool skip_references, std::string_view names, const Json::Value& json,
                     Members&... members)
{
    if constexpr (sizeof...(Members) > 0)
    {
        properties_detail::NameCursor cursor(names);
        const auto step = [&]<class T>(T& member)
        {
            const std::string* name = cursor.next();
            if (name == nullptr || (properties_detail::refers_to_object<T> && skip_references))
                return;
            const Json::Value& value = json_member(json, *name);
            if (!read_member(member, value))
                note_ignored_value(*name);
            note_unread_elements<T>(*name, value);
        };
        (step(members), ...);
    }
}
