// ObjectManager: a scene's registry of objects by 64-bit id. It creates objects, raises the two
// per-frame logic events, keeps the objects whose dispatchers must be flushed, and destroys at
// the end of the frame the objects queued for destruction.
//
// Ids come from a 32-bit counter widened to 64 bits (0, 1, 2, ...); they are never written to a
// document, and the counter restarts only in clear. The two lists are the frame's deferral
// points: subscription changes apply when the frame loop flushes the listed dispatchers,
// destruction when destroy_pending runs; until then a destroyed object stays usable.
#pragma once

#include "engine/core/event_dispatcher.h"
#include "engine/reflection/serializable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Camera;
class Object;
class Scene;

class ObjectManager : public Serializable
{
public:
    // An empty manager whose objects enter the given scene.
    explicit ObjectManager(Scene* scene);
    // Deletes every object (components included) without ending them.
    ~ObjectManager() override;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    std::string type_name() const override { return "ObjectManager"; }
    // The document form (scene_json.h).
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;

    // A new default object with a fresh id, entered in the map and then into the scene.
    Object* create_object();
    // Fresh ids for the object and all its descendants (pre-order), each entered in the map.
    void register_tree(Object* root);
    // Enters an object that already has an id and takes it over; false when none is entered:
    // a null object ("Trying to emplace null object"), or an id in use (the map keeps the
    // object it has and the given one stays the caller's). An id of -1 is reported ("Trying
    // to emplace object with invalid ID") and entered all the same.
    bool emplace(Object* object);
    // The first object in id order with that name, or null.
    Object* find_by_name(const std::string& name) const;
    // The object with that id, or null.
    Object* find(std::uint64_t id) const;
    // Enters every object into the scene, in id order (after a scene has been read).
    void attach_all();

    // Raises LogicUpdateAlways on the scene's dispatcher, then LogicUpdate in play mode.
    void update();
    // Flushes the dispatcher of every object queued by Object::queue_event_flush, in queue
    // order, and empties the queue.
    void flush_events();
    // Destroys the queued objects: detached from their parents, components ended, pending
    // subscription changes flushed, then deleted. Objects queued meanwhile are destroyed in a
    // further pass, until the queue stays empty.
    void destroy_pending();
    // Takes the object out of the map and deletes it; its components are ended first when they
    // still are in place. Reports "Null ID" for -1 and warns "Scene received a non existing id
    // to remove" for an id not in use.
    void remove(std::uint64_t id);
    // Destroys every object and restarts the ids at 0.
    void clear();

    // The queues filled by the objects (Object::queue_event_flush, Object::destroy); each
    // holds an object once.
    void queue_event_flush(Object* object);
    void queue_destroy(Object* object);

    const std::map<std::uint64_t, std::unique_ptr<Object, DispatchSafeDeleter>>& objects() const
    {
        return m_objects;
    }
    // The objects of each queue, in queue order.
    std::vector<Object*> event_flush_list() const { return listed(m_event_flush_list); }
    std::vector<Object*> pending_destroy() const { return listed(m_pending_destroy); }

    std::uint32_t m_next_id = 0;
    // True while clear() empties the manager: what an object does when it is destroyed in play
    // (a death burst) need not happen when its whole level goes.
    bool m_clearing = false;
    Scene* m_scene;                    // not owned: the scene that owns this manager
    Camera* m_camera_play = nullptr;   // not owned; set by the camera components
    Camera* m_camera_editor = nullptr; // not owned; set by the camera components

    // Objects shown in the scene that are no part of its documents, by id, each with its
    // subtree: the editor's archetype preview and the camera it is seen through. A document of
    // the manager leaves them out, and while the editor camera is one of theirs it names
    // m_document_camera_editor (the scene's own editor camera, not owned) in its place. An id
    // leaves the set when its object is removed.
    std::set<std::uint64_t> m_unsaved;
    Camera* m_document_camera_editor = nullptr;
    // Whether the documents leave the object out: it or one of its ancestors is unsaved.
    bool is_unsaved(const Object* object) const;

private:
    std::uint64_t next_id();
    // Enters an object that has just been given the next id.
    void enter_with_fresh_id(Object* object);
    // Takes the object off the flush and destroy queues.
    void forget_queued(Object* object);

    // A queue without its holes.
    static std::vector<Object*> listed(const std::vector<Object*>& queue);

    std::map<std::uint64_t, std::unique_ptr<Object, DispatchSafeDeleter>> m_objects;
    // Each queued object knows its place in its queue (Object::m_flush_place, m_destroy_place):
    // taking one off leaves a hole (null) where it was, which the readers skip, so that clearing
    // N queued objects costs N, not N squared. A queue is emptied when its last object leaves.
    std::vector<Object*> m_event_flush_list;
    std::vector<Object*> m_pending_destroy;
    std::size_t m_flush_count = 0;   // the objects of m_event_flush_list
    std::size_t m_destroy_count = 0; // the objects of m_pending_destroy
};
