/*
 * Draws a bar of three collapsible tabs through ImGui frames and checks header colours, the bar's
 * height, body indentation, the combined result and the input pause after a wheel turn. SetUp
 * builds the tabs, whose body callbacks record where they were drawn and return the flag the test
 * placed in m_report. Headers are opened by writing ImGui's stored state rather than by clicking.
 * That state belongs to the bar's child window, so a frame must be drawn before a header can be
 * opened.
 */
#include "engine/editor/tab_bar.h"
#include "engine/editor/widgets.h"
#include "support/imgui_fixture.h"

#include <imgui_internal.h>

#include <cstring>

namespace
{
class TabBarTest : public ImGuiFixture
{
protected:
    // The bar's child window (between frames).
    static ImGuiWindow* child()
    {
        // ImGui builds a child window's name from the parent's name, a slash, the given name and
        // an id, hence the search for a fragment.
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(window->Name, "/tabs_") != nullptr)
                return window;
        return nullptr;
    }
    static void open_header(const char* label)
    {
        ImGuiWindow* window = child();
        window->StateStorage.SetInt(window->GetID(label), 1);
    }

    EditorTabBar m_bar;
    float m_body_x[3] = {0.0f, 0.0f, 0.0f};
    bool m_report[3] = {false, false, false};
    int m_calls = 0;
    std::vector<EditorTab> m_tabs;

    void SetUp() override
    {
        ImGuiFixture::SetUp();
        const char* labels[] = {"First", "Second", "Third"};
        for (int i = 0; i < 3; ++i)
            m_tabs.emplace_back(
                labels[i],
                [this, i]
                {
                    ++m_calls;
                    m_body_x[i] = ImGui::GetCursorScreenPos().x;
                    EXPECT_EQ(label_indent, 5.0f);
                    return m_report[i];
                },
                glm::vec4(0.5f));
    }
    bool draw() { return m_bar.draw(m_tabs, "tabs"); }
};
} // namespace

TEST(TabBar, HeaderColoursAreBrightenedAndClamped)
{
    const EditorTab tab(
        "t", [] { return false; }, glm::vec4(115, 113, 95, 255) / 255.0f);
    EXPECT_EQ(tab.m_base_color, 115u | 113u << 8 | 95u << 16 | 255u << 24);
    EXPECT_EQ(tab.m_hovered_color, 139u | 126u << 8 | 110u << 16 | 255u << 24);
    EXPECT_EQ(tab.m_active_color, 142u | 140u << 8 | 125u << 16 | 255u << 24);
    const EditorTab white(
        "w", [] { return false; }, glm::vec4(1.0f));
    // White already has 255 in each channel, so brightening must clamp or it would carry into the
    // neighbouring byte.
    EXPECT_EQ(white.m_base_color, 0xFFFFFFFFu);
    EXPECT_EQ(white.m_hovered_color, 0xFFFFFFFFu);
    EXPECT_EQ(white.m_active_color, 0xFFFFFFFFu);
}

TEST_F(TabBarTest, ClosedHeadersDrawNoBodyAndTheBarShrinksToThem)
{
    m_bar.m_child_height = 400.0f;
    bool changed = true;
    frames(3, [&] { changed = draw(); });
    EXPECT_FALSE(changed);
    EXPECT_EQ(m_calls, 0);
    EXPECT_LT(m_bar.m_child_height, 400.0f);
    EXPECT_GT(m_bar.m_child_height, 3.0f * ImGui::GetFrameHeight());
    // The bodies see a label_indent of 5, so draw has to put 20 back before it returns.
    EXPECT_EQ(label_indent, 20.0f);
}

TEST_F(TabBarTest, OpenBodiesAreIndentedFurtherEachAndTheirResultsOred)
{
    frame([&] { draw(); });
    open_header("First");
    open_header("Second");
    m_report[1] = true;
    bool changed = false;
    frame([&] { changed = draw(); });
    EXPECT_TRUE(changed);
    EXPECT_EQ(m_calls, 2);
    const float header_x = child()->DC.CursorStartPos.x;
    EXPECT_EQ(m_body_x[0] - header_x, 10.0f);
    // The step is per tab: the first body sits 10 from the headers, the second 20.
    EXPECT_EQ(m_body_x[1] - m_body_x[0], 10.0f);
    m_report[1] = false;
    frame([&] { changed = draw(); });
    EXPECT_FALSE(changed);
}

TEST_F(TabBarTest, AWheelTurnMakesTheBarIgnoreInputForFiveFrames)
{
    ImGui::GetIO().MouseWheel = 1.0f;
    frame([&] { draw(); });
    EXPECT_EQ(m_bar.m_wheel_frames, 5);
    EXPECT_TRUE(child()->Flags & ImGuiWindowFlags_NoInputs);
    ImGui::GetIO().MouseWheel = 0.0f;
    // The wheel frame leaves the counter at 5, and five frames without wheel movement bring it to
    // 0 and give input back.
    frames(5, [&] { draw(); });
    EXPECT_EQ(m_bar.m_wheel_frames, 0);
    EXPECT_FALSE(child()->Flags & ImGuiWindowFlags_NoInputs);
}
