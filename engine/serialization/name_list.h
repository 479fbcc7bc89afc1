// Name lists as the generated lines give them ("m_a, m_b", "red, blue"): counted at compile
// time so that each list can be checked against the number of members or enumerators it names,
// and cut into their names by one rule for every reader (the property walkers, the enum tables,
// the component records and the inspector's rows).
#pragma once

#include <cstddef>
#include <string>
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

// Cuts the name that starts at position in list: the text up to the next ',' (or the end), with
// every blank removed wherever it stands (tabs and line breaks stay). Stores it in name and
// returns the position after the comma; past the end of the list the name is empty.
std::size_t cut_property_name(std::string_view list, std::size_t position, std::string& name);
