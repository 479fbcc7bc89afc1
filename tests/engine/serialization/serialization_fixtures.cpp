/*
 * Registers the fixture classes for creation by name and builds small object graphs by hand:
 * objects start unlinked, link_child joins them in both directions, and release_tree frees
 * everything from the root down.
 */
#include "serialization_fixtures.h"

#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_reference.h"

REGISTER_FACTORY_AS(Serializable, SerNode, "SerNode")
REGISTER_FACTORY_AS(Serializable, SerLeaf, "SerLeaf")
REGISTER_FACTORY_AS(Serializable, SerTree, "SerTree")
REGISTER_FACTORY_AS(Serializable, SerMotor, "SerMotor")
REGISTER_FACTORY_AS(Serializable, SerLamp, "SerLamp")
REGISTER_FACTORY_AS(Serializable, SerCamera, "SerCamera")

Object* make_object(const std::string& name)
{
    Object* object = engine_new<Object>();
    object->m_name = name;
    return object;
}

void link_child(Object* parent, Object* child)
{
    child->m_parent = parent;
    parent->m_children.push_back(child);
}

void release_tree(Object* root)
{
    std::vector<Object*> pending{root};
    while (!pending.empty())
    {
        Object* object = pending.back();
        pending.pop_back();
        // Children are queued before the delete because the list holding them goes with the
        // object.
        pending.insert(pending.end(), object->m_children.begin(), object->m_children.end());
        engine_delete(object);
    }
}
