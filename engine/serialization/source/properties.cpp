/*
 * Walks a comma-separated list one name per call, with a position past the list's length as the
 * mark that it is used up.
 */
#include "engine/serialization/properties.h"

#include "engine/core/object.h"
#include "engine/core/report.h"

#include <algorithm>

// For "a, b", position 0 gives "a" and returns 2; position 2 gives "b" and returns 5, past the
// size of 4.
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
    return end + 1;
}

bool saving_archetype(const Object* owner)
{
    return owner != nullptr && owner->m_saving_archetype;
}

namespace properties_detail
{
const std::string* NameCursor::next()
{
    if (m_position > m_names.size())
    {
        // The flag limits the report to the first call past the end.
        if (!m_exhausted)
        {
            m_exhausted = true;
            report_error("The property list \"" + std::string(m_names) +
                         "\" names fewer members than it is walked with; the others are left as they are");
        }
        return nullptr;
    }
    m_position = cut_property_name(m_names, m_position, m_name);
    return &m_name;
}
} // namespace properties_detail
