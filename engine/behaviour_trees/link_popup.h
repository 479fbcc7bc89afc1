// The entries of a link editor's "Link" popup (the unbound face of show_link_in_editor).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace link_editor_detail
{
// Each candidate's name with its text, three blanks and the name, for the candidates whose text
// passes the pattern under ImGui's text filter rules (case-insensitive, terms separated by commas,
// a leading '-' excludes), in the candidates' order.
std::vector<std::pair<std::string, std::string>> popup_entries(const std::vector<std::string>& candidates,
                                                               const std::string& filter);
} // namespace link_editor_detail
