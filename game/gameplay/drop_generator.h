// DropGenerator: what an enemy, a beaten wave or a chest throws out (coins worth a total, and
// by chance hearts, potions, arrows and enemy seeds). A value held by EnemyLife, EnemySpawner
// and ChestLogic, saved as a nested object; the holder sets m_owner when it enters its scene.
//
// Every throw is an archetype instance placed above the owner and launched through its first
// Rigidbody. All randomness comes from the engine's generator, drawn in a fixed order (coin
// colours, then per thrown item its angle and its two speed factors), so a seeded run repeats.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

#include <array>
#include <vector>

class Object;

// Coin colours, the indices of DropGenerator::m_coin_archs.
enum class CoinColour
{
    red,
    blue,
    yellow
};

// The coin colours paying exactly spawn_value with the given values (red, blue, yellow): a roll of
// 10 picks red (1 in 10), blue (3) or yellow (6); a colour worth more than what remains is
// rolled again. When no colour can pay the remainder (a value of 0, or none small enough) the
// list ends there instead of rolling for ever.
std::vector<CoinColour> draw_coin_colours(unsigned int spawn_value,
                                          const std::array<unsigned int, 3>& values);

// The chance (0 to 1 and above) of one refill draw: (1 - held / capacity) x factor x percent / 100;
// 0 when the capacity is 0 or less (nothing can be refilled).
float refill_chance(float held, float capacity, float factor, float percent);

// The second base of a component whose drops fly forward only (ChestLogic): a DropGenerator
// whose owner carries one throws within a quarter turn either side of the owner's facing.
class ForwardDrops
{
public:
    virtual ~ForwardDrops() = default;
};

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

    // Throws the drops from m_owner's world position along its facing: the single drop alone when
    // m_drop_once has one, otherwise the coins, then hearts, potions and ammo by chance (the lower
    // the player's stock, the likelier), then every enemy seed. Speeds in units per second.
    void drop(float horizontal_speed, float vertical_speed);
    // count draws of chance (a draw passes when chance >= rand / 32767, so 1 always passes); each
    // passing draw throws archetype from position along forward turned about Y by an angle drawn
    // between angle_a and angle_b (radians), at 0.8 to 1.2 times each speed.
    void spawn_items(float chance, unsigned int count, const ResourceHandler<Archetype>& archetype,
                     float angle_a, float angle_b, const glm::vec3& position, const glm::vec3& forward,
                     float horizontal_speed, float vertical_speed);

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

    Object* m_owner = nullptr; // not saved: the object the drops come from
};

// Throws one archetype instance: made at position + (0, 4, 0), placed at once at position +
// (0, 1, 0) and launched with velocity through its first Rigidbody. An instance without a
// Rigidbody stays where it was placed, with a warning. Result the instance, null when the
// archetype could not be instantiated.
Object* throw_archetype(Object* owner, const ResourceHandler<Archetype>& archetype, const glm::vec3& position,
                        const glm::vec3& velocity);

SPELL_CLASS(DropGenerator)
