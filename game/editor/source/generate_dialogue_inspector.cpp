// The inspector row of GenerateDialogue (its render requests).
#include "game/components/generate_dialogue.h"

#include "engine/editor/member_editors.h"

#include <imgui.h>

#include <string>

bool GenerateDialogue::show_m_render_requests()
{
    // The list's size field without its label column, then one node per page.
    int size = static_cast<int>(m_render_requests.size());
    bool changed = draw_vector_size(size, "render requests", false);
    m_render_requests.resize(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < m_render_requests.size(); ++i)
    {
        if (!ImGui::TreeNode(std::to_string(i).c_str()))
            continue;
        changed |= m_render_requests[i].show_in_editor();
        ImGui::TreePop();
    }
    return changed;
}
