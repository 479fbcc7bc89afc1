/*
 * Installs the fixture's own scene as the engine's current one for the length of a test, then
 * restores the saved pointer.
 */
#include "node_world_fixture.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"

NodeWorld::NodeWorld() : m_saved_scene(engine_state().m_current_scene)
{
    engine_state().m_current_scene = m_scene.get();
    m_blueprints.emplace_back();
}

NodeWorld::~NodeWorld()
{
    engine_state().m_current_scene = m_saved_scene;
}

Object* NodeWorld::add_object(const std::string& name, const glm::vec3& position)
{
    Object* object = m_scene->m_object_manager->create_object();
    object->m_name = name;
    object->m_position = position;
    object->invalidate_transform();
    return object;
}

void NodeWorld::attach(Node& node, Object* owner)
{
    // Attaching twice without next_blueprint() rewrites the owner for the nodes attached before,
    // too.
    Blueprint& blueprint = m_blueprints.back();
    blueprint.m_owner = owner;
    node.attach_to_blueprint(&blueprint, &blueprint);
}
