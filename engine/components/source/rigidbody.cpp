#include "engine/components/rigidbody.h"

#include "engine/components/collider.h"
#include "engine/core/scene.h"

#include <algorithm>

void Rigidbody::set_dynamic(bool d)
{
    Collider* collider = m_owner != nullptr ? m_owner->get_component<Collider>() : nullptr;
    Scene* scene = m_owner != nullptr ? m_owner->m_scene : nullptr;
    if (collider == nullptr || scene == nullptr)
    {
        m_dynamic = d;
        return;
    }
    std::vector<Collider*>& list = m_dynamic ? scene->m_dynamic_colliders : scene->m_static_colliders;
    const auto found = std::find(list.begin(), list.end(), collider);
    if (found != list.end())
    {
        *found = list.back();
        list.pop_back();
    }
    m_dynamic = d;
    scene->add_collider(collider);
}
