// The inspector rows of a collider shape (Collider_Mesh::show, show_group) and the collision group picker.
#include "engine/physics/collider_mesh.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/editor/widgets.h"
#include "engine/serialization/enum_tables.h"

#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

bool show_collision_group_picker(int& group, ImGuiTextFilter& filter)
{
    if (labels_visible)
        draw_label_column("Collision Group");
    ImGui::SetItemAllowOverlap();
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + 50.0f, ImGui::GetCursorPosY() + 8.0f));
    const InspectorStyleGap gap;
    // The names as the engine's collision table holds them; before the table is built (no
    // engine start) the enum's own names stand in.
    std::vector<std::string> names = engine_state().m_physics.collision_group_names();
    if (names.empty())
        for (auto& entry : collision_group_list())
            names.push_back(std::move(entry.first));
    if (ImGui::Button(collision_group_name(group).c_str()))
        ImGui::OpenPopup("Collision Group");
    if (ImGui::BeginPopup("Collision Group"))
    {
        filter.Draw("##filter_show_in_editor");
        ImGui::Separator();
        for (const std::string& name : names)
        {
            if (!filter.PassFilter(name.c_str()) || !ImGui::Selectable(name.c_str()))
                continue;
            for (const auto& [group_name, value] : collision_group_list())
                if (group_name == name)
                {
                    group = value;
                    break;
                }
        }
        ImGui::EndPopup();
    }
    return false;
}

namespace
{
// The shape changed in the editor: its bounds, size included, are refreshed at the next pass.
void reshape_owner(Collider_Mesh& shape)
{
    if (shape.m_owner != nullptr)
        shape.m_owner->m_bounds_state = Collider::bounds_reshaped;
}
} // namespace

bool Collider_Mesh::show()
{
    if (ImGui::Button("Fit"))
    {
        fit_to_model();
        reshape_owner(*this);
    }
    struct TypeChoice
    {
        const char* m_label;
        int m_type;
    };
    for (const TypeChoice& choice :
         {TypeChoice{"AABB", aabb}, TypeChoice{"Sphere", sphere}, TypeChoice{"Plane", plane}})
    {
        ImGui::SameLine(0.0f, 10.0f);
        const bool current = m_type == choice.m_type || (choice.m_type == aabb && m_type == rotated_box);
        if (ImGui::Selectable(choice.m_label, current, 0, ImVec2(60.0f, 0.0f)))
        {
            m_type = choice.m_type;
            reshape_owner(*this);
        }
    }
    if (ImGui::DragFloat3("Offset", &m_offset.x, 0.01f, -10.0f, 10.0f, "%.2f"))
        reshape_owner(*this);

    // One set of angles for every shape editor: taken again from the shape whenever the
    // rotation they stand for is not the shape's.
    static glm::vec3 degrees(0.0f);
    if (std::abs(glm::dot(glm::quat(degrees * 0.017453292f), m_rotation) - 1.0f) > 0.001f)
        degrees = glm::degrees(glm::eulerAngles(m_rotation));
    if (ImGui::DragFloat3("Rotation", &degrees.x, 1.0f, 0.0f, 0.0f, "%.3f"))
    {
        m_rotation = glm::quat(degrees * 0.017453292f);
        reshape_owner(*this);
    }
    if (ImGui::DragFloat3("Scale", &m_scale.x, 0.01f, 0.01f, 10.0f, "%.2f"))
        reshape_owner(*this);
    ImGui::Checkbox("Ghost", &m_ghost);
    show_value(m_name, "Name");
    show_group();
    return false;
}

bool Collider_Mesh::show_group()
{
    static ImGuiTextFilter filter;
    return show_collision_group_picker(m_group, filter);
}
