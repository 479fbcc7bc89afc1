#include "engine/components/model.h"

#include "engine/core/scene.h"
#include "engine/resources/resource_manager.h"

#include <algorithm>

namespace
{
// Removes item from list by moving the list's last element into its place.
template <class T>
void remove_by_swap(std::vector<T*>& list, T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
}
} // namespace

void Model::enter_scene()
{
    if (!m_mesh)
    {
        if (ResourceManager* manager = current_resource_manager())
            m_mesh = manager->get<Mesh>("cube.obj");
    }
    m_owner->m_scene->add_model(this);
}

void Model::leave_scene()
{
    remove_by_swap(m_owner->m_scene->m_models, this);
}
