// Scene: the world of one level. It owns the level's objects through its ObjectManager, owns
// the dispatcher on which the frame events are raised (and which holds the objects'
// forwarders), and keeps the registries that other subsystems fill.
#pragma once

#include "engine/core/push_pool.h"
#include "engine/graphics/particle_system.h"
#include "engine/pools/pool_registry.h"
#include "engine/reflection/serializable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Collider;
class Component;
class EventDispatcher;
class Light;
class Model;
class Object;
class ObjectManager;
class Player;

class Scene : public Serializable
{
public:
    // An empty scene: a new manager, a new, empty dispatcher, a particle system without slots
    // and a push pool without storage (make_scene_ready gives them their 100). The level handle
    // and the collider lists join with their subsystems.
    Scene();
    // Deletes the manager first (every object, without ending them), then the dispatcher
    // with every handler.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string type_name() const override { return "Scene"; }
    // The document form (scene_json.h).
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;

    // Component::start (Scene::end: Component::end) on every component, objects in id order,
    // entries in list order.
    void start();
    void end();
    // Empties the scene: every object destroyed (ids restart), every handler of the dispatcher
    // released, the model and light lists and the push pool emptied.
    void clear();

    // Called by models and lights when they enter the scene.
    void add_model(Model* model);
    void add_light(Light* light);
    // Called by a collider when it enters the scene: appended to m_dynamic_colliders when its
    // Rigidbody is dynamic, else to m_static_colliders; no duplicate check. Removal is the
    // caller's (the last entry moves into the removed one's place).
    void add_collider(Collider* collider);

    std::unique_ptr<ObjectManager, ZelkDeleter> m_object_manager;
    std::unique_ptr<EventDispatcher, ZelkDeleter> m_dispatcher;
    std::vector<Model*> m_models; // a model leaving the scene moves the last element into its place
    std::vector<Light*> m_lights; // removed the same way
    std::vector<Collider*> m_dynamic_colliders; // colliders whose Rigidbody is dynamic
    std::vector<Collider*> m_static_colliders;  // all other colliders
    // The straight-line motions of this scene's objects, advanced by the game's play step.
    PushPool m_push_pool;
    Player* m_player = nullptr; // not owned; set and cleared by the player itself
    std::vector<Object*> m_enemies;
    std::vector<Object*> m_animated_on_collision;
    std::map<std::int32_t, std::vector<Component*>> m_activation_groups;
    // The scene's GPU particle emitters; cleared (release_scene) before the scene is deleted.
    ParticleSystem m_particle_system;
};
