// The inspector rows of the movement ability (Movement::show_in_editor).
#include "game/gameplay/movement.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Draws the general movement settings and then the dash settings under one tree node, each row
// editing its member in place. The two particle nodes nest inside it and are closed before the
// next row, so later rows land back at the outer level. The result is false even after an edit.
bool Movement::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_max_speed, "Max Speed");
    show_value(m_acc, "Acceleration");
    show_value(m_dec, "Deceleration");
    show_value(m_start_speed, "Start Speed");
    show_resource_picker(m_step_sound, "Step Sound");
    show_resource_picker(m_dash_sound, "Dash Sound");
    // The pop stays inside the branch because a closed node pushes nothing, and an unmatched
    // TreePop would upset ImGui's ID stack.
    if (ImGui::TreeNode("Movement Particles"))
    {
        m_movement_particles.show();
        ImGui::TreePop();
    }
    show_value(m_dash_max_speed, "Dash Max Speed");
    show_value(m_dash_start_speed, "Dash Start Speed");
    show_value(m_dash_acc, "Dash Acceleration");
    show_value(m_dash_decc, "Dash Decceleration");
    show_value(m_dash_time, "Dash Time");
    show_value(m_dash_overtime, "Dash Overtime");
    show_value(m_dash_cooldown, "Dash Cooldown");
    show_enum_combo(m_dash_col_group, "Dash Collision Group");
    show_value(m_dash_anim_mul, "Dash Anim Multiplier");
    show_resource_picker(m_dash_hit_box, "Dash Hit Box");
    show_value(m_particle_offset, "Particle OffSet");
    if (ImGui::TreeNode("Dash Particles"))
    {
        m_dash_part.show();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return false;
}
