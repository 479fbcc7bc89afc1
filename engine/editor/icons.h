// The icons of the editor's rows and nodes: textures drawn as quads into the current ImGui window.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string>

// The inspector's four style variables: FramePadding (12, 10), WindowPadding (0, 0),
// IndentSpacing 0 and ItemSpacing (0, 10) (push_inspector_style, widgets.h).

// The colour of an icon quad: tint packed to 8-bit RGBA by truncation, its alpha lowered by 80
// (not below 0) when the icon is not active.
std::uint32_t icon_color(const glm::vec4& tint, bool active);
// The corners of the rectangle corner..corner + size turned by degrees about its centre
// (counter-clockwise on screen), in the order top-left, bottom-left, bottom-right, top-right.
std::array<glm::vec2, 4> rotated_icon_corners(glm::vec2 corner, glm::vec2 size, float degrees);
// Reserves size at the cursor and draws the texture of that name (or "node.png" when the
// resources have no such texture; nothing when they have neither) centred at centre, in screen
// pixels, into the current window.
void draw_node_icon(const std::string& texture, glm::vec2 centre, glm::vec2 size, bool active,
                    const glm::vec4& tint);
// The same for the rectangle corner..corner + size turned by degrees about its centre.
void draw_node_icon_rotated(const std::string& texture, glm::vec2 corner, glm::vec2 size, float degrees,
                            bool active, const glm::vec4& tint);
