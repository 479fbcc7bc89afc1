#include "engine/components/camera_movement_free.h"

#include "engine/editor/widgets.h"

#include <imgui.h>

void CameraMovementFree::initialize()
{
    m_fast_speed = 30.0f;
    m_speed = 8.0f;
}

bool CameraMovementFree::show_m_lerp_angle()
{
    draw_label_column("lerp angle");
    return ImGui::SliderFloat("##lerp angle", &m_lerp_angle, 0.0f, 1.0f, "%.3f");
}

bool CameraMovementFree::show_m_lerp_movement()
{
    draw_label_column("lerp mov");
    return ImGui::SliderFloat("##lerp mov", &m_lerp_movement, 0.0f, 1.0f, "%.3f");
}
