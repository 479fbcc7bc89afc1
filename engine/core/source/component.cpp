#include "engine/core/component.h"

Component::~Component()
{
    // A component released without being ended (its object deleted with its scene, its entries
    // replaced by a document) still lists its disconnecters; their dispatchers go with it.
    for (EventDisconnecter* disconnecter : m_disconnecters)
        engine_delete(disconnecter);
}

void Component::terminate()
{
    // A component whose object never entered a scene neither entered it nor connected anything.
    if (m_owner != nullptr && m_owner->m_scene != nullptr)
        leave_scene();
    // Only the disconnecters present now are taken back; any made meanwhile stay listed.
    const std::size_t count = m_disconnecters.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        m_disconnecters[i]->disconnect();
        engine_delete(m_disconnecters[i]);
    }
    m_disconnecters.erase(m_disconnecters.begin(),
                          m_disconnecters.begin() + static_cast<std::ptrdiff_t>(count));
}
