/*
 * Frames a node's inspector rows: begin draws the class label if labels are visible and pushes a
 * 220-pixel item width, which end pops, so the two calls must pair.
 */
#include "engine/editor/inspectors/node_inspector_registration.h"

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
} // namespace node_inspector_detail
