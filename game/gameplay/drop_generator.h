// DropGenerator: what an enemy, a beaten wave or a chest throws out (coins worth a total, and
// by chance hearts, potions, arrows and enemy seeds). A value held by EnemyLife, EnemySpawner
// and ChestLogic, saved as a nested object; the throwing itself comes with gameplay.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <array>

class DropGenerator : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node "Drops" (it takes no label) with "Drop Once" and either "Item
    // Drop" alone or the "Coins", "Hearts", "Potions", "Ammo" and "Enemies" nodes; reports no
    // change.
    bool show_in_editor();

    bool m_drop_once = false;                               // drop only m_single_drop
    ResourceHandler<Archetype> m_single_drop;               // the one object dropped with m_drop_once
    std::array<ResourceHandler<Archetype>, 3> m_coin_archs; // coins by colour: red, blue, yellow
    unsigned int m_spawn_value = 0;                         // total token value of the coins
    ResourceHandler<Archetype> m_heart_drop;
    unsigned int m_heart_max = 0; // number of heart draws
    float m_heart_chance = 0.0f;  // percent
    ResourceHandler<Archetype> m_potion_drop;
    unsigned int m_potion_max = 0;
    float m_potion_chance = 0.0f;
    ResourceHandler<Archetype> m_ammo_drop;
    unsigned int m_ammo_max = 0;
    float m_ammo_chance = 0.0f;
    ResourceHandler<Archetype> m_enemy_seed; // thrown out m_enemy_count times
    unsigned int m_enemy_count = 0;
};

SPELL_CLASS(DropGenerator)
