/*
 * Errors and warnings both become a ReportBox passed to show_report, which asks the innermost
 * repeat filter, writes to standard error, then consults the hook. The hook slot and the filter
 * pointer are function-local statics shared by the whole process. Living filters form a stack
 * chained through m_outer.
 */
#include "engine/base/report.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>

namespace
{
ReportHookSlot& report_hook()
{
    static ReportHookSlot slot;
    return slot;
}

ReportRepeatFilter*& innermost_filter()
{
    static ReportRepeatFilter* filter = nullptr;
    return filter;
}
} // namespace

// Records the text in the innermost filter; false when that filter was told it already.
bool pass_report_filter(const std::string& text)
{
    ReportRepeatFilter* filter = innermost_filter();
    if (filter == nullptr)
        return true;
    // Recorded before the lookup, so made() also lists texts that are then suppressed.
    filter->m_made.push_back(text);
    return std::find(filter->m_told.begin(), filter->m_told.end(), text) == filter->m_told.end();
}

namespace
{
void show_report(const ReportBox& box)
{
    if (!pass_report_filter(box.text))
        return;
    std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
    std::fflush(stderr);
    const ReportHookSlot& slot = report_hook();
    ReportAnswer answer = ReportAnswer::Cancel;
    if (slot.hook)
        answer = slot.hook(box, slot.user);
    // SIGTRAP by default ends a process that no debugger is tracing, hence the second condition.
    if (answer == ReportAnswer::Retry && debugger_attached())
        std::raise(SIGTRAP);
}
} // namespace

ReportRepeatFilter::ReportRepeatFilter(std::vector<std::string> told)
    : m_told(std::move(told)), m_outer(innermost_filter())
{
    innermost_filter() = this;
}

ReportRepeatFilter::~ReportRepeatFilter()
{
    // Reinstates the filter saved at construction, so filters must be destroyed in reverse order
    // of creation.
    innermost_filter() = m_outer;
}

ReportHookSlot set_report_hook(ReportHookSlot slot)
{
    ReportHookSlot previous = report_hook();
    report_hook() = slot;
    return previous;
}

bool debugger_attached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        // The prefix is ten characters long and stol skips the whitespace after it, so "TracerPid:
        // 0" yields 0, meaning no tracer.
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    }
    return false;
}

void report_error(const std::string& message)
{
    if (!errors_enabled)
        return;
    show_report({"error: " + message, "Error", report_error_style});
}

void report_warning(const std::string& message)
{
    if (!warnings_enabled)
        return;
    show_report({"warning: " + message, "Warning", report_warning_style});
}

void glfw_error_callback(int /*code*/, const char* description)
{
    report_error(description ? std::string(description) : std::string());
}
