// OpenPause: opens and closes its object's menu (the pause menu) on the pause input.
#pragma once

#include "engine/core/component_marker.h"

class OpenPause : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    COMPONENT
};
SPELL_CLASS(OpenPause)
