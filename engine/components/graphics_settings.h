// GraphicsSettings: the inspector entry of the renderer's settings: one row, drawn by the
// editor's graphics settings panel over the engine's renderer, and nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class Graphics;
struct GraphicsPanelFields;

class GraphicsSettings : public Component
{
public:
    // Draws the graphics settings panel over the engine's renderer; true when one of its value
    // controls changed a setting in this call.
    bool show_m_graphics();

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_graphics = false;

    COMPONENT
};
SPELL_CLASS(GraphicsSettings)

// The panel's view of a renderer: its settings fields, its shadow map, its render and shadow-map
// sizes with recreate_render_targets as the rebuild, and the primary monitor's mode.
GraphicsPanelFields graphics_settings_fields(Graphics& graphics);
