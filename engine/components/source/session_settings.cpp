/*
 * Shows the engine's shared session properties and reports no change.
 */
#include "engine/components/session_settings.h"

#include "engine/core/engine.h"

bool SessionSettings::show_m_session_settings()
{
    engine_state().m_session_properties.show_in_editor();
    return false;
}
