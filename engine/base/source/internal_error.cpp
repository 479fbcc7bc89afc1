/*
 * Keeps each failing file and line pair in a set, so a repeat returns early and only the first
 * reaches report_error.
 */
#include "engine/base/internal_error.h"

#include "engine/base/report.h"

#include <set>
#include <string>
#include <utility>

void report_internal_error(const char* expression, const char* file, int line)
{
    static std::set<std::pair<std::string, int>> reported;
    if (!reported.emplace(file, line).second)
        return;
    report_error(std::string("Assertion failed: ") + expression + ", file " + file + ", line " +
                 std::to_string(line));
}
