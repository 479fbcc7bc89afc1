#include "game/gameplay/movement.h"

#include "engine/serialization/properties.h"

void Movement::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_max_speed, m_acc, m_dec, m_start_speed, m_step_sound,
                     m_movement_particles, m_dash_max_speed, m_dash_start_speed, m_dash_acc, m_dash_decc,
                     m_dash_overtime, m_dash_time, m_dash_cooldown, m_dash_hit_box, m_dash_part,
                     m_dash_col_group, m_dash_anim_mul, m_dash_sound, m_particle_offset);
}

void Movement::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_max_speed, m_acc, m_dec, m_start_speed, m_step_sound,
                    m_movement_particles, m_dash_max_speed, m_dash_start_speed, m_dash_acc, m_dash_decc,
                    m_dash_overtime, m_dash_time, m_dash_cooldown, m_dash_hit_box, m_dash_part,
                    m_dash_col_group, m_dash_anim_mul, m_dash_sound, m_particle_offset);
}

std::string Movement::type_name() const
{
    return get_type_name<Movement>();
}
