// The inspector rows of the bow ability (Bow::show_in_editor).
#include "game/gameplay/bow.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Edits the bow's settings in place under one tree node, with the shot particles in a second node
// nested inside. The result is false even after an edit, so a caller cannot learn of a change from
// it.
bool Bow::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_resource_picker(m_arrow, "Arrow");
    show_resource_picker(m_arrow_upgrade, "Arrow Upgrade");
    show_value(m_offset, "Offset");
    show_value(m_CD, "Cooldown");
    show_value(m_pre_shoot, "Pre_Shot");
    show_resource_picker(m_shot_sound, "Shot Sound");
    show_value(m_particle_offset, "Shoot Particle offset");
    if (ImGui::TreeNode("Shoot Particles"))
    {
        m_turret_part.show();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return false;
}
