// The inspector rows of Collider (its show_* members).
#include "engine/components/collider.h"

#include "engine/editor/tab_bar.h"

#include <imgui.h>

// Lists the shapes as tree nodes in a single tab, with removal inside each open node and creation
// below the list. The tab bar is static, so every Collider shares its state.
bool Collider::show_m_colliders()
{
    static EditorTabBar bar;
    const auto content = [this]
    {
        for (std::size_t i = 0; i < m_colliders.size(); ++i)
        {
            // The index serves as the ImGui id, so shapes with equal names stay separate nodes.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::TreeNode(m_colliders[i].m_name.c_str()))
            {
                m_colliders[i].show();
                const bool remove = ImGui::Button("Remove");
                ImGui::TreePop();
                if (remove)
                {
                    ImGui::PopID();
                    // Tree and id are popped before the removal to keep ImGui's stacks balanced,
                    // and the loop ends because the indices no longer hold.
                    remove_collider(static_cast<unsigned>(i));
                    break;
                }
            }
            ImGui::PopID();
        }
        ImGui::Separator();
        if (!ImGui::Button("Create Collider"))
            return false;
        push_collider(Collider_Mesh());
        return true;
    };
    const std::vector<EditorTab> tabs = {
        EditorTab("Colliders", content, glm::vec4(151.0f / 255.0f, 82.0f / 255.0f, 181.0f / 255.0f, 1.0f))};
    return bar.draw(tabs, "Collider Child Region");
}

bool Collider::show_m_collision_group()
{
    static ImGuiTextFilter filter;
    // The picker writes to an int, so the enum goes through a copy.
    int group = static_cast<int>(m_collision_group);
    show_collision_group_picker(group, filter);
    m_collision_group = static_cast<CollisionGroup>(group);
    return false;
}
