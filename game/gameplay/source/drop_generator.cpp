/*
 * Throws an object's loot into the scene, either one fixed archetype or a random mix of coins,
 * hearts, potions, ammo and enemies. drop takes the start point and forward axis from the owner,
 * then sends each kind through the same steps: decide how many appear, pick a direction and speed,
 * and launch with throw_archetype. Coins are drawn until their worth fills m_spawn_value, while
 * the chance of a refill grows with what the player lacks according to the game record.
 */
#include "game/gameplay/drop_generator.h"

#include "engine/base/report.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "engine/utils/random.h"
#include "game/core/game.h"
#include "game/gameplay/ability_support.h"

#include <glm/gtc/constants.hpp>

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

// Draws coins whose total never exceeds spawn_value; values is indexed by CoinColour. The total
// may fall short: with values 10, 5 and 2 and a target of 7, three coins of 2 leave 1, which
// nothing fits, so the loop stops at 6.
std::vector<CoinColour> draw_coin_colours(unsigned int spawn_value, const std::array<unsigned int, 3>& values)
{
    std::vector<CoinColour> colours;
    unsigned int sum = 0;
    while (sum < spawn_value)
    {
        const unsigned int remaining = spawn_value - sum;
        // A value of 0 must not fit, since it would never advance the sum and the loop would not
        // end.
        const auto fits = [remaining](unsigned int value) { return value > 0 && value <= remaining; };
        if (!fits(values[0]) && !fits(values[1]) && !fits(values[2]))
            break;
        // Rolls 0, 1 to 3 and 4 to 9 choose red, blue and yellow. A colour too dear for the
        // remainder is rolled again, which ends because at least one colour fits.
        const int roll = next_random() % 10;
        const CoinColour colour =
            roll == 0 ? CoinColour::red : (roll <= 3 ? CoinColour::blue : CoinColour::yellow);
        const unsigned int value = values[static_cast<int>(colour)];
        if (!fits(value))
            continue;
        colours.push_back(colour);
        sum += value;
    }
    return colours;
}

// Holding 3 of 12 with factor 2 and percent 50 gives 0.75 * 2 * 0.5 = 0.75. The result is not
// clamped: it can pass 1, and it is negative when more than the capacity is held.
float refill_chance(float held, float capacity, float factor, float percent)
{
    if (capacity <= 0.0f)
        return 0.0f;
    return (1.0f - held / capacity) * factor * percent * 0.01f;
}

Object* throw_archetype(Object* owner, const ResourceHandler<Archetype>& archetype, const glm::vec3& position,
                        const glm::vec3& velocity)
{
    // An owner that is null or outside a scene falls back to the engine's current scene.
    Scene* scene =
        owner != nullptr && owner->m_scene != nullptr ? owner->m_scene : engine_state().m_current_scene;
    if (scene == nullptr)
        return nullptr;
    Object* thrown =
        instantiate_at(*scene->m_object_manager, archetype, position + glm::vec3(0.0f, 4.0f, 0.0f));
    if (thrown == nullptr)
        return nullptr;
    // The height of 4 holds only during creation; the throw itself starts 1 unit above position.
    // The cached transform must be invalidated after m_position is written directly.
    thrown->m_position = position + glm::vec3(0.0f, 1.0f, 0.0f);
    thrown->invalidate_transform();
    if (auto* body = thrown->get_component<Rigidbody>())
        body->m_velocity = velocity;
    else
        report_warning("Thrown archetype " + archetype->m_name + " has no Rigidbody to launch it");
    return thrown;
}

