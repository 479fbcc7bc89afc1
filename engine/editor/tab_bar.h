// The editor's tab bar: the sections of a large custom inspector as coloured collapsing
// headers inside a bordered child window whose height follows its content. Each open
// section's body is drawn by a callback, and the bar reports whether any body changed
// something.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One section of a bar; the caller keeps its tabs in a vector.
struct EditorTab
{
    // colour: red, green, blue and alpha from 0 to 1; the header colours are made from it
    // (hovered and active are brighter, each channel clamped to 255).
    EditorTab(std::string label, std::function<bool()> body, const glm::vec4& colour);

    std::string m_label;           // the header's text and its identity in the bar
    std::function<bool()> m_body;  // draws the open section; true when it changed something
    std::uint32_t m_base_color;    // packed R | G << 8 | B << 16 | A << 24
    std::uint32_t m_hovered_color; // the header while hovered
    std::uint32_t m_active_color;  // the header while pressed
};

// The persistent state of one bar, kept by its owner from frame to frame.
struct EditorTabBar
{
    // Draws the bar inside the current window, once per frame, in a child window named id;
    // returns the OR of the results of the bodies drawn.
    bool draw(const std::vector<EditorTab>& tabs, const char* id);

    // The child window's height in pixels: the owner sets the first value, the bar fits it
    // to the content from the next frame on.
    float m_child_height = 54.0f;
    // Frames left in which the bar ignores input after the mouse wheel turned, so that the
    // wheel scrolls the window around the bar.
    std::int32_t m_wheel_frames = 0;
};
