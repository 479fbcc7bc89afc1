#include "engine/behaviour_trees/node_registration.h"

#include "engine/base/report.h"

#include <imgui.h>

namespace node_inspector_detail
{
void begin(const std::string& class_name)
{
    if (labels_visible)
        draw_label_column(class_name.c_str());
    ImGui::NewLine();
    ImGui::NewLine();
    ImGui::PushItemWidth(220.0f);
}

void end()
{
    ImGui::PopItemWidth();
}

Node* clone_returns_null()
{
    report_warning("Clone returns null");
    return nullptr;
}
} // namespace node_inspector_detail
