/*
 * Collects debug shapes in three lists and marks how many of each have been drawn, so that
 * forget_drawn erases just those and shapes appended after mark_drawn survive.
 */
#include "engine/physics/debug_shapes.h"

#include <algorithm>

namespace
{
template <class T>
void drop_front(std::vector<T>& records, std::size_t& count)
{
    records.erase(records.begin(),
                  records.begin() + static_cast<std::ptrdiff_t>(std::min(count, records.size())));
    // With the count back at zero, a second call without a new mark erases nothing.
    count = 0;
}
} // namespace

void DebugShapes::forget_drawn()
{
    drop_front(m_boxes, m_drawn_boxes);
    drop_front(m_spheres, m_drawn_spheres);
    drop_front(m_lines, m_drawn_lines);
}

void DebugShapes::mark_drawn()
{
    m_drawn_boxes = m_boxes.size();
    m_drawn_spheres = m_spheres.size();
    m_drawn_lines = m_lines.size();
}

void DebugShapes::clear()
{
    m_boxes.clear();
    m_spheres.clear();
    m_lines.clear();
    m_drawn_boxes = m_drawn_spheres = m_drawn_lines = 0;
}

DebugShapes& physics_debug_shapes()
{
    static DebugShapes shapes;
    return shapes;
}
