// The renderer's frame with the editor's windows: drawn over the final composite as the last step
// before the swap, also in a frame that had to leave play for want of a camera.
#include "engine/graphics/renderer_fixture.h"

#include "engine/core/engine.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
class GuiFrameTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        glfwGetFramebufferSize(window_state().m_window, &m_width, &m_height);
        ImGui::GetIO().IniFilename = nullptr;
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowBorderSize = 0.0f;
        style.WindowRounding = 0.0f;
        style.WindowMinSize = ImVec2(1.0f, 1.0f);
        m_mode = editor().m_mode;
    }
    void TearDown() override
    {
        Editor& record = editor();
        record.m_mode = m_mode;
        record.m_selected = nullptr;
        record.clear_flags_silently(static_cast<EditorFlags>(8 | 16));
        RendererTest::TearDown();
    }

    // Two whole frames of the renderer with an opaque red ImGui window at (2, 2), 5 by 5, in
    // the first 16 x 16 pixels, and no mouse.
    void render_with_window()
    {
        for (int frame = 0; frame < 2; ++frame)
        {
            editor().m_mode = editor_mode_play; // as the frame loop sets it
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(static_cast<float>(m_width), static_cast<float>(m_height));
            io.DeltaTime = 1.0f / 60.0f;
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(2.0f, 2.0f));
            ImGui::SetNextWindowSize(ImVec2(5.0f, 5.0f));
            ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 0, 0, 255));
            ImGui::Begin("panel", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                             ImGuiWindowFlags_NoSavedSettings);
            ImGui::End();
            ImGui::PopStyleColor();
            m_graphics.m_bloom = false;
            m_graphics.render(*m_scene);
        }
    }
    // A pixel of the shown image (rows from the top), read after the swap.
    std::array<int, 3> shown_pixel(int x, int y) const
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        unsigned char value[4] = {};
        glReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value);
        glReadBuffer(GL_BACK);
        return {value[0], value[1], value[2]};
    }

    int m_width = 0;
    int m_height = 0;
    int m_mode = 0;
};

constexpr std::array<int, 3> red = {255, 0, 0};
} // namespace

// In play with a camera the window covers the composite where it is; elsewhere the composite
// shows. Without a play camera play is left (the editor's stop: flags 8 and 16, editing mode,
// no selection), the 3D passes are skipped and the window is drawn over black all the same.
TEST_F(GuiFrameTest, TheEditorsWindowsAreDrawnOverEveryFrameBeforeTheSwap)
{
    const struct
    {
        const char* name;
        bool camera;
    } cases[] = {{"with a play camera", true}, {"without a play camera", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_scene.reset(new Scene);
        if (c.camera)
        {
            add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
            // The cube fills the middle of the image; its colour is what the composite shows.
            add_cube(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
            add_light(glm::vec3(0.0f, 0.0f, -1.0f));
        }
        Object* selected = add_object(glm::vec3(0.0f));
        Editor& record = editor();
        record.m_selected = c.camera ? nullptr : selected;
        m_reports->clear();

        render_with_window();

        EXPECT_EQ(shown_pixel(2, 2), red);
        EXPECT_EQ(shown_pixel(6, 6), red);
        if (c.camera)
        {
            EXPECT_TRUE(reports_besides_missing().empty());
            EXPECT_EQ(record.m_mode, editor_mode_play);
            const std::array<int, 3> composite = composite_pixel(8, 8);
            // The present step stretches the 16 x 16 composite over the whole window.
            EXPECT_EQ(shown_pixel(m_width / 2, m_height / 2), composite);
            EXPECT_NE(composite, red);
        }
        else
        {
            // Play is left once; the second frame, still without a camera, is drawn the same.
            EXPECT_EQ(m_reports->texts(),
                      std::vector<std::string>{"warning: No camera in the play scene, should always be one"});
            // The second frame, still without a camera, does not leave play again.
            EXPECT_EQ(record.m_mode, editor_mode_play);
            EXPECT_EQ(record.m_selected, nullptr);
            EXPECT_TRUE(record.has_flags(static_cast<EditorFlags>(8 | 16)));
            EXPECT_EQ(shown_pixel(m_width / 2, m_height / 2), (std::array<int, 3>{0, 0, 0}));
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
