// Renderable: the base of the components the renderer draws. A component class whose base list
// names Renderable before Component is listed by the component generator in
// engine/data/renderables_data.h (ALL_RENDERABLES, graphics_utils.h). The drawing operations come
// with the renderer.
#pragma once

class Renderable
{
public:
    virtual ~Renderable() = default;
};
