// Light: a light source of the deferred lighting pass: directional, point or spot. While its
// object is in a scene the light is in the scene's light list; every frame the renderer turns
// each listed light whose LightFlags bit 0 is set into one GpuLight record.
#pragma once

#include "engine/base/flags.h"
#include "engine/core/component_marker.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct GpuLight;

// Bit 0: the light is sent to the renderer (set at construction; not saved).
enum LightFlags : int
{
    light_sent = 1
};

class Light : public Component, public Flags<LightFlags, int>
{
public:
    using LightFlagWord = Flags<LightFlags, int>;

    // Starts with LightFlags bit 0 set.
    Light();

    // Clears its own inactive bit and joins the scene's light list (Scene::add_light).
    void enter_scene() override;
    // Leaves the scene's light list: the list's last element moves into its place.
    void leave_scene() override;

    // Writes the first 56 bytes of record: the owner's world position, the direction, the
    // colour without its alpha, the attenuation factors, the cut-offs and the type.
    void fill_gpu_light(GpuLight& record);

    /* [property] */ LightType m_type = LightType::directional;
    // The colour; its alpha is not used.
    /* [property] */ glm::vec4 m_diffuse = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    // For directional and spot lights, handed on unnormalised.
    /* [property] */ glm::vec3 m_direction = glm::vec3(0.0f, -1.0f, 0.0f);
    // Spot cut-offs in degrees.
    /* [property] */ float m_cut_off = 15.0f;
    /* [property] */ float m_outer_cut_off = 30.0f;
    /* [property] */ float m_linear = 0.1f;
    /* [property] */ float m_quadratic = 0.1f;

    COMPONENT
};
SPELL_CLASS(Light)
