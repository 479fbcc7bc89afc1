#include "game/gameplay/bow.h"

#include "engine/editor/member_editors.h"
#include "engine/serialization/properties.h"

#include <imgui.h>

void Bow::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_arrow, m_arrow_upgrade, m_offset, m_CD, m_pre_shoot, m_shot_sound,
                     m_turret_part, m_particle_offset);
}

void Bow::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_arrow, m_arrow_upgrade, m_offset, m_CD, m_pre_shoot, m_shot_sound,
                    m_turret_part, m_particle_offset);
}

std::string Bow::type_name() const
{
    return get_type_name<Bow>();
}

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
