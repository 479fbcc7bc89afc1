// The editors of the members that are more than one plain value: lists, time-and-value pairs,
// generated enums, resource handles and object pointers, and show_member, which picks the
// editor that fits a member's type. Each returns true in the call in which it changed the value.
#pragma once

#include "engine/editor/widgets.h"
#include "engine/reflection/serializable.h"
#include "engine/resources/resource.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/enum_tables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The most elements the size field of a list accepts; a larger size is clamped with one
// warning per edit, so that a mistyped number cannot freeze the editor.
inline constexpr int max_vector_size = 100000;

//-----------------------------------------------------------------------------
// Type tests used to choose an editor
//-----------------------------------------------------------------------------

template <class T>
inline constexpr bool is_vector_v = false;
template <class E, class A>
inline constexpr bool is_vector_v<std::vector<E, A>> = true;

template <class T>
inline constexpr bool is_pair_v = false;
template <class A, class B>
inline constexpr bool is_pair_v<std::pair<A, B>> = true;

template <class T>
inline constexpr bool is_resource_handler_v = false;
template <class R>
inline constexpr bool is_resource_handler_v<ResourceHandler<R>> = true;

// The editors of value classes. Most take the row's label and title a tree node with it
// (Life, Movement, Knockback::KnockData, ...); some draw a title of their own and take none
// (DropGenerator's "Drops" node); ParticleEmitterData draws its fields in place (show).
template <class T>
concept HasLabelledEditor = requires(T& value, const char* label)
{
    {
        value.show_in_editor(label)
        } -> std::convertible_to<bool>;
};
template <class T>
concept HasOwnEditor = requires(T& value)
{
    {
        value.show_in_editor()
        } -> std::convertible_to<bool>;
};
template <class T>
concept HasFieldEditor = requires(T& value)
{
    {
        value.show()
        } -> std::convertible_to<bool>;
};

template <class T>
bool show_member(T& value, const char* label);

//-----------------------------------------------------------------------------
// Lists and pairs
//-----------------------------------------------------------------------------

// The head of a list editor: label column, label text and the "Size" field on size, clamped
// to 0..max_vector_size. True while the field is the active item.
bool draw_vector_size(int& size, const char* label, bool show_label);
// The "Elements" tree node; end_vector_elements only when it is open.
bool begin_vector_elements(const char* label);
void end_vector_elements();

// The value a list appends when the size field grows it.
template <class T>
T new_vector_element()
{
    if constexpr (std::is_same_v<T, glm::quat>)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    else if constexpr (is_pair_v<T>)
        return T{new_vector_element<typename T::first_type>(), new_vector_element<typename T::second_type>()};
    else
        return T{};
}

// A size field that resizes the list (appending the type's default elements) and a
// collapsible list with one editor per element, labelled by its index.
template <class T>
bool show_vector(std::vector<T>& values, const char* label, bool show_label = true)
{
    int size = static_cast<int>(values.size());
    bool changed = draw_vector_size(size, label, show_label);
    const std::size_t target = static_cast<std::size_t>(size);
    while (values.size() < target)
        values.push_back(new_vector_element<T>());
    while (values.size() > target)
        values.pop_back();
    if (!begin_vector_elements(label))
        return changed;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const std::string index = std::to_string(i);
        if (show_member(values[i], index.c_str()))
            changed = true;
    }
    end_vector_elements();
    return changed;
}

// The tree node of a pair; end_pair only when it is open.
bool begin_pair(const char* label);
void end_pair();

// A key of a time line: the time ("First") and its value ("Second") under a tree node.
template <class A, class B>
bool show_pair(std::pair<A, B>& pair, const char* label)
{
    if (!begin_pair(label))
        return false;
    const bool first = show_member(pair.first, "First");
    const bool second = show_member(pair.second, "Second");
    end_pair();
    return first || second;
}

//-----------------------------------------------------------------------------
// Enums
//-----------------------------------------------------------------------------

