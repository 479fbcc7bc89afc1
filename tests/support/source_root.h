// The repository's root folder, for tests that read shipped resources. Taken from the build
// (not from __FILE__, which a compiler cache may turn into a path relative to the build folder).
#pragma once

#include <filesystem>

inline const std::filesystem::path source_root{ZELK_SOURCE_ROOT};
