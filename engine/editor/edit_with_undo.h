// Undo-recording member editors: edit_with_undo draws a component member with the editor of
// its type and, in every call in which that editor reports a change, records one
// UndoRedoAction holding the member's value from before and after the call. Undo and redo find
// the component again by its owner's id and its class, and assign the held value back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/undo_history.h"

#include <cstdint>
#include <string_view>
#include <utility>

// An action made of two closures, each called with the scene: one writes the value from before
// the change, the other the value after it. The action owns both and what they captured.
template <class OnUndo, class OnRedo>
struct UndoRedoAction : public Action
{
    UndoRedoAction(OnUndo on_undo, OnRedo on_redo)
        : m_on_undo(std::move(on_undo)), m_on_redo(std::move(on_redo))
    {
    }
    void undo(Scene* scene) override { m_on_undo(scene); }
    void redo(Scene* scene) override { m_on_redo(scene); }

    OnUndo m_on_undo;
    OnRedo m_on_redo;
};

template <class OnUndo, class OnRedo>
Action* make_undo_redo_action(OnUndo on_undo, OnRedo on_redo)
{
    return new UndoRedoAction<OnUndo, OnRedo>(std::move(on_undo), std::move(on_redo));
}

// A copy of a member's value as an action keeps it. Values copy themselves (resource handles
// count their references, strings, vectors and value classes copy member-wise); an object
// pointer is kept as the object's id and resolved in the scene it is assigned back in, so that
// an object destroyed meanwhile gives null instead of a dangling pointer.
template <class T>
struct MemberValueCopy
{
    explicit MemberValueCopy(const T& value) : m_value(value) {}
    void assign_to(T& member, Scene*) const { member = m_value; }

    T m_value;
};

template <>
struct MemberValueCopy<Object*>
{
    explicit MemberValueCopy(Object* value) : m_id(object_id_of(value)) {}
    void assign_to(Object*& member, Scene* scene) const { member = find_object(scene, m_id); }

    std::uint64_t m_id;
};

// What one closure of a member edit holds: the owner's id, the value and the member.
template <class C, class T>
struct PropertySnapshot
{
    std::uint64_t m_object_id;
    MemberValueCopy<T> m_value;
    T C::*m_member;
};

// Writes the snapshot's value into the member of the first C of the object; nothing when the
// object or its C is gone.
template <class C, class T>
void apply_property_value(const PropertySnapshot<C, T>& snapshot, Scene* scene)
{
    Object* object = find_object(scene, snapshot.m_object_id);
    if (object == nullptr)
        return;
    C* component = object->get_component<C>();
    if (component == nullptr)
        return;
    snapshot.m_value.assign_to(component->*(snapshot.m_member), scene);
}

// Draws the member labelled from its name ("m_time_between_jumps": time between jumps) and
// records one action when its editor reports a change. Returns the editor's report.
template <class C, class T>
bool edit_with_undo(C& component, T C::*member, std::string_view name)
{
    const std::uint64_t id = object_id_of(component.m_owner);
    const std::string label = member_label(name);
    PropertySnapshot<C, T> before{id, MemberValueCopy<T>(component.*member), member};
    if (!show_member(component.*member, label.c_str()))
        return false;
    PropertySnapshot<C, T> after{id, MemberValueCopy<T>(component.*member), member};
    record_action(make_undo_redo_action(
        [snapshot = std::move(before)](Scene* scene) { apply_property_value(snapshot, scene); },
        [snapshot = std::move(after)](Scene* scene) { apply_property_value(snapshot, scene); }));
    return true;
}
