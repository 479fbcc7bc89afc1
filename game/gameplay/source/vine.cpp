#include "game/gameplay/vine.h"

#include "engine/serialization/properties.h"

void Vine::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_shoot_speed, m_max_distance, m_travel_speed_max, m_travel_speed_start,
                     m_travel_acc, m_travel_dec, m_speed_inf_min, m_speed_inf_max, m_speed_inf_speed_max,
                     m_speed_inf_acc, m_cooldown_time, m_toggle_input, m_vine_hitbox, m_cancel_gravity,
                     m_animation_loop_frame, m_vine_particles);
}

void Vine::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_shoot_speed, m_max_distance, m_travel_speed_max, m_travel_speed_start,
                    m_travel_acc, m_travel_dec, m_speed_inf_min, m_speed_inf_max, m_speed_inf_speed_max,
                    m_speed_inf_acc, m_cooldown_time, m_toggle_input, m_vine_hitbox, m_cancel_gravity,
                    m_animation_loop_frame, m_vine_particles);
}

std::string Vine::type_name() const
{
    return get_type_name<Vine>();
}
