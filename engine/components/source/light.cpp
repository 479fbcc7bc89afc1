/*
 * Registers a light with its scene and copies its values into the record meant for the GPU. The
 * scene's list holds plain pointers, so leave_scene has to take the light out again.
 */
#include "engine/components/light.h"

#include "engine/core/scene.h"
#include "engine/graphics/gpu_light.h"

#include <algorithm>

Light::Light()
{
    LightFlagWord::set_flags(light_sent);
}

void Light::enter_scene()
{
    Flags<StateFlags, int>::clear_flags_silently(state_inactive);
    m_owner->m_scene->add_light(this);
}

void Light::leave_scene()
{
    std::vector<Light*>& lights = m_owner->m_scene->m_lights;
    const auto found = std::find(lights.begin(), lights.end(), this);
    if (found == lights.end())
        return;
    *found = lights.back();
    // The last light now fills the freed place, so nothing is shifted, but the order of the list
    // changes.
    lights.pop_back();
}

void Light::fill_gpu_light(GpuLight& record)
{
    // The position follows the owner's world transform, while m_direction is copied as stored, so
    // turning the owner does not turn it here.
    const glm::vec3 position = m_owner->get_world_position();
    record.m_position[0] = position.x;
    record.m_position[1] = position.y;
    record.m_position[2] = position.z;
    record.m_direction[0] = m_direction.x;
    record.m_direction[1] = m_direction.y;
    record.m_direction[2] = m_direction.z;
    record.m_color[0] = m_diffuse.r;
    record.m_color[1] = m_diffuse.g;
    record.m_color[2] = m_diffuse.b;
    record.m_linear = m_linear;
    record.m_quadratic = m_quadratic;
    record.m_cut_off = m_cut_off;
    record.m_outer_cut_off = m_outer_cut_off;
    record.m_type = static_cast<std::int32_t>(m_type);
}
