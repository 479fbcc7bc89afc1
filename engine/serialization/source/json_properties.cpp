/*
 * Hands out a property list's names one by one, then null, reporting the shortage once.
 */
#include "engine/serialization/json_properties.h"

#include "engine/base/report.h"

namespace properties_detail
{
const std::string* NameCursor::next()
{
    if (m_position > m_names.size())
    {
        if (!m_exhausted)
        {
            m_exhausted = true;
            report_error("The property list \"" + std::string(m_names) +
                         "\" names fewer members than it is walked with; the others are left as they are");
        }
        return nullptr;
    }
    // The name lives in the cursor, so the next successful call overwrites it.
    m_position = cut_property_name(m_names, m_position, m_name);
    return &m_name;
}
} // namespace properties_detail
