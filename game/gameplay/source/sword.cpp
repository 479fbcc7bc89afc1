#include "game/gameplay/sword.h"

#include "engine/editor/member_editors.h"
#include "engine/serialization/properties.h"

#include <imgui.h>

void Attack::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_time, m_offset, m_f_offset, m_freeze_time, m_freeze_max_frames,
                     m_max_speed, m_deceleration, m_init_speed, m_sword, m_upgraded_sword, m_sound,
                     m_animation_multiplayer);
}

void Attack::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_time, m_offset, m_f_offset, m_freeze_time, m_freeze_max_frames,
                    m_max_speed, m_deceleration, m_init_speed, m_sword, m_upgraded_sword, m_sound,
                    m_animation_multiplayer);
}

std::string Attack::type_name() const
{
    return get_type_name<Attack>();
}

void Sword::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_attacks, m_chain_time, m_cooldown_time, m_upgraded_force,
                     m_swing_particles);
}

void Sword::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_attacks, m_chain_time, m_cooldown_time, m_upgraded_force,
                    m_swing_particles);
}

std::string Sword::type_name() const
{
    return get_type_name<Sword>();
}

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
    if (ImGui::TreeNode("Swing Particles"))
    {
        m_swing_particles.show();
        ImGui::TreePop();
    }
    ImGui::TreePop();
    return false;
}
