// The credits list that the Credits component scrolls: 21 sections, each a list of lines shown
// together (headings, roles and names). Built before the entry point runs and never changed.
#pragma once

#include <string>
#include <vector>

extern const std::vector<std::vector<std::string>> credit_source;
