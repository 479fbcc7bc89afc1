// What the objects layer calls in the layers above it. Objects, scenes and their managers know no
// concrete component, tool or subsystem: those install their functions here when the program
// starts (static initialisers of their sources), and a hook left empty does nothing.
#pragma once

#include <string>

class Blueprint;
class Camera;
class Collider;
class Object;
class ResourceManager;
class Scene;
struct ComponentEntry;

namespace Json
{
class Value;
}

struct CoreHooks
{
    // An object's world matrix was invalidated (Object::invalidate_world): the object's first
    // collider marks its bounds for the next physics pass.
    void (*world_invalidated)(Object& object) = nullptr;
    // Whether a collider entering a scene joins the scene's dynamic colliders (Scene::add_collider).
    bool (*collider_is_dynamic)(const Collider& collider) = nullptr;
    // An object manager frees object: the tools drop their pointers to it.
    void (*object_freed)(const Object* object) = nullptr;
    // A behaviour tree is destroyed: the tree editor drops its pointers to it.
    void (*blueprint_freed)(const Blueprint* blueprint) = nullptr;
    // Whether the behaviour-tree editor is open (it takes the keys the free camera moves by).
    bool (*tree_editor_open)() = nullptr;
    // A level change was queued: the undoable changes of the level that goes are forgotten.
    void (*level_change_queued)() = nullptr;
    // The object a camera component belongs to (scene documents save the editor camera's object).
    Object* (*camera_owner)(const Camera& camera) = nullptr;
    // Replaces object by a fresh instance of its archetype (engine/editor/editor_commands.h,
    // reload_from_archetype, which also keeps the editor's preview and tree editor on it).
    bool (*reload_from_archetype)(ResourceManager& resources, Object*& object) = nullptr;
    // Fills scene with the default objects (a session that leaves no scene falls back to them).
    void (*make_default_level)(ResourceManager& resources, Scene& scene) = nullptr;

    // An object's behaviour trees (engine/behaviour_trees/source/blueprint.cpp): a new tree named
    // name that owner owns; a tree attached to its owner (owner set, then on_attach); a tree
    // ended (on_exit); a tree's name; the class name "Blueprint" for messages; a tree entry read
    // from a component element's pointees (true when the entry took a tree) and a tree written as
    // a pointer.
    Blueprint* (*make_blueprint)(const std::string& name, Object& owner) = nullptr;
    void (*attach_blueprint)(Blueprint& blueprint, Object& owner) = nullptr;
    void (*exit_blueprint)(Blueprint& blueprint) = nullptr;
    std::string (*blueprint_name)(const Blueprint& blueprint) = nullptr;
    std::string (*blueprint_type_name)() = nullptr;
    bool (*read_blueprint_entry)(Object& object, const Json::Value& pointees,
                                 ComponentEntry& entry) = nullptr;
    void (*write_blueprint)(const Blueprint* blueprint, Json::Value& json) = nullptr;
};

// The one set of hooks, made on first use.
CoreHooks& core_hooks();
