#include "engine/core/object_manager.h"

#include "engine/base/report.h"
#include "engine/core/component.h"
#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/core/scene_json.h"

#include <algorithm>
#include <utility>

namespace
{
// Takes the object off a queue at its place, leaving a hole; the queue is emptied with its last
// object. A place that no longer holds the object (a queue taken out since) changes nothing.
void take_off(std::vector<Object*>& queue, std::size_t& count, const Object* object, std::uint32_t place)
{
    if (place >= queue.size() || queue[place] != object)
        return;
    queue[place] = nullptr;
    if (--count == 0)
        queue.clear();
}
} // namespace

ObjectManager::ObjectManager(Scene* scene) : m_scene(scene) {}
ObjectManager::~ObjectManager()
{
    // The objects go with the manager, not through remove.
    for (const auto& [id, object] : m_objects)
        if (void (*freed)(const Object*) = core_hooks().object_freed)
            freed(object.get());
}

void ObjectManager::to_json(Json::Value& value) const
{
    write_object_manager_json(*this, value);
}
void ObjectManager::from_json(const Json::Value& value)
{
    read_object_manager_json(*this, value);
}

std::uint64_t ObjectManager::next_id()
{
    return static_cast<std::uint64_t>(m_next_id++);
}

Object* ObjectManager::create_object()
{
    Object* object = new Object;
    object->m_id = next_id();
    enter_with_fresh_id(object);
    object->set_scene(m_scene);
    return object;
}

void ObjectManager::register_tree(Object* root)
{
    root->m_id = next_id();
    enter_with_fresh_id(root);
    for (Object* child : root->m_children)
        register_tree(child);
}

bool ObjectManager::emplace(Object* object)
{
    if (object == nullptr)
    {
        report_error("Trying to emplace null object");
        return false;
    }
    if (object->m_id == no_object_id)
        report_error("Trying to emplace object with invalid ID");
    // A scene's read enters its objects under ascending ids: hinted at the end, each goes in
    // without a descent from the root.
    const std::size_t before = m_objects.size();
    m_objects.try_emplace(m_objects.end(), object->m_id, object);
    return m_objects.size() != before;
}

void ObjectManager::enter_with_fresh_id(Object* object)
{
    // Fresh ids grow (the counter restarts in clear, which empties the map), so the new entry
    // is the last: hinted at the end, it goes in without a descent from the root. An id that an
    // object entered under its own id holds already (as an undo remakes one) is passed over:
    // taking it would delete that object while the scene still refers to it.
    for (;;)
    {
        const auto entry = m_objects.emplace_hint(m_objects.end(), object->m_id, nullptr);
        if (entry->second == nullptr)
        {
            entry->second.reset(object);
            return;
        }
        object->m_id = next_id();
    }
}

Object* ObjectManager::find_by_name(const std::string& name) const
{
    for (const auto& [id, object] : m_objects)
    {
        if (object->m_name == name)
            return object.get();
    }
    return nullptr;
}

Object* ObjectManager::find(std::uint64_t id) const
{
    const auto found = m_objects.find(id);
    return found == m_objects.end() ? nullptr : found->second.get();
}

void ObjectManager::attach_all()
{
    // Entering may create objects; those have entered the scene already.
    std::vector<Object*> objects;
    for (const auto& [id, object] : m_objects)
        objects.push_back(object.get());
    for (Object* object : objects)
        object->set_scene(m_scene);
}

void ObjectManager::update()
{
    m_scene->m_dispatcher->dispatch(LogicUpdateAlways{});
    if (in_play_mode())
        m_scene->m_dispatcher->dispatch(LogicUpdate{});
}

std::vector<Object*> ObjectManager::listed(const std::vector<Object*>& queue)
{
    std::vector<Object*> objects;
    for (Object* object : queue)
    {
        if (object != nullptr)
            objects.push_back(object);
    }
    return objects;
}

void ObjectManager::queue_event_flush(Object* object)
{
    if (object->m_queued_for_flush)
        return;
    object->m_queued_for_flush = true;
    object->m_flush_place = static_cast<std::uint32_t>(m_event_flush_list.size());
    m_event_flush_list.push_back(object);
    ++m_flush_count;
}

