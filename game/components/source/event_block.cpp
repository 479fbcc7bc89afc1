#include "game/components/event_block.h"

#include "engine/editor/widgets.h"

void EventBlock::on_logic_update(const LogicUpdate&)
{
    // With event actions: begins the object's event (or counts it begun) and ends it on
    // m_call_end_event, or after m_blocking_time with m_use_time.
}

bool EventBlock::show_m_blocking_time()
{
    if (!m_use_time)
        return false;
    return show_value(m_blocking_time, "Time between begin and end");
}

void ActivateEventBlock::on_collision_persisted(const OnCollisionPersisted&)
{
    // With collision data: a collider of m_collisions begins (or, with m_deactivate, ends) the
    // event of every object named in m_event_blocks_name; with m_only_once only the first time.
}
