// Fixture for the gameplay tests (weapons, drops, enemies): a scene that is the engine's current
// scene, with its push pool ready, archetypes made in memory from a small object tree, counts of
// the objects a step instantiated, and a Game record put back as it was after each test.
#pragma once

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/resources/json_resources.h"
#include "game/core/game.h"

#include "../components/game_fixtures.h"
#include "engine/core/core_fixtures.h"

#include <functional>
#include <string>

class GameplayTest : public GameResourcesTest
{
protected:
    GameplayTest();
    ~GameplayTest() override;

    // A new object of the scene.
    Object* add_object(const std::string& name = "object");
    // An archetype named name whose root object is called name and carries a Rigidbody (without
    // gravity), with build run on the root before it is saved.
    ResourceHandler<Archetype> archetype(const std::string& name,
                                         const std::function<void(Object*)>& build = nullptr);
    // An archetype whose root carries no component at all.
    ResourceHandler<Archetype> bare_archetype(const std::string& name);
    // The objects of the scene named name, live ones only (queued destructions excluded).
    std::vector<Object*> objects_named(const std::string& name) const;
    // The scene's deferred destruction, as at the end of a frame.
    void end_frame();

    ScenePtr m_scene = make_scene();
    Scene* m_previous_scene = nullptr;

private:
    ResourceHandler<Archetype> store(const std::string& name, Object* root);

    // The Game record's values before the test.
    unsigned int m_saved_ammo = 0, m_saved_max_ammo = 0;
    float m_saved_time_scale = 1.0f;
    bool m_saved_flags[6] = {};
};

// Runs one frame of a gameplay node's current state (its m_state member function), when it has
// one; false when it has none.
template <typename Node>
bool run_state(Node& node, float dt)
{
    if (node.m_state == nullptr)
        return false;
    std::invoke(node.m_state, node, dt);
    return true;
}
