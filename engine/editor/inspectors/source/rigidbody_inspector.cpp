// The inspector rows of Rigidbody (its show_* members).
#include "engine/components/rigidbody.h"

#include "engine/editor/widgets.h"

#include <imgui.h>

bool Rigidbody::show_m_gravity()
{
    show_value(m_gravity, "Gravity");
    return false;
}

bool Rigidbody::show_m_dynamic()
{
    // The checkbox works on a copy, so that a change goes through set_dynamic and not straight
    // into the member.
    bool dynamic = m_dynamic;
    if (show_value(dynamic, "Dynamic"))
        set_dynamic(dynamic);
    return false;
}

bool Rigidbody::show_m_mass()
{
    // A body that isn't dynamic shows no mass row.
    if (!m_dynamic)
        return false;
    if (labels_visible)
        draw_label_column("mass");
    float mass = m_mass;
    // Zero and negative entries are dropped and the old mass stays. Steps of 0 hide the plus and
    // minus buttons.
    if (ImGui::InputFloat("##Mass", &mass, 0.0f, 0.0f, "%f") && mass > 0.0f)
        set_mass(mass);
    return false;
}

bool Rigidbody::show_m_freeze_collision()
{
    ImGui::TextUnformatted("Freeze Collision");
    const char* const axes[] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        ImGui::SameLine(0.0f, axis == 0 ? 30.0f : 10.0f);
        // The member stores the reverse of the tick: 0 for a frozen axis, 1 for a free one, with
        // anything below 0.5 read as frozen.
        bool frozen = m_freeze_collision[axis] < 0.5f;
        if (ImGui::Checkbox(axes[axis], &frozen))
            m_freeze_collision[axis] = frozen ? 0.0f : 1.0f;
    }
    return false;
}
