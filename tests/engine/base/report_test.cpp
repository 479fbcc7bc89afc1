/*
 * Checks what the report functions hand to the installed hook and how control comes back to the
 * caller. A ReportCapture installs itself as the hook for its lifetime, collects text, caption and
 * style, and can choose the answer given to a report. Captures nest like scopes, so the innermost
 * one receives the reports.
 */
#include "engine/base/report.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

TEST(Report, TextCaptionAndStyle)
{
    struct Case
    {
        void (*report)(const std::string&);
        std::string message, text, caption;
        unsigned style;
    };
    // The prefix is added even to an empty message, so report_error("") gives "error: ".
    const Case cases[] = {
        {report_error, "Could not create window", "error: Could not create window", "Error", 0x41015},
        {report_warning, "Resource already loaded: a.png", "warning: Resource already loaded: a.png",
         "Warning", 0x40035},
        {report_error, "", "error: ", "Error", 0x41015},
        {report_warning, "", "warning: ", "Warning", 0x40035},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the count at one and makes index 0 this case's report.
        ReportCapture capture;
        c.report(c.message);
        ASSERT_EQ(capture.count(), 1u);
        EXPECT_EQ(capture.reports()[0].text, c.text);
        EXPECT_EQ(capture.reports()[0].caption, c.caption);
        EXPECT_EQ(capture.reports()[0].style, c.style);
    }
}

TEST(Report, GlfwCallbackReportsTheDescriptionAsAnError)
{
    ReportCapture capture;
    // The numeric code is not part of the reported text; only the description is.
    glfw_error_callback(65544, "X11: The DISPLAY environment variable is missing");
    EXPECT_EQ(capture.texts(),
              std::vector<std::string>{"error: X11: The DISPLAY environment variable is missing"});
}

TEST(Report, RetryWithoutADebuggerReturnsToTheCaller)
{
    // Retry is answered differently under a debugger, so the test holds only without one.
    ASSERT_FALSE(debugger_attached());
    ReportCapture capture;
    capture.answer_with(ReportAnswer::Retry);
    report_error("first");
    report_warning("second");
    // The second text proves that the first report returned to its caller.
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"error: first", "warning: second"}));
}

TEST(Report, CaptureRestoresThePreviousHook)
{
    ReportCapture outer;
    {
        ReportCapture inner;
        report_warning("inner");
        EXPECT_EQ(inner.count(), 1u);
    }
    report_warning("outer");
    EXPECT_EQ(outer.texts(), std::vector<std::string>{"warning: outer"});
}
