// Error and warning reports: the one path every subsystem uses to tell the user about a
// problem. A report never stops the caller; the caller always continues with its fallback.
#pragma once

#include <string>
#include <vector>

// Build-time switches: a disabled kind of report does nothing. Both are on.
inline constexpr bool errors_enabled = true;
inline constexpr bool warnings_enabled = true;

// Message-box styles of the two reports, kept so a hook can tell them apart:
// Retry/Cancel, error icon, system-modal, topmost (error); Retry/Cancel, warning icon,
// topmost (warning).
inline constexpr unsigned report_error_style = 0x41015;
inline constexpr unsigned report_warning_style = 0x40035;

// Shows "error: " + message captioned "Error". Retry breaks into an attached debugger.
void report_error(const std::string& message);
// Shows "warning: " + message captioned "Warning". Retry breaks into an attached debugger.
void report_warning(const std::string& message);
// GLFW's error callback: reports the description as an error; the code is not shown.
void glfw_error_callback(int code, const char* description);

// What one report shows.
struct ReportBox
{
    std::string text;    // "error: ..." or "warning: ..."
    std::string caption; // "Error" or "Warning"
    unsigned style;      // report_error_style or report_warning_style
};

enum class ReportAnswer
{
    Retry,
    Cancel
};

// Every report is written to standard error and then handed to the hook, when one is
// installed; the hook answers as the user would. Without a hook nobody can answer, so the
// answer is Cancel. Retry breaks only when a debugger is attached, so it never ends the
// program. Returns the hook that was installed before.
using ReportHook = ReportAnswer (*)(const ReportBox& box, void* user);
struct ReportHookSlot
{
    ReportHook hook = nullptr;
    void* user = nullptr;
};
ReportHookSlot set_report_hook(ReportHookSlot slot);

// Whether a debugger is attached to this process (TracerPid in /proc/self/status).
bool debugger_attached();

// Keeps a failure that happens again from being told again: while a filter is alive, every report
// made is recorded by it, and one whose text is among the texts it was given is neither written
// nor handed to the hook. Filters nest; the innermost one alive sees the reports. A resource load
// uses one so that a retried load that fails the same way stays quiet.
class ReportRepeatFilter
{
public:
    explicit ReportRepeatFilter(std::vector<std::string> told);
    ~ReportRepeatFilter();
    ReportRepeatFilter(const ReportRepeatFilter&) = delete;
    ReportRepeatFilter& operator=(const ReportRepeatFilter&) = delete;

    // Every text reported while the filter was the innermost one, shown or not, in order.
    const std::vector<std::string>& made() const { return m_made; }

private:
    friend bool pass_report_filter(const std::string& text);

    std::vector<std::string> m_told;
    std::vector<std::string> m_made;
    ReportRepeatFilter* m_outer;
};
