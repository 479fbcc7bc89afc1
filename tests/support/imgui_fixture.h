// A headless Dear ImGui for the editor tests: a context with a display size, a time step and a
// built font atlas, and no renderer. Every step is one whole frame (NewFrame, the caller's
// drawing inside one window, Render); input goes in through io.MousePos, io.MouseDown and
// AddInputCharacter before the frame that reads it. A failed ImGui assertion aborts the
// process, which is why every test runs in its own process.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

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

private:
    ImGuiContext* m_context = nullptr;
};
