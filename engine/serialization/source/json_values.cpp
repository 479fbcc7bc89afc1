/*
 * Converts numbers, booleans, strings, vectors, quaternions and colours to and from JSON, with one
 * JsonRule specialisation per type. Scalar reads go through read_scalar. The types made of several
 * floats are unpacked into an array, passed through write_components or read_components, and
 * rebuilt from it, so their elements follow the scalar rule too. A read returns false when it met
 * a value of the wrong kind, while null counts as success and changes nothing.
 */
#include "engine/serialization/json_values.h"

namespace
{
// The scalar rule: null keeps the member; a scalar that converts to the member's type is taken;
// anything else (an array, an object, a string under a number) keeps the member and is reported
// to the caller.
template <class T, class Convert>
bool read_scalar(T& value, const Json::Value& json, Json::ValueType kind, Convert convert)
{
    if (json.isNull())
        return true;
    // This check has to come before convert, because jsoncpp throws when asked for a value it
    // cannot convert. It covers the range as well: 3000000000 is refused for an int but taken for
    // an unsigned int.
    if (!is_json_scalar(json) || !json.isConvertibleTo(kind))
        return false;
    value = convert(json);
    return true;
}

bool read_float(float& value, const Json::Value& json)
{
    return read_scalar(value, json, Json::realValue, [](const Json::Value& v) { return v.asFloat(); });
}

// Element i of json becomes component i; a longer array keeps its further elements.
template <std::size_t N>
void write_components(const float (&components)[N], Json::Value& json)
{
    // An existing array is written into, not replaced; a value of another kind is dropped first,
    // since jsoncpp cannot index an object or a scalar by position.
    if (!json.isArray())
        json = Json::Value(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < N; ++i)
        json[i] = Json::Value(static_cast<double>(components[i]));
}

// The vector rule: each of the first N elements that holds a number (or a boolean) sets its
// component; a missing or null element keeps it; further elements are ignored.
template <std::size_t N>
bool read_components(float (&components)[N], const Json::Value& json)
{
    if (json.isNull())
        return true;
    if (!json.isArray())
        return false;
    bool ok = true;
    // read_float stands before ok in the condition, so a bad element does not stop the ones after
    // it: [1, "x", 3] sets components 0 and 2, keeps component 1 and returns false.
    for (Json::ArrayIndex i = 0; i < N; ++i)
        ok = read_float(components[i], json_element(json, i)) && ok;
    return ok;
}
} // namespace

// Adds a note to the current document read about array elements that were not used. size must be
// greater than read, as the unsigned subtraction would wrap otherwise. Size 6 with 4 read gives
// "the 2 elements after the first 4".
[[gnu::noinline]] void note_elements_left_out(std::string_view key, Json::ArrayIndex size,
                                              Json::ArrayIndex read)
{
    const Json::ArrayIndex left = size - read;
    note_read_problem((left == 1 ? std::string("the element") : "the " + std::to_string(left) + " elements") +
                      " after the first " + std::to_string(read) + " under \"" + std::string(key) + "\"");
}

// ---- Scalars ------------------------------------------------------------------------------------

void JsonRule<float>::write(const float& value, Json::Value& json)
{
    json = Json::Value(static_cast<double>(value));
}
bool JsonRule<float>::read(float& value, const Json::Value& json)
{
    return read_float(value, json);
}

void JsonRule<int>::write(const int& value, Json::Value& json)
{
    json = Json::Value(static_cast<Json::Int>(value));
}
bool JsonRule<int>::read(int& value, const Json::Value& json)
{
    // A fraction is cut toward zero, so 2.7 reads as 2, and a boolean reads as 0 or 1.
    return read_scalar(value, json, Json::intValue, [](const Json::Value& v) { return v.asInt(); });
}

void JsonRule<unsigned int>::write(const unsigned int& value, Json::Value& json)
{
    json = Json::Value(static_cast<Json::UInt>(value));
}
bool JsonRule<unsigned int>::read(unsigned int& value, const Json::Value& json)
{
    // A negative number such as -1 is out of range and keeps the member.
    return read_scalar(value, json, Json::uintValue, [](const Json::Value& v) { return v.asUInt(); });
}

