/*
 * Keeps the registration order and one record per type name; noting a registration fills both,
 * while find_component_record never creates a record.
 */
#include "engine/core/component_records.h"

#include "engine/serialization/name_list.h"

#include <map>

namespace
{
// Made on first use and never destroyed, so static initialisers in any file find them ready.
std::vector<std::string>& order()
{
    static auto* const names = new std::vector<std::string>;
    return *names;
}
std::map<std::string, ComponentRecord>& records()
{
    static auto* const table = new std::map<std::string, ComponentRecord>;
    return *table;
}
} // namespace

const std::vector<std::string>& component_registration_order()
{
    return order();
}

const ComponentRecord* find_component_record(const std::string& type_name)
{
    const auto found = records().find(type_name);
    return found == records().end() ? nullptr : &found->second;
}

std::vector<std::string> split_property_names(std::string_view list)
{
    std::vector<std::string> names;
    // The loop below runs at least once, even for an empty list, so a blank one must leave here to
    // yield no names.
    if (list.find_first_not_of(' ') == std::string_view::npos)
        return names;
    std::string name;
    for (std::size_t position = 0; position <= list.size();)
    {
        position = cut_property_name(list, position, name);
        names.push_back(name);
    }
    return names;
}

void note_component_registration(const std::string& type_name)
{
    // A name noted twice is listed twice but shares one record.
    order().push_back(type_name);
    component_record(type_name);
}

ComponentRecord& component_record(const std::string& type_name)
{
    // Creates the record on first request; map references stay valid as other records are added.
    ComponentRecord& record = records()[type_name];
    record.m_type_name = type_name;
    return record;
}
