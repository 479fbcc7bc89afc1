#include "game/gameplay/drop_generator.h"

#include "engine/serialization/properties.h"

void DropGenerator::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_drop_once, m_single_drop, m_coin_archs, m_spawn_value, m_heart_drop,
                     m_heart_max, m_heart_chance, m_potion_drop, m_potion_max, m_potion_chance, m_ammo_drop,
                     m_ammo_max, m_ammo_chance, m_enemy_seed, m_enemy_count);
}

void DropGenerator::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_drop_once, m_single_drop, m_coin_archs, m_spawn_value, m_heart_drop,
                    m_heart_max, m_heart_chance, m_potion_drop, m_potion_max, m_potion_chance, m_ammo_drop,
                    m_ammo_max, m_ammo_chance, m_enemy_seed, m_enemy_count);
}

std::string DropGenerator::type_name() const
{
    return get_type_name<DropGenerator>();
}
