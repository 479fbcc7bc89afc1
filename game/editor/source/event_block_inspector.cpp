// The inspector row of EventBlock (its blocking time).
#include "game/components/event_block.h"

#include "engine/editor/widgets.h"

bool EventBlock::show_m_blocking_time()
{
    if (!m_use_time)
        return false;
    return show_value(m_blocking_time, "Time between begin and end");
}
