// Kind-safe access to JSON values: jsoncpp throws when a member is looked up in a value that is
// not an object, or an element in one that is not an array. Every reader looks values up through
// these, so a value of the wrong kind reads as absent instead of ending the program.
#pragma once

#include <json/value.h>

#include <string_view>

// A number, a boolean or a string: neither null, nor an array, nor an object.
inline bool is_json_scalar(const Json::Value& json)
{
    return !json.isNull() && !json.isArray() && !json.isObject();
}

// The member of json under key; the shared null value when json is not an object or has no such
// member.
inline const Json::Value& json_member(const Json::Value& json, std::string_view key)
{
    if (!json.isObject())
        return Json::Value::nullSingleton();
    const Json::Value* found = json.find(key.data(), key.data() + key.size());
    return found != nullptr ? *found : Json::Value::nullSingleton();
}

// Element index of json; the shared null value when json is not an array or is shorter.
inline const Json::Value& json_element(const Json::Value& json, Json::ArrayIndex index)
{
    if (!json.isArray() || index >= json.size())
        return Json::Value::nullSingleton();
    return json[index];
}

// The member of json under key, created as null when absent. A json that is not an object becomes
// an empty object first.
inline Json::Value& json_member_to_write(Json::Value& json, std::string_view key)
{
    if (!json.isObject())
        json = Json::Value(Json::objectValue);
    return *json.demand(key.data(), key.data() + key.size());
}