void JsonRule<bool>::write(const bool& value, Json::Value& json)
{
    json = Json::Value(value);
}
bool JsonRule<bool>::read(bool& value, const Json::Value& json)
{
    // Numbers are accepted too: 0 gives false, 2 gives true.
    return read_scalar(value, json, Json::booleanValue, [](const Json::Value& v) { return v.asBool(); });
}

void JsonRule<std::string>::write(const std::string& value, Json::Value& json)
{
    json = Json::Value(value);
}
bool JsonRule<std::string>::read(std::string& value, const Json::Value& json)
{
    // Numbers and booleans are taken as their text, so true reads as "true".
    return read_scalar(value, json, Json::stringValue, [](const Json::Value& v) { return v.asString(); });
}

// ---- Vectors, colours and rotations ---------------------------------------------------------------

void JsonRule<glm::vec2>::write(const glm::vec2& value, Json::Value& json)
{
    write_components({value.x, value.y}, json);
}
bool JsonRule<glm::vec2>::read(glm::vec2& value, const Json::Value& json)
{
    // Starting from the current value is what lets missing elements keep their component: [5] read
    // over (1, 2) gives (5, 2). The assignment below also runs when ok is false, so the good
    // elements still count.
    float components[2] = {value.x, value.y};
    const bool ok = read_components(components, json);
    value = glm::vec2(components[0], components[1]);
    return ok;
}

void JsonRule<glm::vec3>::write(const glm::vec3& value, Json::Value& json)
{
    write_components({value.x, value.y, value.z}, json);
}
bool JsonRule<glm::vec3>::read(glm::vec3& value, const Json::Value& json)
{
    float components[3] = {value.x, value.y, value.z};
    const bool ok = read_components(components, json);
    value = glm::vec3(components[0], components[1], components[2]);
    return ok;
}

void JsonRule<glm::vec4>::write(const glm::vec4& value, Json::Value& json)
{
    write_components({value.x, value.y, value.z, value.w}, json);
}
bool JsonRule<glm::vec4>::read(glm::vec4& value, const Json::Value& json)
{
    float components[4] = {value.x, value.y, value.z, value.w};
    const bool ok = read_components(components, json);
    value = glm::vec4(components[0], components[1], components[2], components[3]);
    return ok;
}

void JsonRule<glm::quat>::write(const glm::quat& value, Json::Value& json)
{
    // The stored order is x, y, z, w, so the identity rotation is written as [0, 0, 0, 1].
    write_components({value.x, value.y, value.z, value.w}, json);
}
bool JsonRule<glm::quat>::read(glm::quat& value, const Json::Value& json)
{
    float components[4] = {value.x, value.y, value.z, value.w};
    const bool ok = read_components(components, json);
    // glm's constructor takes w first.
    value = glm::quat(components[3], components[0], components[1], components[2]);
    return ok;
}

void JsonRule<Color>::write(const Color& value, Json::Value& json)
{
    write_components({value.r, value.g, value.b, value.a}, json);
}
bool JsonRule<Color>::read(Color& value, const Json::Value& json)
{
    float components[4] = {value.r, value.g, value.b, value.a};
    const bool ok = read_components(components, json);
    // Components are not clamped, so a value above 1 is kept.
    value = Color{components[0], components[1], components[2], components[3]};
    return ok;
}

void write_vec2(const glm::vec2& value, Json::Value& json)
{
    write_member(value, json);
}
void write_vec3(const glm::vec3& value, Json::Value& json)
{
    write_member(value, json);
}
void write_vec4(const glm::vec4& value, Json::Value& json)
{
    write_member(value, json);
}
void write_vec4(const glm::quat& value, Json::Value& json)
{
    write_member(value, json);
}
void write_vec4(const Color& value, Json::Value& json)
{
    write_member(value, json);
}
bool read_vec2(glm::vec2& value, const Json::Value& json)
{
    return read_member(value, json);
}
bool read_vec3(glm::vec3& value, const Json::Value& json)
{
    return read_member(value, json);
}
bool read_vec4(glm::vec4& value, const Json::Value& json)
{
    return read_member(value, json);
}
bool read_vec4(glm::quat& value, const Json::Value& json)
{
    return read_member(value, json);
}
bool read_vec4(Color& value, const Json::Value& json)
{
    return read_member(value, json);
}
