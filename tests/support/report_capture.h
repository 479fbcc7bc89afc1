// Test fixture: records every report made while it is alive, instead of only printing it.
#pragma once

#include "engine/base/report.h"

#include <string>
#include <vector>

class ReportCapture
{
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    const std::vector<ReportBox>& reports() const { return m_reports; }
    // The texts only ("error: ...", "warning: ..."), in order.
    std::vector<std::string> texts() const;
    size_t count() const { return m_reports.size(); }
    void clear() { m_reports.clear(); }
    // The answer given to every report (Cancel unless changed).
    void answer_with(ReportAnswer answer) { m_answer = answer; }

private:
    static ReportAnswer record(const ReportBox& box, void* user);

    std::vector<ReportBox> m_reports;
    ReportAnswer m_answer = ReportAnswer::Cancel;
    ReportHookSlot m_previous;
};
