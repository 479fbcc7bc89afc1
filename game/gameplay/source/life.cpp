#include "game/gameplay/life.h"

#include "engine/editor/member_editors.h"
#include "engine/serialization/properties.h"

#include <imgui.h>

void Life::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_invincible_time, m_death_time, m_invencible, m_invincible_2_time);
}

void Life::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_invincible_time, m_death_time, m_invencible, m_invincible_2_time);
}

std::string Life::type_name() const
{
    return get_type_name<Life>();
}

void Potion::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_sound_drink);
}

void Potion::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_sound_drink);
}

std::string Potion::type_name() const
{
    return get_type_name<Potion>();
}

bool Life::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_invincible_time, "Inv. Time");
    show_value(m_death_time, "Death Time");
    show_value(m_invencible, "Invencible");
    show_value(m_invincible_2_time, "Inv. Time In Transition");
    ImGui::TreePop();
    return false;
}

bool Potion::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_resource_picker(m_sound_drink, "Sound Drink");
    ImGui::TreePop();
    return false;
}
