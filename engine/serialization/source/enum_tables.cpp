/*
 * Fills each slot with the next name of a comma-separated list, leaving slots beyond the last name
 * empty, and warns about a failed enum lookup.
 */
#include "engine/serialization/enum_tables.h"

#include "engine/base/report.h"
#include "engine/serialization/name_list.h"

void split_enum_names(std::string_view list, std::span<std::string> slots)
{
    std::size_t position = 0;
    for (std::string& slot : slots)
        position = cut_property_name(list, position, slot);
}

namespace enum_tables_detail
{
void report_enum_not_found()
{
    report_warning("get string from enum did not found the enum, impossible?");
}
} // namespace enum_tables_detail
