// Listener: the point from which the scene is heard. Its handlers are
// connected now; setting the listener comes with the audio subsystem.
#pragma once

#include "engine/core/component_marker.h"

class Listener : public Component
{
public:
    // Sets the listener's 3D attributes from the owner's transform (with the audio subsystem).
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    // The same as on_logic_update, in the editor.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event)
    {
        on_logic_update(LogicUpdate{});
    }

    COMPONENT
};
SPELL_CLASS(Listener)
