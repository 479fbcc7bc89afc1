// Event blocks: an object's scripted event begun and ended on request, after its enemies die
// or after a time (EventBlock), and the trigger that drives the event blocks of named objects
// (ActivateEventBlock). The event itself is the object's EventAction.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/utils/types.h"

#include <string>
#include <vector>

class EventAction;

class EventBlock : public Component
{
public:
    // In order: m_activate_without_event counts the event begun; m_call_begin_event begins it
    // once (never after it ended); m_call_end_event ends it. A begun event then ends after
    // m_blocking_time (m_use_time), or as soon as the scene has no enemy left, or at once when
    // m_collision_dependant is set. An ended block never begins again.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The inspector row of m_blocking_time, shown only while m_use_time is set.
    bool show_m_blocking_time();

    // The two transitions, also used by ActivateEventBlock. Each calls the owner's EventAction
    // (skipped, with one warning per block, when the owner has none). end is also the
    // component's level end (Component::end): a level's end ends its blocks' events.
    void begin();
    void end() override;

    /* [property] */ bool m_call_begin_event = false;       // begin the event at the next update
    /* [property] */ bool m_call_end_event = false;         // end the event while set
    /* [property] */ bool m_activate_without_event = false; // count the event as begun without beginning it
    /* [property] */ bool m_collision_dependant = false;    // do not wait for the enemies to die
    /* [property] */ bool m_use_time = false;               // end the event after m_blocking_time
    /* [property] [custom] */ float m_blocking_time = 0.0f; // seconds from the beginning to the end

    bool m_begun = false;
    bool m_ended = false;
    float m_timer = 0.0f;  // seconds since the beginning, with m_use_time
    bool m_warned = false; // the missing EventAction was reported

    COMPONENT

private:
    EventAction* action();
};
SPELL_CLASS(EventBlock)

class ActivateEventBlock : public Component
{
public:
    // Every frame of a contact with a shape of a group in m_collisions, while armed: the first
    // EventBlock of each object named in m_event_blocks_name is ended (m_deactivate, whatever
    // its state) or begun (only when it neither began nor ended). With m_only_once it then
    // disarms. Names without an object, and objects without an EventBlock, are skipped.
    /* [link] */ void on_collision_persisted(const OnCollisionPersisted& event);

    /* [property] */ std::vector<std::string> m_event_blocks_name; // objects whose event blocks are driven
    /* [property] */ std::vector<CollisionGroup> m_collisions;     // groups that trigger
    /* [property] */ bool m_deactivate = false;                    // end the events instead of beginning them
    /* [property] */ bool m_only_once = true;                      // trigger only once

    bool m_armed = true;
    std::vector<Object*> m_resolved; // the named objects of the last trigger, null when not found

    COMPONENT
};
SPELL_CLASS(ActivateEventBlock)
