// Light: a light source of the scene: directional, point or spot. While its object is
// in a scene the light is in the scene's light list; what the renderer does with it comes with
// the renderer.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Light : public Component
{
public:
    // Clears its own inactive bit and joins the scene's light list (Scene::add_light).
    void enter_scene() override;
    // Leaves the scene's light list: the list's last element moves into its place.
    void leave_scene() override;

    /* [property] */ LightType m_type = LightType::directional;
    // The colour; its alpha is not used.
    /* [property] */ glm::vec4 m_diffuse = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    // For directional and spot lights, handed on unnormalised.
    /* [property] */ glm::vec3 m_direction = glm::vec3(0.0f, -1.0f, 0.0f);
    /* [property] */ float m_cut_off = 15.0f;
    /* [property] */ float m_outer_cut_off = 30.0f;
    /* [property] */ float m_linear = 0.1f;
    /* [property] */ float m_quadratic = 0.1f;

    COMPONENT
};
SPELL_CLASS(Light)
