// HUBManager: the hub's arrival sequence: camera animations, the bridges the player has earned
// and the intro dialogue.
#pragma once

#include "engine/core/component_marker.h"

class HUBManager : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    // Objects of the hub's level, saved as references (left out of archetypes).
    /* [property] */ Object* m_bridge_1 = nullptr; // raised by returning through m_return_point_1
    /* [property] */ Object* m_bridge_2 = nullptr; // raised by returning through m_return_point_2
    /* [property] */ Object* m_bridge_3 = nullptr;
    /* [property] */ Object* m_return_point_1 = nullptr; // objects carrying the SendToHUB of an arrival
    /* [property] */ Object* m_return_point_2 = nullptr;
    /* [property] */ Object* m_blocking_rock_1 = nullptr; // solid and visible during the second return

    COMPONENT
};
SPELL_CLASS(HUBManager)
