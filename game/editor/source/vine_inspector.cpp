// The inspector rows of the vine ability (Vine::show_in_editor).
#include "game/gameplay/vine.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Edits the vine's settings in place under one tree node, with the particle data in a node nested
// inside. A closed node returns before any row is drawn, and the result is false either way, so an
// edit cannot be seen from it.
bool Vine::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_shoot_speed, "Shoot Speed");
    show_value(m_max_distance, "Max Distance");
    show_value(m_travel_speed_max, "Travel Speed Max");
    show_value(m_travel_speed_start, "Travel Start Speed");
    show_value(m_travel_acc, "Travel Acceleration");
    show_value(m_travel_dec, "Travel Decceleration");
    show_value(m_speed_inf_min, "Speed Influence Min");
    show_value(m_speed_inf_max, "Speed Influence Max");
    show_value(m_speed_inf_speed_max, "Speed Influence Speed Max");
    show_value(m_speed_inf_acc, "Speed Influence Acceleration");
    show_value(m_cooldown_time, "Cooldown");
    show_value(m_toggle_input, "Toggle Input");
    show_resource_picker(m_vine_hitbox, "Vine Hitbox");
    show_value(m_cancel_gravity, "Cancel gravity");
    show_value(m_animation_loop_frame, "Animation Loop Time");
    // Opened and popped on its own, so the last TreePop matches the vine's node even while the
    // particles stay folded.
    if (ImGui::TreeNode("Vine Particles"))
    {
        m_vine_particles.show();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return false;
}
