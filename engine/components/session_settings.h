// SessionSettings: the inspector entry of the session's settings: one row, drawn by its own
// editor, and nothing saved.
#pragma once

#include "engine/core/component_marker.h"

class SessionSettings : public Component
{
public:
    // Draws the editor of the engine's session properties; reports no change.
    bool show_m_session_settings();

    // Names the inspector row; never saved.
    /* [display] [custom] */ bool m_session_settings = false;

    COMPONENT
};
SPELL_CLASS(SessionSettings)
