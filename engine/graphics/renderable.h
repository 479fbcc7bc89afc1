// Renderable: the base of the components the renderer draws. A component class whose base list
// names Renderable before Component is listed by the component generator in
// engine/data/renderables_data.h (ALL_RENDERABLES, graphics_utils.h). The renderer's passes make
// the program of an operation current (the ids shader_ids gives) and set the frame's uniforms
// ("projection_view", or "light_matrix" for shadows); the renderable sets the rest and draws.
#pragma once

#include "engine/utils/types.h"

#include <array>
#include <glm/vec4.hpp>

class Renderable
{
public:
    virtual ~Renderable() = default;

    // With its own materials (geometry pass, the selected object).
    virtual void draw() = 0;
    // Every part in one flat colour (red, green and blue used).
    virtual void draw_flat(const glm::vec4& color) = 0;
    // Untextured, with the given colour as diffuse colour (the selection outline).
    virtual void draw_tinted(const glm::vec4& color) = 0;
    // Geometry only (shadow pass).
    virtual void draw_shadow() = 0;
    // The programs of draw and draw_tinted, of draw_shadow and of draw_flat, in this order.
    virtual const std::array<ShaderId, 3>& shader_ids() const = 0;
};
