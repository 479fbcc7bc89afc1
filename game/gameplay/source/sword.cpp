#include "game/gameplay/sword.h"

#include "engine/serialization/properties.h"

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
