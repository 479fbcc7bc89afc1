// Falling_Tile: a floor tile that sinks a moment after the player steps on it, waits at the
// bottom and rises back.
#pragma once

#include "engine/core/component_marker.h"

class Falling_Tile : public Component
{
public:
    // In a generated level the model of the tile's first child takes the season's colour.
    void enter_scene() override;
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ float m_speed_fall = 0.5f;     // units per second while sinking
    /* [property] */ float m_speed_recover = 0.05f; // units per second while rising back
    /* [property] */ float m_min_height = -1.0f;    // world height at which sinking stops
    /* [property] */ float m_time_up = 1.0f;        // seconds between the touch and the fall
    /* [property] */ float m_time_down = 1.0f;      // seconds spent at the bottom

    float m_start_height = 0.0f; // world height when the player stepped on it
    float m_timer = 0.0f;
    bool m_active = false; // between the touch and the end of the rise
    int m_state = 0;       // 0 waiting, 1 falling, 2 down, 3 rising

    COMPONENT
};
SPELL_CLASS(Falling_Tile)
