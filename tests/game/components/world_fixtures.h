// Fixture for the level-object tests: a scene with named objects and an optional player, a
// frame step of 1/60 s, and the transitions' shared state cleared before and after each test.
#pragma once

#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"

#include "engine/core/core_fixtures.h"
#include "game_fixtures.h"

#include <algorithm>
#include <string>

class Player;

class WorldTest : public GameResourcesTest
{
protected:
    WorldTest();
    ~WorldTest() override;

    Object* add_object(const std::string& name = "object");
    // An object "player" with a Player, which becomes the scene's player.
    Player* add_player();
    // Whether the object waits for destruction at the end of the frame.
    bool destroyed(const Object* object) const
    {
        const auto& pending = m_scene->m_object_manager->pending_destroy();
        return std::find(pending.begin(), pending.end(), object) != pending.end();
    }

    ScenePtr m_scene = make_scene();

private:
    float m_saved_delta_time;
    int m_saved_mode;
};
