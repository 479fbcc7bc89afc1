// Value conversions: the one JSON form and read rule of every member type. The property walkers,
// the object and scene readers and every hand-written settings record go through write_member and
// read_member, so a value has one written form in every document.
//
// Written forms:
//   float, int, unsigned, bool, string    JSON real (a float widened to double), signed integer,
//                                         unsigned integer, boolean, string
//   enum                                  its value as a signed integer
//   vec2, vec3, vec4, Color, quat         array of reals; [r, g, b, a]; a quaternion [x, y, z, w]
//   ResourceHandler<T>                    {"Resource Name": name}, {"Resource Name": null} when null
//                                         (its rule comes with engine/resources/resource_reference.h)
//   pointer to a serializable class       its identity (pointer_table.h)
//   unique_ptr to a serializable class    its identity; the reader takes the pointee
//   nested serializable value             {"Value": its own JSON, "ID": its type name}
//   std::array<T, N>                      array of N elements
//   std::vector<T>                        array of elements; an empty list is written as null
//   std::pair<K, V>                       {"Key": K, "Value": V} (key frames, named values)
//   std::map<K, V>                        array of {"Key": K, "Value": V}, in key order
//
// Read rules. null (an absent key) never changes a member. A scalar member is assigned only from a
// value its type can take (a number, a boolean, or for a string also a string), converted as
// jsoncpp converts: a boolean read into a number gives 1 or 0, a real read into an integer is
// truncated, a number read into a string gives its text. A vector takes each of its first N
// elements that is such a value and keeps the other components. An enum takes any integer,
// unchecked. A list that reads an array is emptied and gets one element per JSON element, each
// made fresh (0, empty, null, the class's defaults, time 0 with the zero vector or the identity
// rotation) and then read; any other value keeps the list. A fixed array reads in place, at most N
// elements. A nested value reads its own members from "Value".
//
// A value of the wrong kind (a string where a number is read, a negative number for an unsigned,
// an object where an array is read) keeps the member, as null does; read_member then returns false
// so that the caller can note the key (note_ignored_value).
#pragma once

#include "engine/serialization/json_access.h"
#include "engine/serialization/pointer_table.h"
#include "engine/utils/color.h"

#include <json/value.h>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The rule of one member type: static write(value, json) and read(value, json) -> bool. A type
// without a rule does not compile.
template <class T>
struct JsonRule;

// Writes value into json (a member's entry, created null) in its type's form.
template <class T>
void write_member(const T& value, Json::Value& json)
{
    JsonRule<T>::write(value, json);
}

// Reads value from json by its type's rule; false when a value of the wrong kind was ignored.
template <class T>
bool read_member(T& value, const Json::Value& json)
{
    return JsonRule<T>::read(value, json);
}

// Notes that an array of size elements under key was read only up to its first read elements. Out
// of line: the readers of nested documents stand on the stack once per level of nesting.
void note_elements_left_out(std::string_view key, Json::ArrayIndex size, Json::ArrayIndex read);

// The number of elements of an array that T's rule reads at most: N for the vectors, colours,
// rotations and fixed arrays; 0 for every other type, whose rule reads a whole array or none.
template <class T>
inline constexpr Json::ArrayIndex json_elements_read = 0;
template <>
inline constexpr Json::ArrayIndex json_elements_read<glm::vec2> = 2;
template <>
inline constexpr Json::ArrayIndex json_elements_read<glm::vec3> = 3;
template <>
inline constexpr Json::ArrayIndex json_elements_read<glm::vec4> = 4;
template <>
inline constexpr Json::ArrayIndex json_elements_read<glm::quat> = 4;
template <>
inline constexpr Json::ArrayIndex json_elements_read<Color> = 4;
template <class T, std::size_t N>
inline constexpr Json::ArrayIndex json_elements_read<std::array<T, N>> = static_cast<Json::ArrayIndex>(N);

