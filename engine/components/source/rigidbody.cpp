#include "engine/components/rigidbody.h"

#include "engine/components/collider.h"
#include "engine/core/scene.h"
#include "engine/editor/widgets.h"

#include <imgui.h>

#include <algorithm>

void Rigidbody::set_dynamic(bool d)
{
    Collider* collider = m_owner != nullptr ? m_owner->get_component<Collider>() : nullptr;
    Scene* scene = m_owner != nullptr ? m_owner->m_scene : nullptr;
    if (collider == nullptr || scene == nullptr)
    {
        m_dynamic = d;
        return;
    }
    std::vector<Collider*>& list = m_dynamic ? scene->m_dynamic_colliders : scene->m_static_colliders;
    const auto found = std::find(list.begin(), list.end(), collider);
    if (found != list.end())
    {
        *found = list.back();
        list.pop_back();
    }
    m_dynamic = d;
    scene->add_collider(collider);
}

bool Rigidbody::show_m_gravity()
{
    show_value(m_gravity, "Gravity");
    return false;
}

bool Rigidbody::show_m_dynamic()
{
    bool dynamic = m_dynamic;
    if (show_value(dynamic, "Dynamic"))
        set_dynamic(dynamic);
    return false;
}

bool Rigidbody::show_m_mass()
{
    draw_label_column("mass");
    float mass = m_mass;
    if (ImGui::InputFloat("##mass", &mass, 0.0f, 0.0f, "%f") && mass > 0.0f)
    {
        m_mass = mass;
        m_inv_mass = 1.0f / mass;
    }
    return false;
}

bool Rigidbody::show_m_freeze_collision()
{
    ImGui::TextUnformatted("Freeze Collision");
    const char* const axes[] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        ImGui::SameLine();
        bool frozen = m_freeze_collision[axis] < 0.5f;
        if (ImGui::Checkbox(axes[axis], &frozen))
            m_freeze_collision[axis] = frozen ? 0.0f : 1.0f;
    }
    return false;
}
