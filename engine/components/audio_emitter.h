// AudioEmitter: plays a Studio event at its object's position. Its handlers
// are connected now; what they do comes with the audio subsystem.
#pragma once

#include "engine/audio/studio_event.h"
#include "engine/core/component_marker.h"

class AudioEmitter : public Component
{
public:
    // Moves the event instance to the owner's world position (with the audio subsystem).
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    // The same as on_logic_update, in the editor.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) {}

    // The event editor with "Play" and "Stop"; it comes with the audio events, until then it
    // draws nothing and reports no change.
    bool show_m_event_descript() { return false; }

    /* [property] [custom] */ StudioEvent m_event_descript;

    COMPONENT
};
SPELL_CLASS(AudioEmitter)
