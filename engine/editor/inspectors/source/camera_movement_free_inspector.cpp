// The inspector rows of CameraMovementFree (its show_* members).
#include "engine/components/camera_movement_free.h"

#include "engine/editor/widgets.h"

#include <imgui.h>

// Both rows draw their label in the label column and then a slider from 0 to 1 that writes
// straight into the member, returning whether it moved.
bool CameraMovementFree::show_m_lerp_angle()
{
    draw_label_column("lerp angle");
    return ImGui::SliderFloat("##lerp angle", &m_lerp_angle, 0.0f, 1.0f, "%.3f");
}

bool CameraMovementFree::show_m_lerp_movement()
{
    draw_label_column("lerp mov");
    return ImGui::SliderFloat("##lerp mon", &m_lerp_movement, 0.0f, 1.0f, "%.3f");
}
