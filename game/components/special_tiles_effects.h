// SpecialTilesEffects: on the level generator's object of a generated level; applies the tile
// under the player: "Mud" slows it and forbids dashing, "Ice" makes it slide. An effect lasts
// until the player reaches "Ground", "Thorns" or "slabs", which restore the normal values.
#pragma once

#include "engine/core/component_marker.h"

#include <string>

class Player;

class SpecialTilesEffects : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_speed_reduction_on_mud = 0.5f; // factor on the walking speed (0..1)
    /* [property] */ float m_deceleration_on_ice = 5.0f;    // walk deceleration on ice

    float m_normal_max_speed = -1.0f; // the player's Movement m_max_speed; -1 until first read
    float m_normal_walk_rate = -1.0f; // the player's Movement m_dec; -1 until first read
    std::string m_tile_in_effect;     // "Mud", "Ice" or empty

    COMPONENT
};
SPELL_CLASS(SpecialTilesEffects)
