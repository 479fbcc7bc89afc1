// The editor's structural changes to a scene as undoable actions: object creation, folder
// creation, renaming, re-parenting, taking an object out of its parent and component removal.
// Each holds only object ids and owned strings; an action whose own object is gone does
// nothing, and a step that needs another object that is gone is skipped.
#pragma once

#include "engine/core/component.h"
#include "engine/editor/undo_history.h"

#include <cstdint>
#include <string>

class Object;

// Queues the object of that id for destruction; nothing when it is gone.
void destroy_recorded_object(Scene* scene, std::uint64_t id);
// A new default object with that id, entered in the scene; null when the id is still taken.
Object* remake_recorded_object(Scene* scene, std::uint64_t id);

// The hierarchy window made a new object. Redo brings back only the id.
class ActionObjectCreation : public Action
{
public:
    void undo(Scene* scene) override;
    void redo(Scene* scene) override;

    std::uint64_t m_id = 0;
};

// The hierarchy window made a named object holding a C (a folder: "folder" with its icon).
template <class C>
class ActionObjectCreationWithComponents : public Action
{
public:
    void undo(Scene* scene) override { destroy_recorded_object(scene, m_id); }
    void redo(Scene* scene) override
    {
        Object* object = remake_recorded_object(scene, m_id);
        if (object == nullptr)
            return;
        object->m_name = m_name;
        object->add_component<C>();
    }

    std::uint64_t m_id = 0;
    std::string m_name;
};

// The inspector's name field was left after an edit.
class TextUndoRedo : public Action
{
public:
    void undo(Scene* scene) override;
    void redo(Scene* scene) override;

    std::uint64_t m_id = 0;
    std::string m_old_text;
    std::string m_new_text;
};

// A dragged object became the child of the object it was dropped on.
class ActionAddChild : public Action
{
public:
    void undo(Scene* scene) override;
    void redo(Scene* scene) override;

    std::uint64_t m_child_id = 0;
    std::uint64_t m_previous_parent_id = no_object_id; // -1: it had no parent
    std::uint64_t m_new_parent_id = 0;
};

// A dragged object is taken out of its parent; built before the parent detaches it.
class ActionRemoveParent : public Action
{
public:
    // Takes the object's id and its parent's; an object without a parent is reported
    // ("ActionRemoveParent was not created properly") and the action is kept all the same.
    explicit ActionRemoveParent(const Object& object);
    void undo(Scene* scene) override;
    void redo(Scene* scene) override;

    std::uint64_t m_id = 0;
    std::uint64_t m_parent_id = no_object_id;
};

// The inspector's component list removes the entry of that type name. Undo adds a new
// component of the type with its default values; the removed values do not come back.
class ActionRemoveComp : public Action
{
public:
    void undo(Scene* scene) override;
    void redo(Scene* scene) override;

    std::uint64_t m_id = 0;
    std::string m_type_name;
};
