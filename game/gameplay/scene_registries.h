// The gameplay registries a Scene keeps (m_enemies, m_animated_on_collision,
// m_activation_groups) are lists that components join when they enter the scene and leave when
// they leave it; a component that joins twice is listed twice and leaves one entry per leave.
#pragma once

#include <algorithm>
#include <vector>

// Removes the first entry equal to entry; nothing when there is none.
template <class T, class U>
void remove_first(std::vector<T*>& list, const U* entry)
{
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found != list.end())
        list.erase(found);
}
