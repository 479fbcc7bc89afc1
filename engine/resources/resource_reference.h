// Resource references in JSON: a handle is stored as {"Resource Name": name}, or
// {"Resource Name": null} for a null handle. This is the one implementation of that form; every
// member, variable or setting that refers to a resource goes through it.
#pragma once

#include "engine/resources/resource.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/json_values.h"

#include <optional>
#include <string>

namespace Json
{
class Value;
}

// Writes the reference into json: its "Resource Name" member takes the resource's name, or null
// for a null handle. A json that is not an object becomes one first; other members stay.
void write_resource_name(const Resource* resource, Json::Value& json);
template <typename T>
void write_resource_name(const ResourceHandler<T>& handle, Json::Value& json)
{
    write_resource_name(static_cast<const Resource*>(handle.get()), json);
}

// The name a reference object holds: nothing when json is not an object or its "Resource Name"
// is missing, null, an array or an object (an empty one is what the editor's form gives for
// none, a filled one is no name); a string as it is; a number or a boolean as its JSON text.
std::optional<std::string> read_resource_reference(const Json::Value& json);

// Reads a reference of class T from json into handle. When json holds no name the handle is
// left as it was; otherwise it is assigned manager.get<T>(name), which loads the resource if
// needed and is null for a name the manager does not know.
template <typename T>
void read_resource_name(ResourceManager& manager, ResourceHandler<T>& handle, const Json::Value& json)
{
    if (std::optional<std::string> name = read_resource_reference(json))
        handle = manager.get<T>(*name);
}

// Reports the error "No resource manager to find resource " + name.
void report_missing_resource_manager(const std::string& name);

// The same through the engine's current manager. With none installed no name can be found: the
// error above is reported and the handle is left as it was.
template <typename T>
void read_resource_name(ResourceHandler<T>& handle, const Json::Value& json)
{
    if (ResourceManager* manager = current_resource_manager())
        read_resource_name(*manager, handle, json);
    else if (std::optional<std::string> name = read_resource_reference(json))
        report_missing_resource_manager(*name);
}

// The JSON rule of a resource handle (json_values.h): the reference form above. The editor's
// resource pickers over these handles come with the inspector.
template <class T>
struct JsonRule<ResourceHandler<T>>
{
    static void write(const ResourceHandler<T>& value, Json::Value& json)
    {
        write_resource_name(value, json);
    }
    static bool read(ResourceHandler<T>& value, const Json::Value& json)
    {
        if (!json.isNull() && !json.isObject())
            return false;
        read_resource_name(value, json);
        return true;
    }
};
