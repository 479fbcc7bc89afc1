// Event blocks: an object's scripted event begun and ended on request, after its enemies die
// or after a time (EventBlock), and the trigger that drives the event blocks of named objects
// (ActivateEventBlock).
#pragma once

#include "engine/core/component_marker.h"
#include "engine/utils/types.h"

#include <string>
#include <vector>

class EventBlock : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The inspector row of m_blocking_time, shown only while m_use_time is set.
    bool show_m_blocking_time();

    /* [property] */ bool m_call_begin_event = false;       // begin the event at the next update
    /* [property] */ bool m_call_end_event = false;         // end the event while set
    /* [property] */ bool m_activate_without_event = false; // count the event as begun without beginning it
    /* [property] */ bool m_collision_dependant = false;    // do not wait for the enemies to die
    /* [property] */ bool m_use_time = false;               // end the event after m_blocking_time
    /* [property] [custom] */ float m_blocking_time = 0.0f; // seconds from the beginning to the end

    COMPONENT
};
SPELL_CLASS(EventBlock)

class ActivateEventBlock : public Component
{
public:
    /* [link] */ void on_collision_persisted(const OnCollisionPersisted& event);

    /* [property] */ std::vector<std::string> m_event_blocks_name; // objects whose event blocks are driven
    /* [property] */ std::vector<CollisionGroup> m_collisions;     // groups that trigger
    /* [property] */ bool m_deactivate = false;                    // end the events instead of beginning them
    /* [property] */ bool m_only_once = true;                      // trigger only once

    COMPONENT
};
SPELL_CLASS(ActivateEventBlock)
