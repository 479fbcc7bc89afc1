// SkyBoxComp: names the six face images of the renderer's sky box. Entering a scene, or the
// inspector's "Reset" button, rebuilds the renderer's one cube map from this component's faces,
// so the component that did so last decides the sky; leaving the scene keeps the cube map.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/resource.h"

class SkyBoxComp : public Component
{
public:
    // Fills the empty faces with "default.png", then rebuilds the cube map.
    void enter_scene() override;
    // Rebuilds the renderer's cube map from the six faces as they are (nothing before the
    // renderer is initialised).
    void reload();
    // Every null face becomes the image "default.png".
    void fill_default_faces();

    // The button "Reset", which rebuilds the cube map; it reports no change.
    bool show_m_reset();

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