// Notes, under key, the elements of an array that T's rule left out because it reads fewer (a
// "Position" of a million numbers reads three): the read goes on as before, and the document's
// read reports the note once when it ends. Nothing for an array that fits or another value.
template <class T>
void note_unread_elements(std::string_view key, const Json::Value& json)
{
    constexpr Json::ArrayIndex read = json_elements_read<T>;
    if constexpr (read > 0)
    {
        if (json.isArray() && json.size() > read)
            note_elements_left_out(key, json.size(), read);
    }
}

// The vector converters under their own names, for hand-written readers and writers.
void write_vec2(const glm::vec2& value, Json::Value& json);
void write_vec3(const glm::vec3& value, Json::Value& json);
void write_vec4(const glm::vec4& value, Json::Value& json);
void write_vec4(const glm::quat& value, Json::Value& json);
void write_vec4(const Color& value, Json::Value& json);
bool read_vec2(glm::vec2& value, const Json::Value& json);
bool read_vec3(glm::vec3& value, const Json::Value& json);
bool read_vec4(glm::vec4& value, const Json::Value& json);
bool read_vec4(glm::quat& value, const Json::Value& json);
bool read_vec4(Color& value, const Json::Value& json);

// The value a list element starts from before it is read: T{}, except that a rotation starts as
// the identity.
template <class T>
struct FreshValue
{
    static T make() { return T{}; }
};

// ---- Scalars and vectors (defined in json_values.cpp) --------------------------------------------

#define ZELK_OUT_OF_LINE_JSON_RULE(Type)                                                                     \
    template <>                                                                                              \
    struct JsonRule<Type>                                                                                    \
    {                                                                                                        \
        static void write(const Type& value, Json::Value& json);                                             \
        static bool read(Type& value, const Json::Value& json);                                              \
    };
ZELK_OUT_OF_LINE_JSON_RULE(float)
ZELK_OUT_OF_LINE_JSON_RULE(int)
ZELK_OUT_OF_LINE_JSON_RULE(unsigned int)
ZELK_OUT_OF_LINE_JSON_RULE(bool)
ZELK_OUT_OF_LINE_JSON_RULE(std::string)
ZELK_OUT_OF_LINE_JSON_RULE(glm::vec2)
ZELK_OUT_OF_LINE_JSON_RULE(glm::vec3)
ZELK_OUT_OF_LINE_JSON_RULE(glm::vec4)
ZELK_OUT_OF_LINE_JSON_RULE(glm::quat)
ZELK_OUT_OF_LINE_JSON_RULE(Color)
#undef ZELK_OUT_OF_LINE_JSON_RULE

template <class E>
requires std::is_enum_v<E>
struct JsonRule<E>
{
    static void write(const E& value, Json::Value& json)
    {
        json = Json::Value(static_cast<Json::Int>(value));
    }
    static bool read(E& value, const Json::Value& json)
    {
        int number = static_cast<int>(value);
        const bool ok = JsonRule<int>::read(number, json);
        value = static_cast<E>(number);
        return ok;
    }
};

template <>
struct FreshValue<glm::quat>
{
    static glm::quat make() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); } // w first: the identity
};

// ---- References and nested values ----------------------------------------------------

template <class T>
requires std::is_base_of_v<Serializable, T>
struct JsonRule<T*>
{
    static void write(T* const& value, Json::Value& json) { write_pointer(value, json); }
    static bool read(T*& value, const Json::Value& json) { return read_pointer(value, json); }
};

template <class T, class D>
struct JsonRule<std::unique_ptr<T, D>>
{
    static void write(const std::unique_ptr<T, D>& value, Json::Value& json)
    {
        write_pointer(value.get(), json);
    }
    static bool read(std::unique_ptr<T, D>& value, const Json::Value& json)
    {
        return read_owned_pointer(value, json);
    }
};

template <class T>
requires std::is_base_of_v<Serializable, T>
struct JsonRule<T>
{
    static void write(const T& value, Json::Value& json) { write_tagged(value, json); }
    // The value reads itself in place, never replaced by a new object.
    static bool read(T& value, const Json::Value& json)
    {
        read_tagged(value, json);
        return json.isNull() || json.isObject();
    }
};

// ---- Containers ------------------------------------------------------------------------------

