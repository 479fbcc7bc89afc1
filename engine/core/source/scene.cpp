/*
 * Ties a scene's parts together: an object manager and a dispatcher it owns, and lists of the
 * models, lights and colliders handed to it. JSON goes through the scene_json functions. start and
 * end pass a member function pointer to one shared walk over the components.
 */
#include "engine/core/scene.h"

#include "engine/core/component.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/hooks.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene_json.h"
#include "engine/reflection/factory_manager.h"

REGISTER_FACTORY_AS(Serializable, Scene, "Scene")

namespace
{
// Calls hook on every component of every object, objects in id order, entries in list order.
// The hooks must not add or remove components of the object being visited.
void for_each_component(ObjectManager& manager, void (Component::*hook)())
{
    for (const auto& [id, object] : manager.objects())
    {
        for (ComponentEntry& entry : object->m_components)
        {
            if (entry.m_component != nullptr)
                (entry.m_component.get()->*hook)();
        }
    }
}
} // namespace

Scene::Scene() : m_object_manager(new ObjectManager(this)), m_dispatcher(new EventDispatcher) {}

Scene::~Scene()
{
    // The manager goes first, so the dispatcher still exists while objects are destroyed, whatever
    // the order of the member declarations.
    m_object_manager.reset();
    m_dispatcher.reset();
}

void Scene::to_json(Json::Value& value) const
{
    write_scene_json(*this, value);
}
void Scene::from_json(const Json::Value& value)
{
    read_scene_json(*this, value);
}

void Scene::start()
{
    for_each_component(*m_object_manager, &Component::start);
}
void Scene::end()
{
    for_each_component(*m_object_manager, &Component::end);
}

void Scene::clear()
{
    m_object_manager->clear();
    m_dispatcher->clear();
    m_dynamic_colliders.clear();
    m_static_colliders.clear();
    m_models.clear();
    m_lights.clear();
    m_push_pool.clear();
}

void Scene::add_model(Model* model)
{
    m_models.push_back(model);
}
void Scene::add_light(Light* light)
{
    m_lights.push_back(light);
}
void Scene::add_collider(Collider* collider)
{
    // The list is chosen once, when the collider is added. With no hook installed, the collider
    // counts as static.
    bool (*dynamic)(const Collider&) = core_hooks().collider_is_dynamic;
    (dynamic != nullptr && dynamic(*collider) ? m_dynamic_colliders : m_static_colliders).push_back(collider);
}