// A menu titled names[current] over the names; the position chosen in this call, or -1.
int show_name_menu(std::span<const std::string> names, std::size_t current, const char* label,
                   bool show_label);

// A menu over the enum's names. A value that is not in the table is repaired to the first
// value silently; true only in the call in which a name is chosen.
template <class E>
bool show_enum_combo(E& value, const char* label, bool show_label = true)
{
    const auto& names = get_enum_names<E>();
    const auto& values = get_enum_values<E>();
    std::size_t current = 0;
    if (const std::optional<std::size_t> position = enum_position(value))
        current = *position;
    else
        value = static_cast<E>(values[0]);
    const int chosen = show_name_menu(names, current, label, show_label);
    if (chosen < 0)
        return false;
    value = static_cast<E>(values[static_cast<std::size_t>(chosen)]);
    return true;
}

//-----------------------------------------------------------------------------
// Resource pickers
//-----------------------------------------------------------------------------

// A picker's name filter: terms cut at ',', trimmed, empty ones ignored. A name passes when
// there is no term; otherwise the first term that decides does (a term beginning with '-'
// rejects names containing the rest, any other accepts names containing it), and when none
// decides, the name passes only when every term begins with '-'. Letter case is ignored.
class PickerFilter
{
public:
    // Builds the terms from the buffer's text.
    void build();
    bool passes(std::string_view name) const;
    void set_text(std::string_view text);

    std::array<char, 256> m_buffer{};
    std::vector<std::string> m_terms;
};

// The one filter of T's pickers, shared by all of them and kept between openings.
template <class T>
PickerFilter& picker_filter()
{
    static PickerFilter filter;
    return filter;
}

// What the user did in a picker in one call.
struct PickerChoice
{
    enum Kind
    {
        nothing,
        null_entry,
        resource
    } m_kind = nothing;
    std::string m_name; // the chosen resource's name
};

// The picker's button (the held name shortened, or "<empty>") and its popup with the filter,
// "null" and the names in the order given. current is null for a null handle.
PickerChoice draw_resource_picker(const std::string* current, const char* label,
                                  std::span<const std::string_view> names, PickerFilter& filter);

// A button that opens a filtered list of T's resources; choosing one assigns its handle (loaded
// first when it is not), "null" assigns a null handle. True in the call of the choice.
template <class T>
bool show_resource_picker(ResourceHandler<T>& handle, const char* label)
{
    ResourceManager* manager = current_resource_manager();
    std::vector<std::string_view> names;
    if (manager != nullptr)
        for (const auto& entry : manager->table<T>())
            names.push_back(entry.first);
    const T* held = handle.get();
    const PickerChoice choice =
        draw_resource_picker(held ? &held->m_name : nullptr, label, names, picker_filter<T>());
    if (choice.m_kind == PickerChoice::nothing)
        return false;
    if (choice.m_kind == PickerChoice::null_entry || manager == nullptr)
        handle = ResourceHandler<T>();
    else
        handle = manager->get<T>(choice.m_name);
    return true;
}

//-----------------------------------------------------------------------------
// The editor of a member's type
//-----------------------------------------------------------------------------

template <class T>
bool show_member(T& value, const char* label)
{
    if constexpr (std::is_enum_v<T>)
        return show_enum_combo(value, label);
    else if constexpr (is_vector_v<T>)
        return show_vector(value, label);
    else if constexpr (is_pair_v<T>)
        return show_pair(value, label);
    else if constexpr (is_resource_handler_v<T>)
        return show_resource_picker(value, label);
    else if constexpr (std::is_same_v<T, Object*>)
        return show_object_picker(&value, label);
    else if constexpr (HasLabelledEditor<T>)
        return value.show_in_editor(label);
    else if constexpr (HasOwnEditor<T>)
        return value.show_in_editor();
    else if constexpr (HasFieldEditor<T>)
        return value.show();
    else if constexpr (std::is_base_of_v<Serializable, T>)
        return false; // a value class without an editor of its own has no row
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, glm::quat>)
        return show_value(value, label);
    else
        return show_value(value, label, true);
}
