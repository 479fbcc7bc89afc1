// SkyBoxComp: the six faces of the scene's sky box; building and drawing the box come
// with the renderer.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/resource.h"

class SkyBoxComp : public Component
{
public:
    // The button "Reset" that rebuilds the box from the faces; it comes with the
    // renderer's sky box, until then it draws nothing and reports no change.
    bool show_m_reset() { return false; }

    // Names the row of the reset button; never saved.
    /* [display] [custom] */ bool m_reset = false;
    /* [property] */ ResourceHandler<TextureDummy> m_right;
    /* [property] */ ResourceHandler<TextureDummy> m_left;
    /* [property] */ ResourceHandler<TextureDummy> m_top;
    /* [property] */ ResourceHandler<TextureDummy> m_bottom;
    /* [property] */ ResourceHandler<TextureDummy> m_back;
    /* [property] */ ResourceHandler<TextureDummy> m_front;

    COMPONENT
};
SPELL_CLASS(SkyBoxComp)
