// GraphicsSettings: the inspector entry of the renderer's settings: one row, drawn by its own
// editor, and nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class GraphicsSettings : public Component
{
public:
    // Draws the graphics settings panel; it comes with the renderer's settings, until then it
    // draws nothing and reports no change.
    bool show_m_graphics() { return false; }

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_graphics = false;

    COMPONENT
};
SPELL_CLASS(GraphicsSettings)
