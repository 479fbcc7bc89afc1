// The credits roll, and the start-up logo that leads to the first level.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/font.h"
#include "engine/resources/texture.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

// The credits: sections of text lines, shown one section at a time.
using CreditSections = std::vector<std::vector<std::string>>;

// Credits: draws the credits section by section and leaves on the exit input.
class Credits : public Component
{
public:
    // Both start the roll before the first section.
    void initialize() override;
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    // The roll starts again: the next section shown is section 0 of section_count.
    void reset(std::size_t section_count);
    // The exit hint, and the exit when its button or key went down this frame.
    void show_exit_prompt();
    // One frame of the roll over sections: the current section's lines fly in from the screen's
    // edges, hold in a centred column and fly out; after the last section the game leaves.
    void roll(const CreditSections& sections);
    // Asks for the start session "Start.session_data"; reports when it is not among the resources.
    static void exit_credits();

    /* [property] */ float m_max_time = 0.0f;  // seconds of a section's flight in, and of its flight out
    /* [property] */ float m_time_idle = 0.0f; // seconds a section stays in place
    /* [property] */ glm::vec2 m_text_size{0.0f, 0.0f}; // text size of the lines
    /* [property] */ ResourceHandler<Font> m_font;
    /* [property] */ ResourceHandler<Texture> m_texture; // given to every request

    float m_timer = 0.0f;
    std::vector<glm::vec2> text_starts; // per line of the section: its point on the screen's edge
    std::vector<glm::vec2> text_ends;   // and its place in the column
    int current_group = 0;              // the section shown
    int m_phase = 0;                    // 0 arriving, 1 holding, 2 leaving
    float m_progress = 0.0f;            // 0 to just above 1 along the flight

private:
    // Appends a text request at position with size.
    void queue_text(const glm::vec2& position, const std::string& text, const glm::vec2& size) const;

    COMPONENT
};
SPELL_CLASS(Credits)

// RaveltoLogo: shows the logo for m_max_timer seconds of play, then asks for the level
// "level_start.level". When that level is missing the error is reported once, not every frame.
// The level is asked for once per start of the scene: a level whose file cannot be read would
// otherwise be read again on every frame until the switch acts.
class RaveltoLogo : public Component
{
public:
    void start() override;
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_max_timer = 4.0f; // seconds before the switch

    float m_elapsed = 0.0f;   // play time so far; never reset
    bool m_reported = false;  // the missing level has been reported
    bool m_requested = false; // the switch was requested since the scene started

    COMPONENT
};
SPELL_CLASS(RaveltoLogo)
