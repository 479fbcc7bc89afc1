// The coins of the shipped content: one archetype per token colour, each coin showing the colour of
// its token type, and the list by colour that the drops throw from. Every coin of the content, in a
// level, an archetype or a drop, is one of these, so a coin's model never shows another colour
// than the one it pays.
#pragma once

#include "engine/resources/json_resources.h"
#include "engine/utils/types.h"

#include <array>

class ObjectManager;
class ResourceManager;

// The height of a coin's centre standing on its edge on ground whose top is at 0: its disc (and its
// box) is 0.4 across. Coins placed in a level stand there from the start.
constexpr float coin_rest_height = 0.2f;

// Writes "red token.arch", "blue token.arch" and "token.arch" (the yellow coin): a coin that spins
// and flies to a player nearby, of its token type and in that type's colour.
void write_coin_archetypes(ResourceManager& resources, ObjectManager& manager);

// The archetype of the coin of that token type.
ResourceHandler<Archetype> coin_archetype(ResourceManager& resources, TokenType type);

// The coin archetypes by token colour (red, blue, yellow), as a DropGenerator's m_coin_archs
// holds them.
std::array<ResourceHandler<Archetype>, 3> coin_archetypes(ResourceManager& resources);
