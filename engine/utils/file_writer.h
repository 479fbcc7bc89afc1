// The one way the engine writes a file. The new contents go to a temporary file beside the
// target, which then replaces the target in one rename, so a failed or interrupted write leaves
// the old file exactly as it was.
#pragma once

#include <string>
#include <string_view>

// Writes the contents as the whole file at path; returns whether the file now holds them.
// Steps: a temporary file in the target's folder whose name starts with '.' (so a resource scan
// skips a leftover of a killed process), the contents written and flushed to disk with fsync, the
// old file's permission bits copied onto it, a rename over the target, then the folder synced.
// A symbolic link at path is followed, so the file it names is replaced and the link stays.
// Before that, the temporary files earlier writes of this target left beside it are removed: those
// of processes that no longer run (killed part-way) and this process's own. When any step fails
// the temporary file is removed, the warning "Could not open file for writing: " + path + " (" +
// the system's error text + ")" is reported and the result is false.
bool write_file(const std::string& path, std::string_view contents);