// Each of the count items gets its own draw, so count is an upper limit: chance 0.75 with count 4
// yields about 3. Chances of 1 or more let every item through.
void DropGenerator::spawn_items(float chance, unsigned int count, const ResourceHandler<Archetype>& archetype,
                                float angle_a, float angle_b, const glm::vec3& position,
                                const glm::vec3& forward, float horizontal_speed, float vertical_speed)
{
    for (unsigned int i = 0; i < count; ++i)
    {
        const float draw = static_cast<float>(next_random()) / static_cast<float>(random_max);
        if (chance < draw)
            continue;
        const glm::vec3 direction = turned_about_y(forward, random_float(angle_a, angle_b));
        const float speed = random_float(0.8f, 1.2f) * horizontal_speed;
        const float rise = random_float(0.8f, 1.2f) * vertical_speed;
        throw_archetype(m_owner, archetype, position, {direction.x * speed, rise, direction.z * speed});
    }
}

void DropGenerator::drop(float horizontal_speed, float vertical_speed)
{
    // Without an owner the drops start at the origin, facing X.
    glm::vec3 position(0.0f);
    glm::vec3 forward(1.0f, 0.0f, 0.0f);
    if (m_owner != nullptr)
    {
        position = m_owner->get_world_position();
        forward = m_owner->get_world_z_axis();
    }

    // Both the flag and the archetype are needed; with the flag alone, the ordinary drops below
    // still happen. The single drop flies straight along forward with no random spread.
    if (m_drop_once && m_single_drop)
    {
        throw_archetype(m_owner, m_single_drop, position,
                        {forward.x * horizontal_speed, vertical_speed, forward.z * horizontal_speed});
        return;
    }

    // A chest throws forward only; anything else all around.
    const bool forward_only = m_owner != nullptr && m_owner->get_component<ForwardDrops>() != nullptr;
    // Angles turn forward about Y: within 45 degrees to either side, or anywhere on the circle.
    const float angle_start = forward_only ? -glm::quarter_pi<float>() : -glm::two_pi<float>();
    const float angle_end = forward_only ? glm::quarter_pi<float>() : glm::two_pi<float>();

    const Game& game = game_record();
    const std::vector<CoinColour> coins =
        draw_coin_colours(m_spawn_value, {game.m_red_value, game.m_blue_value, game.m_yellow_value});
    for (const CoinColour colour : coins)
    {
        const ResourceHandler<Archetype>& coin = m_coin_archs[static_cast<int>(colour)];
        // The colour's worth was already counted in the draw, so a skipped coin is not replaced by
        // others.
        if (!coin)
            continue;
        const glm::vec3 direction = turned_about_y(forward, random_float(angle_start, angle_end));
        const float speed = random_float(0.6f, 0.8f) * horizontal_speed;
        const float rise = random_float(0.6f, 0.8f) * vertical_speed;
        throw_archetype(m_owner, coin, position, {direction.x * speed, rise, direction.z * speed});
    }

    const auto spawn = [&](float chance, unsigned int count, const ResourceHandler<Archetype>& archetype)
    {
        if (archetype && count > 0)
            spawn_items(chance, count, archetype, angle_start, angle_end, position, forward, horizontal_speed,
                        vertical_speed);
    };
    // One life is left out of the count, so hearts can drop even at full health: with 4 of 4 lives
    // and percent 50 the chance is (1 - 3/4) * 2 * 0.5 = 0.25, and with 1 life it is 1.
    if (m_heart_drop && m_heart_max > 0)
        spawn(refill_chance(static_cast<float>(game.get_player_life() - 1),
                            static_cast<float>(game.m_max_life), 2.0f, m_heart_chance),
              m_heart_max, m_heart_drop);
    // Factor 2 makes a half-full stock give exactly m_potion_chance percent; a full one gives 0.
    spawn(refill_chance(static_cast<float>(game.m_potions), static_cast<float>(game.m_max_potions), 2.0f,
                        m_potion_chance),
          m_potion_max, m_potion_drop);
    // Ammo depends on the same flag that Bow::shoot requires.
    spawn(game.m_thorn_enabled ? refill_chance(static_cast<float>(game.m_ammo),
                                               static_cast<float>(game.m_max_ammo), 1.0f, m_ammo_chance)
                               : 0.0f,
          m_ammo_max, m_ammo_drop);
    spawn(1.0f, m_enemy_count, m_enemy_seed);
}
