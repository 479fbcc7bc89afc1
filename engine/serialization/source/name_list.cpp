/*
 * Cuts one name per call from a comma-separated list.
 */
#include "engine/serialization/name_list.h"

#include <algorithm>

std::size_t cut_property_name(std::string_view list, std::size_t position, std::string& name)
{
    if (position > list.size())
    {
        name.clear();
        return list.size() + 1;
    }
    const std::size_t end = std::min(list.find(',', position), list.size());
    name.assign(list.substr(position, end - position));
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    // For "a, b" the positions run 0, 2, 5, and 5 lies past the size 4.
    return end + 1;
}
