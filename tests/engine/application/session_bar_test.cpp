// The session bar, driven headless: an ImGui context without a backend, the bar drawn in one
// window at the origin, and the mouse clicked on its rows.
#include "engine/core/session_fixtures.h"
#include "support/report_capture.h"

#include "engine/application/session_bar.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace
{
// One ImGui context with its font atlas built, for the test's lifetime.
class HeadlessImGui
{
public:
    HeadlessImGui() : m_context(ImGui::CreateContext())
    {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(m_context); }

    // One frame of the bar with the mouse at position, pressed or not.
    void frame(EngineState& engine, const std::string& config, ImVec2 position, bool pressed)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = position;
        io.MouseDown[0] = pressed;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 500.0f));
        ImGui::Begin("Session", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
        session_bar(engine, config);
        ImGui::End();
        ImGui::Render();
    }
    // A press and a release on position, after a frame that lets ImGui see the window.
    void click(EngineState& engine, const std::string& config, ImVec2 position)
    {
        frame(engine, config, ImVec2(-1.0f, -1.0f), false);
        frame(engine, config, position, true);
        frame(engine, config, position, false);
    }
    // The centre of the left end of the button on row (0 is the session line, 1 "Save Session").
    static ImVec2 row(int index, float x = 12.0f)
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float font = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
        const float text = font + style.ItemSpacing.y;
        const float button = font + 2.0f * style.FramePadding.y + style.ItemSpacing.y;
        return ImVec2(x, style.WindowPadding.y + text + button * (index - 1) + button / 2.0f - 2.0f);
    }

private:
    ImGuiContext* m_context;
};
} // namespace

TEST_F(SessionTest, SaveSessionWritesTheSessionAndZelkConfigAndATabCloseUnloadsALevel)
{
    Scene* a = filled_scene(1.0f);
    Scene* b = filled_scene(2.0f);
    m_engine->m_level_scenes.emplace(make_level("a.level", *a), a);
    m_engine->m_level_scenes.emplace(make_level("b.level", *b), b);
    m_engine->m_current_level = resources().get<Level>("b.level");
    m_engine->m_current_scene = b;
    ResourceHandler<SessionDataResource> session = create_session_data(resources(), "bar.session_data");
    save_session(*m_engine, session);
    const std::string config = m_tree.path("zelk.config");

    HeadlessImGui imgui;
    ReportCapture capture;
    imgui.click(*m_engine, config, HeadlessImGui::row(1)); // "Save Session"
    EXPECT_EQ(m_tree.read("zelk.config"), "bar.session_data");
    EXPECT_TRUE(m_tree.exists("resources/sessions/bar.session_data"));

    // The tabs: "a.level" with its "X##0", then "b.level" (current, no close button).
    const float after_a = 8.0f + ImGui::CalcTextSize("a.level").x + 2.0f * ImGui::GetStyle().FramePadding.x +
                          ImGui::GetStyle().ItemSpacing.x + 6.0f;
    imgui.click(*m_engine, config, HeadlessImGui::row(8, after_a));
    EXPECT_EQ(m_engine->m_level_scenes.size(), 1u);
    EXPECT_EQ(m_engine->m_level_scenes.begin()->first->m_name, "b.level");
    EXPECT_EQ(capture.count(), 0u);

    imgui.click(*m_engine, config, HeadlessImGui::row(8)); // the "b.level" tab
    EXPECT_EQ(m_engine->m_run_state, run_state_change_level);
    EXPECT_EQ(m_engine->m_next_level->m_name, "b.level");
}

TEST_F(SessionTest, TheSessionSettingsRowsSetAStyleThatIsNoSeasonToSpring)
{
    HeadlessImGui imgui;
    SessionProperties properties;
    properties.m_style = static_cast<Season>(9);
    properties.m_max_money = 40;
    ImGui::NewFrame();
    ImGui::Begin("Settings");
    EXPECT_FALSE(properties.show_in_editor());
    ImGui::End();
    ImGui::Render();
    EXPECT_EQ(properties.m_style, Season::spring);
    EXPECT_EQ(properties.m_max_money, 40u);
}
