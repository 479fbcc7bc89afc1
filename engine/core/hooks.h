// What the objects layer calls in the layers above it. Objects, scenes and their managers know no
// concrete component, tool or subsystem: those install their functions here when the program
// starts (static initialisers of their sources), and a hook left empty does nothing.
#pragma once

class Collider;
class Object;
class ResourceManager;
class Scene;

struct CoreHooks
{
    // An object's world matrix was invalidated (Object::invalidate_world): the object's first
    // collider marks its bounds for the next physics pass.
    void (*world_invalidated)(Object& object) = nullptr;
    // Whether a collider entering a scene joins the scene's dynamic colliders (Scene::add_collider).
    bool (*collider_is_dynamic)(const Collider& collider) = nullptr;
    // An object manager frees object: the tools drop their pointers to it.
    void (*object_freed)(const Object* object) = nullptr;
    // A level change was queued: the undoable changes of the level that goes are forgotten.
    void (*level_change_queued)() = nullptr;
    // Fills scene with the default objects (a session that leaves no scene falls back to them).
    void (*make_default_level)(ResourceManager& resources, Scene& scene) = nullptr;
};

// The one set of hooks, made on first use.
CoreHooks& core_hooks();
