/*
 * Replays recorded editor changes against a scene, backwards with undo and forwards with redo. The
 * actions hold object ids rather than pointers, and each step looks its objects up again through
 * find_object, so a step whose object has gone is skipped instead of touching freed memory. Steps
 * that re-parent go through attach_if_acyclic, because the hierarchy may have changed since the
 * recording.
 */
#include "engine/editor/editor_actions.h"

#include "engine/base/report.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"

Object* find_object(Scene* scene, std::uint64_t id)
{
    if (scene == nullptr || !scene->m_object_manager)
        return nullptr;
    return scene->m_object_manager->find(id);
}

std::uint64_t object_id_of(const Object* object)
{
    return object ? object->m_id : no_object_id;
}

void destroy_recorded_object(Scene* scene, std::uint64_t id)
{
    if (Object* object = find_object(scene, id))
        object->destroy();
}

// Makes a bare object under its old id, so that other recorded actions naming that id find it
// again. Name, components and parent are not restored here. Returns null when nothing was made.
Object* remake_recorded_object(Scene* scene, std::uint64_t id)
{
    // An object queued for destruction keeps its id until the end of the frame; the manager
    // keeps one object per id, so the creation is not made again over it.
    if (scene == nullptr || find_object(scene, id) != nullptr)
        return nullptr;
    Object* object = new Object();
    object->m_id = id;
    // The id has to be set before this call, as the manager keeps its objects by id. A refused
    // object still belongs to this function, hence the delete.
    if (!scene->m_object_manager->emplace(object))
    {
        delete object;
        return nullptr;
    }
    object->set_scene(scene);
    return object;
}

// Attaching an object under itself or under one of its descendants would make a cycle, which
// a scene changed since the recording can ask for; that step is skipped.
static void attach_if_acyclic(Object* parent, Object* child)
{
    if (parent != child && !child->is_ancestor_of(parent))
        parent->attach_child(child);
}

void ActionObjectCreation::undo(Scene* scene)
{
    destroy_recorded_object(scene, m_id);
}

void ActionObjectCreation::redo(Scene* scene)
{
    remake_recorded_object(scene, m_id);
}

void TextUndoRedo::undo(Scene* scene)
{
    if (Object* object = find_object(scene, m_id))
        object->m_name = m_old_text;
}

void TextUndoRedo::redo(Scene* scene)
{
    if (Object* object = find_object(scene, m_id))
        object->m_name = m_new_text;
}

// Detaches the child from whatever parent it has now, which need not be the recorded one. With
// no_object_id as the previous parent, or with that parent gone, the child ends up as a root.
void ActionAddChild::undo(Scene* scene)
{
    Object* child = find_object(scene, m_child_id);
    if (child == nullptr)
        return;
    if (child->m_parent != nullptr)
        child->m_parent->detach_child(child);
    if (m_previous_parent_id != no_object_id)
        if (Object* previous = find_object(scene, m_previous_parent_id))
            attach_if_acyclic(previous, child);
}

void ActionAddChild::redo(Scene* scene)
{
    Object* child = find_object(scene, m_child_id);
    if (child == nullptr)
        return;
    if (m_previous_parent_id != no_object_id)
        if (Object* previous = find_object(scene, m_previous_parent_id))
            previous->detach_child(child);
    if (Object* parent = find_object(scene, m_new_parent_id))
        attach_if_acyclic(parent, child);
}

// Build this before detaching: the parent's id is read from the object here, and
// record_remove_parent relies on that order. For an object without a parent the error is reported
// and undo later does nothing.
ActionRemoveParent::ActionRemoveParent(const Object& object)
    : m_id(object.m_id), m_parent_id(object.m_parent ? object.m_parent->m_id : no_object_id)
{
    if (m_parent_id == no_object_id)
        report_error("ActionRemoveParent was not created properly");
}

void ActionRemoveParent::undo(Scene* scene)
{
    Object* object = find_object(scene, m_id);
    if (object == nullptr || m_parent_id == no_object_id)
        return;
    if (Object* parent = find_object(scene, m_parent_id))
        attach_if_acyclic(parent, object);
}

void ActionRemoveParent::redo(Scene* scene)
{
    Object* object = find_object(scene, m_id);
    if (object != nullptr && object->m_parent != nullptr)
        object->m_parent->detach_child(object);
}

// Only the type name is passed on, so this step puts back no field values the removed component
// had.
void ActionRemoveComp::undo(Scene* scene)
{
    if (Object* object = find_object(scene, m_id))
        object->add_component_by_name(m_type_name);
}

void ActionRemoveComp::redo(Scene* scene)
{
    if (Object* object = find_object(scene, m_id))
        object->remove_component_by_name(m_type_name);
}
