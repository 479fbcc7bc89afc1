// The event types that components and behaviour trees react to. A dispatcher keeps the
// handlers of each type under the type's name ("LogicUpdate", "OnCollisionStarted").
//
// The event list generator reads this header line by line: write every event class as
// "class Name : public Base" with its base on the same line and the opening brace on a line of
// its own, never glue a brace to a base name ("Event{"), and keep comments on their own lines.
// It lists the classes whose base list holds the word "Event"; the collision events, derived
// from OnCollision, are not in its list.
#pragma once

#include "engine/base/contact.h"
#include "engine/reflection/type_name.h"

class Collider_Mesh;
class Object;

// The base of every event. It has no virtual operations: a handler receives a pointer to the
// Event part of the event object and converts it back to its own type.
class Event
{
};

// Raised on the scene every frame in play mode.
class LogicUpdate : public Event
{
};

// Raised on the scene every frame, in every editor mode, before LogicUpdate.
class LogicUpdateAlways : public Event
{
};

// Connected by editor-time components; nothing raises it.
class LogicUpdateEditor : public Event
{
};

// Connected by cameras; nothing raises it.
class WindowResized : public Event
{
};

// Connected by entity-set togglers; nothing raises it.
class ToggleSet : public Event
{
public:
    int m_set_index = 0; // the set to show
};

// The base of the collision events, raised by the physics step on the dispatcher of each
// colliding object that is active. Its only virtual operation is the destructor, so its Event
// part follows the virtual table pointer. The fields are seen from the receiving object; the
// event lives on the physics step's stack for one delivery, so a handler must not keep it.
class OnCollision : public Event
{
public:
    virtual ~OnCollision() = default;

    // The owner object of the other shape.
    Object* m_other = nullptr;
    // Its normal points towards the receiving object, away from the other shape.
    Contact m_contact;
    // The effective collision groups of the other shape and of the receiver's shape.
    int m_other_group = 0;
    int m_own_group = 0;
    Collider_Mesh* m_other_shape = nullptr;
};

// A new contact.
class OnCollisionStarted : public OnCollision
{
};

// A contact that goes on.
class OnCollisionPersisted : public OnCollision
{
};

// A contact that has ended.
class OnCollisionEnded : public OnCollision
{
};

SPELL_CLASS(Event)
SPELL_CLASS(LogicUpdate)
SPELL_CLASS(LogicUpdateAlways)
SPELL_CLASS(LogicUpdateEditor)
SPELL_CLASS(WindowResized)
SPELL_CLASS(ToggleSet)
SPELL_CLASS(OnCollision)
SPELL_CLASS(OnCollisionStarted)
SPELL_CLASS(OnCollisionPersisted)
SPELL_CLASS(OnCollisionEnded)
