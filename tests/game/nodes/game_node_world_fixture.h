// Fixture of the game's node tests: the engine's node world with the scene's player.
#pragma once

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/nodes/node_world_fixture.h"
#include "game/components/player.h"

class GameNodeWorld : public NodeWorld
{
protected:
    // An object named "player" at position, carrying the scene's Player.
    Object* add_player(const glm::vec3& position)
    {
        Object* player = add_object("player", position);
        m_scene->m_player = player->add_component<Player>();
        return player;
    }
};