void ObjectManager::queue_destroy(Object* object)
{
    if (object->m_queued_for_destroy)
        return;
    object->m_queued_for_destroy = true;
    object->m_destroy_place = static_cast<std::uint32_t>(m_pending_destroy.size());
    m_pending_destroy.push_back(object);
    ++m_destroy_count;
}

void ObjectManager::forget_queued(Object* object)
{
    if (object->m_queued_for_flush)
    {
        take_off(m_event_flush_list, m_flush_count, object, object->m_flush_place);
        object->m_queued_for_flush = false;
    }
    if (object->m_queued_for_destroy)
    {
        take_off(m_pending_destroy, m_destroy_count, object, object->m_destroy_place);
        object->m_queued_for_destroy = false;
    }
}

void ObjectManager::flush_events()
{
    const std::vector<Object*> queued = std::move(m_event_flush_list);
    m_event_flush_list.clear();
    m_flush_count = 0;
    for (Object* object : queued)
    {
        if (object == nullptr)
            continue; // taken off
        object->m_queued_for_flush = false;
        object->m_dispatcher.flush();
    }
}

void ObjectManager::destroy_pending()
{
    // An end hook may destroy more objects: each pass takes the queue out, and passes repeat
    // until it stays empty.
    while (!m_pending_destroy.empty())
    {
        std::vector<Object*> queued = std::move(m_pending_destroy);
        m_pending_destroy.clear();
        m_destroy_count = 0;
        std::erase(queued, nullptr); // the holes of objects taken off
        for (Object* object : queued)
            object->m_queued_for_destroy = false;
        for (Object* object : queued)
        {
            if (object->m_parent != nullptr)
                object->m_parent->detach_child(object);
        }
        // Parents were queued before their children, so a subtree goes parent first.
        for (Object* object : queued)
        {
            object->clear_components();
            if (object->m_queued_for_flush)
            {
                object->m_dispatcher.flush();
                take_off(m_event_flush_list, m_flush_count, object, object->m_flush_place);
                object->m_queued_for_flush = false;
            }
            remove(object->m_id);
        }
    }
}

void ObjectManager::remove(std::uint64_t id)
{
    if (id == no_object_id)
        report_error("Null ID");
    const auto found = m_objects.find(id);
    if (found == m_objects.end())
    {
        report_warning("Scene received a non existing id to remove");
        return;
    }
    Object* object = found->second.get();
    if (void (*freed)(const Object*) = core_hooks().object_freed)
        freed(object);
    // Removed outside destroy_pending, the components are still connected: end them, so no
    // handler or forwarder outlives the object.
    if (!object->m_components.empty())
        object->clear_components();
    // Receivers other than its components may still be subscribed through the object (their
    // subscriptions go with its dispatcher), which keeps its forwarders hooked: take them out
    // of the scene's lists, so none outlives the object or blocks the forwarders of the next
    // object made at its address.
    if (object->m_scene != nullptr)
        object->scene_dispatcher().unsubscribe_receiver(object);
    forget_queued(object);
    m_unsaved.erase(id);
    m_objects.erase(found);
}

bool ObjectManager::is_unsaved(const Object* object) const
{
    if (m_unsaved.empty())
        return false;
    for (; object != nullptr; object = object->m_parent)
        if (m_unsaved.count(object->m_id) != 0)
            return true;
    return false;
}

void ObjectManager::clear()
{
    m_clearing = true;
    // An end hook may create objects: repeat until none is left.
    while (!m_objects.empty())
    {
        std::vector<Object*> objects;
        for (const auto& [id, object] : m_objects)
            objects.push_back(object.get());
        for (Object* object : objects)
        {
            if (object->m_scene == m_scene)
                object->destroy();
            else
                queue_destroy(object); // read but not yet entered into this scene
        }
        destroy_pending();
    }
    m_next_id = 0;
    m_unsaved.clear();
    m_document_camera_editor = nullptr;
    m_clearing = false;
}
