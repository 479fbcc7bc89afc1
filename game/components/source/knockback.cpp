#include "game/components/knockback.h"

#include "engine/editor/member_editors.h"
#include "engine/serialization/properties.h"

#include <imgui.h>

void Knockback::KnockData::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_force, m_dir_y, m_direction, m_collision_type, m_forward_dir,
                     m_absolute_knock);
}

void Knockback::KnockData::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_force, m_dir_y, m_direction, m_collision_type, m_forward_dir,
                    m_absolute_knock);
}

std::string Knockback::KnockData::type_name() const
{
    return get_type_name<KnockData>();
}

bool Knockback::KnockData::show_in_editor(const char* label)
{
    if (!ImGui::TreeNode(label))
        return false;
    show_value(m_force, "Force");
    show_value(m_dir_y, "Force on Y");
    show_enum_combo(m_collision_type, "Collision Group");
    show_value(m_forward_dir, "Use Forward Direction");
    show_value(m_absolute_knock, "Use Constant Direction");
    if (m_absolute_knock)
        show_value(m_direction, "Constant Directoin");
    ImGui::TreePop();
    return false;
}

void Knockback::on_logic_update(const LogicUpdate&)
{
    // Does nothing; it keeps the object in the scene's LogicUpdate dispatch.
}

void Knockback::on_collision_started(const OnCollisionStarted&)
{
    // With collision data and the push pool: throws the touching object by the first rule of
    // m_items_to_knock for its collider's group.
}

void MaxionLongKnockback::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: throws the player away from this object at m_knock_speed until it lands.
}
