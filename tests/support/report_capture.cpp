/*
 * Installs a report hook on construction and restores the previous one on destruction, so nested
 * captures must end in reverse order of their creation.
 */
#include "support/report_capture.h"

ReportCapture::ReportCapture()
{
    m_previous = set_report_hook({&ReportCapture::record, this});
}

ReportCapture::~ReportCapture()
{
    set_report_hook(m_previous);
}

std::vector<std::string> ReportCapture::texts() const
{
    std::vector<std::string> out;
    for (const ReportBox& box : m_reports)
        out.push_back(box.text);
    return out;
}

ReportAnswer ReportCapture::record(const ReportBox& box, void* user)
{
    auto* self = static_cast<ReportCapture*>(user);
    self->m_reports.push_back(box);
    return self->m_answer;
}
