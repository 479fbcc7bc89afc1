// The document forms of a Scene and its ObjectManager, and archetype instances. Scene::to_json,
// Scene::from_json, ObjectManager::to_json and ObjectManager::from_json are the functions below; a
// level file holds the scene as a pointer document (pointer_document.h).
#pragma once

#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

#include <functional>

namespace Json
{
class Value;
}
class Camera;
class Object;
class ObjectManager;
class Scene;

// {"Version": 1.0, "Objects": the manager tagged {"Value": ..., "ID": "ObjectManager"}}.
void write_scene_json(const Scene& scene, Json::Value& json);
// The layout goes by "Version": 1 reads the manager from "Objects"."Value"; none (or 0) is the
// older layout, in which the whole value is the manager's; any other version reads nothing.
void read_scene_json(Scene& scene, const Json::Value& json);

// "Objects": a reference per object in id order (null when there is none); "CameraPlay" and
// "CameraEditor": the two camera references; "GameSettings": the game's settings record (the
// Game record, tagged "Game"; left out when no game is linked, game_link.h).
void write_object_manager_json(const ObjectManager& manager, Json::Value& json);
// Reads every object of "Objects" (and any object the document made besides), relinks each one's
// components and gives each a fresh id in that order; then the cameras and the game's record. The
// objects are not entered into the scene (ObjectManager::attach_all does that). Inside a document
// read, everything is read and checked before the manager changes: a document that fails leaves
// it as it was.
void read_object_manager_json(ObjectManager& manager, const Json::Value& json);

// How a manager's document writes and reads its two camera references. The camera component
// installs them; until it does, both are written as 0 and not read.
struct CameraReferenceHooks
{
    void (*m_write)(const Camera* camera, Json::Value& json) = nullptr;
    bool (*m_read)(Camera*& camera, const Json::Value& json) = nullptr;
};
// Installs hooks and returns the ones installed before.
CameraReferenceHooks set_camera_reference_hooks(CameraReferenceHooks hooks);

// A new instance of an archetype in the manager: its document is read as a pointer document whose
// root is the instance's root object, every component of the tree is relinked, the tree gets fresh
// ids (pre-order) and enters the manager's scene, parent first. Components are not initialized:
// their values come from the document. An archetype that is null, cannot be loaded or yields no
// root reports "Ill formed archetype"; a corrupt document reports what is wrong. Either way the
// result is null and nothing else changes.
Object* instantiate(ObjectManager& manager, const ResourceHandler<Archetype>& archetype);
// The same with the root placed at position (a local position; the root has no parent).
Object* instantiate_at(ObjectManager& manager, const ResourceHandler<Archetype>& archetype,
                       const glm::vec3& position);
// The same with adjust called on the root before the tree enters the scene.
Object* instantiate_with(ObjectManager& manager, const ResourceHandler<Archetype>& archetype,
                         const std::function<void(Object*)>& adjust);
