// The inspector rows of SkyBoxComp (its show_* members).
#include "engine/components/sky_box_comp.h"

#include "engine/graphics/graphics.h"

#include <imgui.h>

bool SkyBoxComp::show_m_reset()
{
    if (ImGui::Button("Reset"))
    {
        if (Graphics* graphics = current_graphics())
            graphics->m_sky_box.release();
        reload();
    }
    return false;
}
