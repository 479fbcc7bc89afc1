// The inspector rows of the sword ability (Attack::show_in_editor, Sword::show_in_editor).
#include "game/gameplay/sword.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Edits the sword ability in place: Attack's node holds the values of a single attack, while
// Sword's node shows the list of attacks followed by the timings and particles that belong to the
// sword as a whole. Both return false even after an edit.
bool Attack::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_time, "Time");
    show_value(m_offset, "Offset");
    show_value(m_f_offset, "Forward Offset");
    show_value(m_freeze_time, "Freeze Time");
    show_value(m_freeze_max_frames, "Freeze Frames");
    show_value(m_max_speed, "Speed");
    show_value(m_deceleration, "Deceleration");
    show_value(m_init_speed, "Initial speed");
    show_resource_picker(m_sword, "Collider");
    show_resource_picker(m_upgraded_sword, "Upgraded Collider");
    show_resource_picker(m_sound, "Sound");
    show_value(m_animation_multiplayer, "Anim speed multiplayer");
    ImGui::TreePop();
    return false;
}

bool Sword::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_vector(m_attacks, "Attacks");
    show_value(m_chain_time, "Chain time");
    show_value(m_cooldown_time, "Cooldown time");
    show_value(m_upgraded_force, "(UO) Area speed");
    // The particle node has its own pop inside the branch, so the final TreePop closes the sword's
    // node whether or not this one is open.
    if (ImGui::TreeNode("Swing Particles"))
    {
        m_swing_particles.show();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return false;
}
