// Fixture of the node tests that act on a world: the physics test scene made the engine's current
// one, owners attached to a blueprint of their own, and links bound to fresh blueprint variables.
#pragma once

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics_world/physics_world.h"

#include "engine/behaviour_trees/tree_fixtures.h"

#include <deque>
#include <string>

class NodeWorld : public PhysicsWorld
{
protected:
    NodeWorld();
    ~NodeWorld() override;

    // A named object at position, in the scene, without components.
    Object* add_object(const std::string& name, const glm::vec3& position);
    // Attaches node to a blueprint whose owner is owner (the node's links bind to its variables).
    void attach(Node& node, Object* owner);
    // Marks the link as bound to a new variable of that name in the blueprint the next attach uses.
    template <class T>
    BlueprintVar<T>& bind(Link<T>& link, const std::string& name)
    {
        BlueprintVar<T>& variable = add_variable<T>(m_blueprints.back(), name);
        link.m_linked = true;
        link.m_name = name;
        return variable;
    }
    // Starts the blueprint the next attach uses (bind adds its variables to it).
    void next_blueprint() { m_blueprints.emplace_back(); }

    std::deque<Blueprint> m_blueprints;

private:
    Scene* m_saved_scene;
};
