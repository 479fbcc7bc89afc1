// LevelChange: a door that fades the screen out and changes to m_next_level when the player
// enters it.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

class LevelChange : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<Level> m_next_level; // the level the door leads to
    /* [property] */ float m_fade_in = 2.0f;              // seconds of the fade-in
    /* [property] */ float m_fade_out = 2.0f;             // seconds of the fade-out
    /* [property] */ bool m_closed = false;               // a closed door ignores the player

    COMPONENT
};
SPELL_CLASS(LevelChange)
