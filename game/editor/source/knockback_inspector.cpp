// The inspector rows of a knockback's data (Knockback::KnockData::show_in_editor).
#include "game/components/knockback.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

// Edits a knockback's settings in place under one tree node and returns false whether or not a
// value changed.
bool Knockback::KnockData::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_force, "Force");
    show_value(m_dir_y, "Force on Y");
    show_enum_combo(m_collision_type, "Collision Group");
    show_value(m_forward_dir, "Use Forward Direction");
    show_value(m_absolute_knock, "Use Constant Direction");
    // Tested after its own row, so switching it on shows the direction in the same frame.
    if (m_absolute_knock)
        show_value(m_direction, "Constant Directoin");
    ImGui::TreePop();
    return false;
}
