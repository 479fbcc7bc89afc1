// A headless Dear ImGui for the editor tests: a context with a display size, a time step and a
// built font atlas, and no renderer. Every step is one whole frame (NewFrame, the caller's
// drawing inside one window, Render); input goes in through io.MousePos, io.MouseDown and
// AddInputCharacter before the frame that reads it. A failed ImGui assertion aborts the
// process, which is why every test runs in its own process.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <vector>

// One glyph quad of text in a draw list, cut to the clip rectangle of its draw command (what the
// renderer's scissor lets through); empty when the glyph lies wholly outside.
struct DrawnGlyph
{
    ImVec2 m_min;
    ImVec2 m_max;
    // False when the clip rectangle cuts the glyph.
    bool m_whole = true;
    // The text line the glyph was drawn on (top and bottom of the font's line box).
    float m_line_top = 0.0f;
    float m_line_bottom = 0.0f;
    bool empty() const { return m_max.x <= m_min.x || m_max.y <= m_min.y; }
};

class ImGuiFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame with draw called inside the window "test" (at the origin, 1000 by 1600).
    void frame(const std::function<void()>& draw);
    // Runs draw for n frames.
    void frames(int n, const std::function<void()>& draw);

    // Input for the next frames.
    void move_mouse(ImVec2 position);
    void mouse_down(bool down);
    void type(const char* text);
    // Presses and releases the mouse at position, drawing draw in each of the three frames
    // (move, press, release).
    void click(ImVec2 position, const std::function<void()>& draw);

    // The centre of the item drawn last (to be called inside draw).
    static ImVec2 last_item_center();
    // A point 10 pixels into the item drawn last, at half its height (inside draw).
    static ImVec2 last_item_start();
    // Where the content of the innermost open popup or menu begins (between frames).
    static ImVec2 popup_content_start();
    // The height of one menu row of the current style.
    static float menu_row_height();
    // The visible glyphs of the text drawn so far into the list (the fixture draws lines without
    // the font texture, so every textured quad is a glyph).
    static std::vector<DrawnGlyph> drawn_glyphs(const ImDrawList& list);

private:
    ImGuiContext* m_context = nullptr;
};
