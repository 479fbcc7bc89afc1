/*
 * Looks for the first reason to refuse a name; a reason found becomes the end of the warning, and
 * none means the name passes.
 */
#include "engine/utils/name_check.h"

#include "engine/base/report.h"

namespace
{
const char* name_fault(const std::string& name)
{
    if (name.empty())
        return "it is empty";
    if (name == "." || name == "..")
        return "it names a folder";
    if (name.find('/') != std::string::npos)
        return "it contains '/'";
    if (name.find('\\') != std::string::npos)
        return "it contains '\\'";
    // The search covers the string's full length, so a null character in mid-name is found.
    if (name.find('\0') != std::string::npos)
        return "it contains a null character";
    return nullptr;
}
} // namespace

bool check_file_name(const std::string& name)
{
    const char* fault = name_fault(name);
    if (!fault)
        return true;
    report_warning("Invalid file name \"" + name + "\": " + fault);
    return false;
}
