// EventAction: the scripted event of an object, begun and ended by the EventBlock on that object
// (or by a trigger that drives it). Components implement it as a second base beside Component;
// an object's event is its first component that is an EventAction.
#pragma once

class Object;

class EventAction
{
public:
    virtual ~EventAction() = default;

    virtual void begin_event() = 0;
    virtual void end_event() = 0;
};

// Makes every shape of the object's first Collider a ghost (passable, still raising collision
// events) or solid again. Nothing for a null object or one without a Collider.
void set_shapes_ghost(Object* object, bool ghost);
// Makes the object solid (no ghost shape) and its Model visible; each part is skipped when the
// object lacks that component. Nothing for a null object.
void make_solid_and_visible(Object* object);
