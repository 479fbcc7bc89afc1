#include "coin_writer.h"

#include "character_models.h"
#include "content_writer.h"

#include "engine/components/collider.h"
#include "engine/core/object.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/sound.h"
#include "game/components/token.h"

#include <glm/vec4.hpp>

#include <string>

namespace
{
// A coin's archetype and colour, in the order of the token types.
struct CoinKind
{
    TokenType type;
    const char* name;
    glm::vec4 colour;
};

constexpr CoinKind coin_kinds[] = {
    {TokenType::red, "red token", {0.9f, 0.2f, 0.15f, 1.0f}},
    {TokenType::blue, "blue token", {0.2f, 0.45f, 0.95f, 1.0f}},
    {TokenType::yellow, "token", {0.95f, 0.8f, 0.15f, 1.0f}},
};

const CoinKind& coin_kind(TokenType type)
{
    for (const CoinKind& kind : coin_kinds)
        if (kind.type == type)
            return kind;
    return coin_kinds[2];
}

void write_coin(ResourceManager& resources, ObjectManager& manager, const CoinKind& kind)
{
    Object* token =
        add_object(manager, kind.name, glm::vec3(0.0f, coin_rest_height, 0.0f), glm::vec3(0.4f, 0.4f, 0.1f));
    add_coin_model(resources, token, kind.colour);
    // A coin falls where it is thrown and stands on the ground on its edge, as the other pick-ups
    // do: its solid box (as tall as the disc, 0.8 wide and deep) keeps it there, and a player
    // walking into it still takes it.
    // It lands with a small bounce, so that it comes to rest within a second.
    add_body(token, true, true)->m_restitution = 0.2f;
    add_shape(token, Collider_Mesh::aabb, glm::vec3(2.0f, 1.0f, 8.0f), CollisionGroup::drop, false);
    Token* coin = token->add_component<Token>();
    coin->m_type = kind.type;
    coin->m_dist_token = 3.0f;
    coin->m_vel_token = 2.0f;
    coin->m_acc_token = 12.0f;
    coin->m_peak_token = 30.0f;
    coin->m_max_time = 0.5f;
    coin->m_sound = resources.get<Sound>("s_token.wav");
    save_archetype(resources, std::string(kind.name) + ".arch", token);
}
} // namespace

void write_coin_archetypes(ResourceManager& resources, ObjectManager& manager)
{
    for (const CoinKind& kind : coin_kinds)
        write_coin(resources, manager, kind);
}

ResourceHandler<Archetype> coin_archetype(ResourceManager& resources, TokenType type)
{
    return resources.get<Archetype>(std::string(coin_kind(type).name) + ".arch");
}

std::array<ResourceHandler<Archetype>, 3> coin_archetypes(ResourceManager& resources)
{
    return {coin_archetype(resources, TokenType::red), coin_archetype(resources, TokenType::blue),
            coin_archetype(resources, TokenType::yellow)};
}
