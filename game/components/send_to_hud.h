// SendToHud: moves its object towards its place on the HUD over time, then destroys it.
#pragma once

#include "engine/core/component_marker.h"

class SendToHud : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    COMPONENT
};
SPELL_CLASS(SendToHud)