template <class T, std::size_t N>
struct JsonRule<std::array<T, N>>
{
    static void write(const std::array<T, N>& value, Json::Value& json)
    {
        json = Json::Value(Json::arrayValue);
        for (const T& element : value)
            write_member(element, json.append(Json::Value()));
    }
    static bool read(std::array<T, N>& value, const Json::Value& json)
    {
        if (json.isNull())
            return true;
        if (!json.isArray())
            return false;
        bool ok = true;
        for (Json::ArrayIndex i = 0; i < json.size() && i < N; ++i)
            ok = read_member(value[i], json[i]) && ok;
        return ok;
    }
};

template <class T, class A>
struct JsonRule<std::vector<T, A>>
{
    static void write(const std::vector<T, A>& value, Json::Value& json)
    {
        json = Json::Value();
        for (const auto& element : value)
            write_member(static_cast<const T&>(element), json.append(Json::Value()));
    }
    static bool read(std::vector<T, A>& value, const Json::Value& json)
    {
        if (!json.isArray())
            return json.isNull();
        value.clear();
        value.reserve(json.size());
        bool ok = true;
        for (Json::ArrayIndex i = 0; i < json.size(); ++i)
        {
            T element = FreshValue<T>::make();
            ok = read_member(element, json[i]) && ok;
            value.push_back(std::move(element));
        }
        return ok;
    }
};

template <class K, class V>
struct JsonRule<std::pair<K, V>>
{
    static void write(const std::pair<K, V>& value, Json::Value& json)
    {
        write_member(value.first, json_member_to_write(json, "Key"));
        write_member(value.second, json_member_to_write(json, "Value"));
    }
    // Stops at a null or absent "Key" (the pair keeps its fresh value), and reads "Value" only
    // after a "Key".
    static bool read(std::pair<K, V>& value, const Json::Value& json)
    {
        if (!json.isNull() && !json.isObject())
            return false;
        const Json::Value& key = json_member(json, "Key");
        if (key.isNull())
            return true;
        bool ok = read_member(value.first, key);
        const Json::Value& second = json_member(json, "Value");
        if (!second.isNull())
            ok = read_member(value.second, second) && ok;
        return ok;
    }
};

template <class A, class B>
struct FreshValue<std::pair<A, B>>
{
    static std::pair<A, B> make() { return {FreshValue<A>::make(), FreshValue<B>::make()}; }
};

namespace json_values_detail
{
// A map element whose key is already present: the value read for it is dropped. A pointee it took
// is handed back untaken, not released, since other references of the document may hold it.
template <class V>
void drop_duplicate(V&)
{
}
template <class T, class D>
void drop_duplicate(std::unique_ptr<T, D>& value)
{
    if (value != nullptr)
        unclaim_pointee(value.release());
}
} // namespace json_values_detail

template <class K, class V, class C, class A>
struct JsonRule<std::map<K, V, C, A>>
{
    static void write(const std::map<K, V, C, A>& value, Json::Value& json)
    {
        json = Json::Value();
        for (const auto& element : value)
        {
            Json::Value& entry = json.append(Json::Value(Json::objectValue));
            write_member(element.first, entry["Key"]);
            write_member(element.second, entry["Value"]);
        }
    }
    // Each element's "Key" and "Value" are read independently (a missing key gives the fresh key);
    // the first element of a key wins.
    static bool read(std::map<K, V, C, A>& value, const Json::Value& json)
    {
        if (!json.isArray())
            return json.isNull();
        value.clear();
        bool ok = true;
        for (Json::ArrayIndex i = 0; i < json.size(); ++i)
        {
            const Json::Value& element = json[i];
            ok = (element.isNull() || element.isObject()) && ok;
            K key = FreshValue<K>::make();
            V mapped = FreshValue<V>::make();
            ok = read_member(key, json_member(element, "Key")) && ok;
            ok = read_member(mapped, json_member(element, "Value")) && ok;
            const auto [place, inserted] = value.try_emplace(std::move(key), std::move(mapped));
            if (!inserted)
                json_values_detail::drop_duplicate(mapped);
        }
        return ok;
    }
};
