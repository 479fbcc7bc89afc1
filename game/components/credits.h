// The credits roll, and the start-up logo that leads to the first level.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/font.h"
#include "engine/resources/texture.h"

#include <glm/vec2.hpp>

// Credits: draws the credits section by section and leaves on the exit input.
class Credits : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_max_time = 0.0f;  // seconds of a section's flight in, and of its flight out
    /* [property] */ float m_time_idle = 0.0f; // seconds a section stays in place
    /* [property] */ glm::vec2 m_text_size{0.0f, 0.0f}; // text size of the lines
    /* [property] */ ResourceHandler<Font> m_font;
    /* [property] */ ResourceHandler<Texture> m_texture; // given to every request

    COMPONENT
};
SPELL_CLASS(Credits)

// RaveltoLogo: shows the logo for m_max_timer seconds of play, then asks for the level
// "level_start.level". When that level is missing the error is reported once, not every frame.
class RaveltoLogo : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_max_timer = 4.0f; // seconds before the switch

    float m_elapsed = 0.0f;  // play time so far; never reset
    bool m_reported = false; // the missing level has been reported

    COMPONENT
};
SPELL_CLASS(RaveltoLogo)
