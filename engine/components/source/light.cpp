#include "engine/components/light.h"

#include "engine/core/scene.h"

#include <algorithm>

void Light::enter_scene()
{
    Flags<StateFlags, int>::clear_flags(state_inactive);
    m_owner->m_scene->add_light(this);
}

void Light::leave_scene()
{
    std::vector<Light*>& lights = m_owner->m_scene->m_lights;
    const auto found = std::find(lights.begin(), lights.end(), this);
    if (found == lights.end())
        return;
    *found = lights.back();
    lights.pop_back();
}
