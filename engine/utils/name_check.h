// The one check for names that the engine turns into file paths ("resources/levels/" + name and
// the like): a name must stay a single file name inside its folder.
#pragma once

#include <string>

// True when the name can be used as one file name. An empty name, "." or "..", and a name that
// holds '/', '\' or a null character (which would cut the path short) are refused with a warning
// that quotes the name; the caller then writes nothing.
bool check_file_name(const std::string& name);
