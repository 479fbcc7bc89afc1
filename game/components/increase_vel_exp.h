// IncreaseVelExp: raises its rigid body's velocity exponentially for a while.
#pragma once

#include "engine/core/component_marker.h"

class IncreaseVelExp : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_life_time = 1.5f;    // seconds during which it acts
    /* [property] */ float m_percentage = 100.0f; // strength, percent

    COMPONENT
};
SPELL_CLASS(IncreaseVelExp)
