#include "game/gameplay/bow.h"

#include "engine/serialization/properties.h"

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
