// Name lists as the generated lines give them ("m_a, m_b", "red, blue"), counted at compile
// time so that each list can be checked against the number of members or enumerators it names.
#pragma once

#include <cstddef>
#include <string_view>

// The number of names in a list: its commas plus one, none for an empty list (or one of blanks
// only).
constexpr std::size_t count_list_names(std::string_view list)
{
    if (list.find_first_not_of(' ') == std::string_view::npos)
        return 0;
    std::size_t count = 1;
    for (const char c : list)
        count += c == ',' ? 1 : 0;
    return count;
}
