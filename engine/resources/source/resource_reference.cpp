/*
 * Stores a reference to a resource in JSON by the resource's name, reads that name back, and
 * reports when there is no manager to find it.
 */
#include "engine/resources/resource_reference.h"

#include "engine/base/report.h"

#include <json/value.h>

#include <string_view>

namespace
{
constexpr std::string_view resource_name_key = "Resource Name";
}

void write_resource_name(const Resource* resource, Json::Value& json)
{
    if (!json.isObject())
        json = Json::Value(Json::objectValue);
    Json::Value& name = json[std::string(resource_name_key)];
    // No resource is written as JSON null, which read_resource_reference turns into nullopt.
    name = resource ? Json::Value(resource->m_name) : Json::Value();
}

std::optional<std::string> read_resource_reference(const Json::Value& json)
{
    // isMember and operator[] throw on arrays and single values.
    if (!json.isObject())
        return std::nullopt;
    const Json::Value* name =
        json.find(resource_name_key.data(), resource_name_key.data() + resource_name_key.size());
    if (!name || name->isNull() || name->isArray() || name->isObject())
        return std::nullopt;
    // Numbers and booleans get this far too and are converted to text: 7 becomes "7".
    return name->asString();
}

void report_missing_resource_manager(const std::string& name)
{
    report_error("No resource manager to find resource " + name);
}
