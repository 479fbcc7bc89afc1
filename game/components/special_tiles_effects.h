// SpecialTilesEffects: applies the level tile under the player: mud slows, ice slides.
#pragma once

#include "engine/core/component_marker.h"

class SpecialTilesEffects : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_speed_reduction_on_mud = 0.5f; // factor on the walking speed (0..1)
    /* [property] */ float m_deceleration_on_ice = 5.0f;    // walk deceleration on ice

    COMPONENT
};
SPELL_CLASS(SpecialTilesEffects)
