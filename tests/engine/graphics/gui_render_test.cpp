// The editor's drawing glue in a real window: ImGui windows drawn over a known clear colour, the
// scissor boxes, the OpenGL state around the draw, the black-and-white subroutine selected by
// draw-list callbacks, and the font texture made again after the atlas changed.
#include "engine/editor/graphics_panel.h"
#include "engine/graphics/gui_render.h"
#include "engine/graphics/imgui_glue.h"
#include "engine/platform/window.h"
#include "engine/resources/gl_window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Rgba = std::array<int, 4>;

constexpr float clear_color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const Rgba clear_pixel = {0, 255, 0, 255};

ImTextureID texture_id(GLuint name)
{
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(name));
}

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(actual[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]) > tolerance)
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") instead of ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

class GuiRenderTest : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        glfwGetFramebufferSize(window_state().m_window, &m_width, &m_height);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // no imgui.ini next to the tests
        ImGuiStyle& style = ImGui::GetStyle();
        style.WindowBorderSize = 0.0f;
        style.WindowRounding = 0.0f;
        style.WindowPadding = ImVec2(0.0f, 0.0f);
        style.WindowMinSize = ImVec2(1.0f, 1.0f);
        style.AntiAliasedFill = false; // no fringe pixels around the rectangles
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        if (window_open())
        {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        GlResourceTest::TearDown();
    }

    // The default framebuffer cleared to green, then one ImGui frame with build called inside it
    // (no mouse), drawn by the glue. Two frames, so that windows seen the first time show.
    void draw_frames(const std::function<void()>& build)
    {
        for (int frame = 0; frame < 2; ++frame)
        {
            clear();
            begin_frame();
            build();
            gui_render_frame();
        }
    }
    void clear() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_width, m_height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clear_color[0], clear_color[1], clear_color[2], clear_color[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void begin_frame() const
    {
        gui_prepare_device_objects();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(m_width), static_cast<float>(m_height));
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        ImGui::NewFrame();
    }
    // A window without decoration at pos with size, its background opaque in colour.
    static void window(const char* name, ImVec2 pos, ImVec2 size, ImU32 colour,
                       const std::function<void()>& content = {})
    {
        ImGui::SetNextWindowPos(pos);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, colour);
        ImGui::Begin(name, nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                         ImGuiWindowFlags_NoSavedSettings);
        if (content)
            content();
        ImGui::End();
        ImGui::PopStyleColor();
    }
    // The pixel at (x, y) in ImGui's coordinates (rows from the top) of the back buffer.
    Rgba pixel(int x, int y) const
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        unsigned char value[4] = {};
        glReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value);
        return {value[0], value[1], value[2], value[3]};
    }
    // A 2 x 2 texture of one colour.
    GLuint solid_texture(const Rgba& colour)
    {
        std::vector<unsigned char> texels;
        for (int i = 0; i < 4; ++i)
            for (const int channel : colour)
                texels.push_back(static_cast<unsigned char>(channel));
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        m_textures.push_back(name);
        return name;
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<GLuint> m_textures;
};

// Everything gui_render must leave as it found it, read with the active unit kept.
struct GlState
{
    std::vector<GLint> values;
    std::vector<std::string> names;

    static GlState read()
    {
        GlState state;
        const auto add = [&](const char* name, GLenum query, int count)
        {
            GLint value[4] = {};
            glGetIntegerv(query, value);
            for (int i = 0; i < count; ++i)
            {
                state.values.push_back(value[i]);
                state.names.push_back(name + std::string("[") + std::to_string(i) + "]");
            }
        };
        const auto enabled = [&](const char* name, GLenum capability)
        {
            state.values.push_back(glIsEnabled(capability));
            state.names.push_back(name);
        };
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        state.values.push_back(active);
        state.names.push_back("active texture");
        glActiveTexture(GL_TEXTURE0);
        add("texture of unit 0", GL_TEXTURE_BINDING_2D, 1);
        add("sampler of unit 0", GL_SAMPLER_BINDING, 1);
        glActiveTexture(static_cast<GLenum>(active));
        add("program", GL_CURRENT_PROGRAM, 1);
        add("array buffer", GL_ARRAY_BUFFER_BINDING, 1);
        add("element array buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING, 1);
        add("vertex array", GL_VERTEX_ARRAY_BINDING, 1);
        add("polygon mode", GL_POLYGON_MODE, 1);
        add("viewport", GL_VIEWPORT, 4);
        add("scissor box", GL_SCISSOR_BOX, 4);
        add("blend src rgb", GL_BLEND_SRC_RGB, 1);
        add("blend dst rgb", GL_BLEND_DST_RGB, 1);
        add("blend src alpha", GL_BLEND_SRC_ALPHA, 1);
        add("blend dst alpha", GL_BLEND_DST_ALPHA, 1);
        add("blend equation rgb", GL_BLEND_EQUATION_RGB, 1);
        add("blend equation alpha", GL_BLEND_EQUATION_ALPHA, 1);
        add("cull face mode", GL_CULL_FACE_MODE, 1);
        enabled("blend", GL_BLEND);
        enabled("cull face", GL_CULL_FACE);
        enabled("depth test", GL_DEPTH_TEST);
        enabled("scissor test", GL_SCISSOR_TEST);
        return state;
    }
};

// A linked program that draws nothing useful: only its name matters.
GLuint other_program()
{
    const char* vertex = "#version 440 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 440 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& [stage, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}
} // namespace

// A window changes the pixels it covers and no others; what its draw list puts beyond the window
// is cut by the window's scissor box, counted from the top as ImGui counts; a clip rectangle
// with no area draws nothing.
TEST_F(GuiRenderTest, AWindowPaintsOnlyWhereItIsAndItsScissorBoxCutsTheRest)
{
    ASSERT_GE(m_width, 16);
    ASSERT_GE(m_height, 16);
    draw_frames(
        [&]
        {
            window("panel", ImVec2(2.0f, 3.0f), ImVec2(8.0f, 6.0f), IM_COL32(255, 0, 0, 255),
                   [&]
                   {
                       // Blue from x = 6 to far beyond the window, on every side but the left.
                       ImGui::GetWindowDrawList()->AddRectFilled(
                           ImVec2(6.0f, -100.0f), ImVec2(1000.0f, 1000.0f), IM_COL32(0, 0, 255, 255));
                   });
            ImDrawList* foreground = ImGui::GetForegroundDrawList();
            foreground->PushClipRect(ImVec2(14.0f, 14.0f), ImVec2(12.0f, 12.0f), false);
            foreground->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(1000.0f, 1000.0f),
                                      IM_COL32(255, 255, 255, 255));
            foreground->PopClipRect();
        });

    const struct
    {
        int x, y;
        Rgba expected;
    } cases[] = {
        {2, 3, {255, 0, 0, 255}},       // the window's top-left pixel
        {5, 8, {255, 0, 0, 255}},       // its last red column and row
        {6, 3, {0, 0, 255, 255}},       // the blue part inside the window
        {9, 8, {0, 0, 255, 255}},       // the window's bottom-right pixel
        {1, 3, clear_pixel},            // left of the window
        {2, 2, clear_pixel},            // above it
        {7, 2, clear_pixel},            // above it, where the blue rectangle reaches
        {7, 9, clear_pixel},            // below it, where the blue rectangle reaches
        {10, 5, clear_pixel},           // right of it, where the blue rectangle reaches
        {7, m_height - 4, clear_pixel}, // a wrongly flipped scissor box would paint here
        {15, 15, clear_pixel},          // under the clip rectangle with no area
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near(pixel(c.x, c.y), c.expected)) << "at " << c.x << ", " << c.y;
}

// ImGui draws a modal popup's dimmed background as the first command of the popup's list, with the
// list's last indices: the popup shows in its own background colour over the dim, and the dim
// covers everything else.
TEST_F(GuiRenderTest, AModalPopupIsDrawnOverTheDimBehindIt)
{
    ImGuiStyle& style = ImGui::GetStyle();
    style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    style.Colors[ImGuiCol_PopupBg] = ImVec4(0.0f, 0.0f, 1.0f, 1.0f);
    style.PopupBorderSize = 0.0f;
    // The dim fades in over a sixth of a second.
    for (int frame = 0; frame < 12; ++frame)
    {
        clear();
        begin_frame();
        if (frame == 0)
            ImGui::OpenPopup("modal");
        ImGui::SetNextWindowPos(ImVec2(4.0f, 4.0f));
        ImGui::SetNextWindowSize(ImVec2(8.0f, 8.0f));
        if (ImGui::BeginPopupModal("modal", nullptr, ImGuiWindowFlags_NoDecoration))
            ImGui::EndPopup();
        gui_render_frame();
    }
    EXPECT_TRUE(near(pixel(8, 8), {0, 0, 255, 255})) << "inside the popup";
    EXPECT_TRUE(near(pixel(14, 14), {255, 0, 0, 255})) << "beside it, under the dim";
}

// Whatever state the frame left, the glue draws filled, blended, unculled and over the whole
// framebuffer, and gives every setting back. A minimised window (no framebuffer area) draws
// nothing and touches nothing.
TEST_F(GuiRenderTest, TheDrawRestoresTheOpenGLStateAndAMinimisedWindowChangesNothing)
{
    const GLuint program = other_program();
    const GLuint texture = solid_texture({1, 2, 3, 4});
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    GLuint vertex_array = 0;
    glGenVertexArrays(1, &vertex_array);
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);

    const struct
    {
        const char* name;
        ImVec2 framebuffer_scale;
        Rgba inside;
    } cases[] = {
        {"drawn", ImVec2(1.0f, 1.0f), {255, 0, 0, 255}},
        {"minimised", ImVec2(0.0f, 0.0f), clear_pixel},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        clear();
        begin_frame();
        window("panel", ImVec2(4.0f, 4.0f), ImVec2(8.0f, 8.0f), IM_COL32(255, 0, 0, 255));
        ImGui::Render();
        ImDrawData* draw_data = ImGui::GetDrawData();
        ASSERT_NE(draw_data, nullptr);
        draw_data->FramebufferScale = c.framebuffer_scale;

        // A state unlike the glue's own in every setting it changes.
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, sampler);
        glActiveTexture(GL_TEXTURE3);
        glBindVertexArray(vertex_array);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glViewport(1, 2, 3, 4);
        glScissor(1, 1, 5, 5);
        glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
        glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_COLOR, GL_SRC_COLOR);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK); // anything left culled would vanish
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        const GlState before = GlState::read();

        gui_render(draw_data);

        const GlState after = GlState::read();
        ASSERT_EQ(after.values.size(), before.values.size());
        for (size_t i = 0; i < before.values.size(); ++i)
            EXPECT_EQ(after.values[i], before.values[i]) << before.names[i];
        // Filled, not outlined: the window's inner pixels are painted too.
        EXPECT_TRUE(near(pixel(7, 7), c.inside));
        EXPECT_TRUE(near(pixel(4, 4), c.inside));
        EXPECT_TRUE(near(pixel(2, 2), clear_pixel));

        glUseProgram(0);
        glBindVertexArray(0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glCullFace(GL_BACK);
        glBlendEquation(GL_FUNC_ADD);
        glActiveTexture(GL_TEXTURE0);
    }
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertex_array);
    glDeleteSamplers(1, &sampler);
    glDeleteProgram(program);
}

// An image between the black-and-white and the default callbacks shows its red channel as grey
// with its own alpha, and what follows is in colour again; ImGui's reset-state request sets the
// glue's state again after a callback spoiled it; the next frame starts in colour.
TEST_F(GuiRenderTest, DrawCallbacksSwitchBetweenColourAndBlackAndWhite)
{
    // Half transparent over the green clear colour.
    const GLuint image = solid_texture({200, 50, 100, 128});
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const auto blend = [](const Rgba& texel)
    {
        const float a = texel[3] / 255.0f;
        Rgba mixed{};
        for (int i = 0; i < 3; ++i)
            mixed[static_cast<size_t>(i)] = static_cast<int>(
                texel[static_cast<size_t>(i)] * a + clear_pixel[static_cast<size_t>(i)] * (1.0f - a));
        return mixed;
    };
    const Rgba grey = blend({200, 200, 200, 128});
    const Rgba colour = blend({200, 50, 100, 128});

    draw_frames(
        [&]
        {
            ImDrawList* list = ImGui::GetBackgroundDrawList();
            list->AddCallback(use_black_and_white_texture, nullptr);
            list->AddImage(texture_id(image), ImVec2(0.0f, 0.0f), ImVec2(w / 2.0f, h));
            list->AddCallback(use_default_texture, nullptr);
            list->AddCallback(
                [](const ImDrawList*, const ImDrawCmd*)
                {
                    glUseProgram(0);
                    glDisable(GL_SCISSOR_TEST);
                    glViewport(0, 0, 1, 1);
                },
                nullptr);
            list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            list->AddImage(texture_id(image), ImVec2(w / 2.0f, 0.0f), ImVec2(w, h / 2.0f));
            list->AddCallback(use_black_and_white_texture, nullptr);
            list->AddImage(texture_id(image), ImVec2(w / 2.0f, h / 2.0f), ImVec2(w, h));
        });
    EXPECT_TRUE(near(pixel(1, 1), grey));
    EXPECT_TRUE(near(pixel(m_width / 2 - 1, m_height - 1), grey));
    EXPECT_TRUE(near(pixel(m_width - 1, 0), colour));
    EXPECT_TRUE(near(pixel(m_width / 2, m_height / 2 - 1), colour));
    // The frame ended with black-and-white selected.
    EXPECT_TRUE(near(pixel(m_width - 1, m_height - 1), grey));

    draw_frames(
        [&]
        { ImGui::GetBackgroundDrawList()->AddImage(texture_id(image), ImVec2(0.0f, 0.0f), ImVec2(w, h)); });
    EXPECT_TRUE(near(pixel(1, 1), colour));
    EXPECT_TRUE(near(pixel(m_width - 1, m_height - 1), colour));
}

// The frame start makes the device objects when the font texture is 0 (at the first frame or
// after they were destroyed), and uploads the atlas again when fonts were added after its
// upload, so that the texture always holds the atlas the frame's glyphs come from.
TEST_F(GuiRenderTest, TheFontTextureIsMadeAgainForTheAtlasOfTheFrame)
{
    const auto frame = []
    {
        imgui_glue_new_frame();
        ImGui::Text("Ag");
        ImGui::Render();
    };
    const auto texture_size = [](GLuint name)
    {
        return std::array<GLint, 2>{level_parameter(name, GL_TEXTURE_WIDTH),
                                    level_parameter(name, GL_TEXTURE_HEIGHT)};
    };
    const auto atlas_size = []
    {
        const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        return std::array<GLint, 2>{atlas.TexWidth, atlas.TexHeight};
    };

    ASSERT_EQ(gui_device_objects().m_font_texture, 0u);
    frame();
    const GuiDeviceObjects first = gui_device_objects();
    ASSERT_NE(first.m_font_texture, 0u);
    EXPECT_NE(first.m_program, 0u);
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, texture_id(first.m_font_texture));
    EXPECT_EQ(texture_size(first.m_font_texture), atlas_size());

    const struct
    {
        const char* name;
        std::function<void()> change;
        bool program_kept;
    } cases[] = {
        {"destroyed",
         []
         {
             gui_destroy_device_objects();
             const GuiDeviceObjects& none = gui_device_objects();
             EXPECT_EQ(none.m_program, 0u);
             EXPECT_EQ(none.m_vertex_shader, 0u);
             EXPECT_EQ(none.m_fragment_shader, 0u);
             EXPECT_EQ(none.m_vertex_buffer, 0u);
             EXPECT_EQ(none.m_index_buffer, 0u);
             EXPECT_EQ(none.m_font_texture, 0u);
             EXPECT_EQ(ImGui::GetIO().Fonts->TexID, nullptr);
         },
         false},
        {"fonts added",
         []
         {
             ImFontConfig config;
             config.SizePixels = 40.0f;
             ImGuiIO& io = ImGui::GetIO();
             io.Fonts->AddFontDefault(&config);
             unsigned char* pixels = nullptr;
             int width = 0;
             int height = 0;
             io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GuiDeviceObjects before = gui_device_objects();
        const std::array<GLint, 2> old_atlas = atlas_size();
        c.change();
        frame();
        const GuiDeviceObjects& now = gui_device_objects();
        ASSERT_NE(now.m_font_texture, 0u);
        EXPECT_TRUE(glIsProgram(now.m_program));
        EXPECT_EQ(ImGui::GetIO().Fonts->TexID, texture_id(now.m_font_texture));
        EXPECT_EQ(texture_size(now.m_font_texture), atlas_size());
        if (c.program_kept)
        {
            EXPECT_EQ(now.m_program, before.m_program);
            EXPECT_NE(atlas_size(), old_atlas) << "the bigger font should grow the atlas";
        }
    }
}

// A click that starts and ends between two frames is seen as one frame held; the next frame,
// with the button up in the window, shows it released. Buttons past the third are not latched.
TEST_F(GuiRenderTest, AClickShorterThanAFrameIsSeenForOneFrame)
{
    const auto down_in_next_frame = [](int button)
    {
        imgui_glue_new_frame();
        const bool down = ImGui::GetIO().MouseDown[button];
        ImGui::EndFrame();
        return down;
    };
    for (int button = 0; button < 3; ++button)
    {
        imgui_glue_mouse_button(button, GLFW_PRESS);
        imgui_glue_mouse_button(button, GLFW_RELEASE);
        EXPECT_TRUE(down_in_next_frame(button)) << button;
        EXPECT_FALSE(down_in_next_frame(button)) << button;
    }
    imgui_glue_mouse_button(3, GLFW_PRESS);
    EXPECT_FALSE(down_in_next_frame(3));
}

// A key pressed and released between two frames is down for the next frame, for the GUI (with
// its modifier) and for the engine's key queries, and up in the one after; a key held over a
// frame goes up at its release.
TEST_F(GuiRenderTest, AKeyTapShorterThanAFrameIsSeenForOneFrame)
{
    GLFWwindow* window = window_state().m_window;
    const GLFWkeyfun key = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, key);
    ASSERT_NE(key, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    ImGuiIO* const saved_io = time_and_input().m_io;
    time_and_input().m_io = &io;
    struct Seen
    {
        bool a_down;
        bool a_triggered;
        bool ctrl;
    };
    const auto next_frame = [&]
    {
        imgui_glue_new_frame();
        const Seen seen{io.KeysDown[GLFW_KEY_A], key_state(GLFW_KEY_A, PressType::triggered), io.KeyCtrl};
        ImGui::EndFrame();
        return seen;
    };

    for (const int code : {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_A})
        key(window, code, 0, GLFW_PRESS, 0);
    for (const int code : {GLFW_KEY_A, GLFW_KEY_LEFT_CONTROL})
        key(window, code, 0, GLFW_RELEASE, 0);
    Seen seen = next_frame();
    EXPECT_TRUE(seen.a_down);
    EXPECT_TRUE(seen.a_triggered);
    EXPECT_TRUE(seen.ctrl);
    seen = next_frame();
    EXPECT_FALSE(seen.a_down);
    EXPECT_FALSE(seen.ctrl);

    // Tapped in two frames running: down in both.
    for (int frame = 0; frame < 2; ++frame)
    {
        key(window, GLFW_KEY_A, 0, GLFW_PRESS, 0);
        key(window, GLFW_KEY_A, 0, GLFW_RELEASE, 0);
        EXPECT_TRUE(next_frame().a_down) << frame;
    }
    EXPECT_FALSE(next_frame().a_down);

    // Held over a frame: up as soon as it is released.
    key(window, GLFW_KEY_A, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(next_frame().a_down);
    key(window, GLFW_KEY_A, 0, GLFW_RELEASE, 0);
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_A]);
    EXPECT_FALSE(next_frame().a_down);
    time_and_input().m_io = saved_io;
}

// The first frame's step is 1/60 s. Typed code points reach the GUI only from 1 to 0xFFFF.
TEST_F(GuiRenderTest, TheFirstFrameStepsOneSixtiethAndCharactersAre16Bit)
{
    imgui_glue_new_frame();
    EXPECT_FLOAT_EQ(ImGui::GetIO().DeltaTime, 1.0f / 60.0f);
    ImGui::EndFrame();

    GLFWwindow* window = window_state().m_window;
    const GLFWcharfun typed = glfwSetCharCallback(window, nullptr);
    glfwSetCharCallback(window, typed);
    ASSERT_NE(typed, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    io.InputQueueCharacters.resize(0);
    for (const unsigned int code : {0u, 0x41u, 0xFFFFu, 0x10000u, 0x1F600u})
        typed(window, code);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[0], 0x41);
    EXPECT_EQ(io.InputQueueCharacters[1], 0xFFFF);
    io.InputQueueCharacters.resize(0);
}

// A gamepad's buttons and left stick as navigation inputs: a dead zone up to 0.3, full at 0.9,
// buttons 4 and 5 driving two inputs each, and nothing from buttons or axes the pad lacks.
TEST(GuiGamepadNavigation, ButtonsAndStickFeedTheNavigationInputs)
{
    struct Case
    {
        const char* name;
        std::vector<float> axes;
        std::vector<unsigned char> buttons;
        int button_count; // how many of the buttons the pad reports
        std::vector<std::pair<ImGuiNavInput, float>> raised;
    };
    const unsigned char down = GLFW_PRESS;
    const Case cases[] = {
        {"resting in the dead zone", {0.25f, -0.25f}, {}, 0, {}},
        {"halfway left", {-0.6f, 0.0f}, {}, 0, {{ImGuiNavInput_LStickLeft, 0.5f}}},
        {"past full deflection",
         {-1.0f, 1.0f},
         {},
         0,
         {{ImGuiNavInput_LStickLeft, 1.0f}, {ImGuiNavInput_LStickUp, 1.0f}}},
        {"right and down",
         {0.9f, -0.45f},
         {},
         0,
         {{ImGuiNavInput_LStickRight, 1.0f}, {ImGuiNavInput_LStickDown, 0.25f}}},
        {"only one axis", {-0.9f}, {}, 0, {{ImGuiNavInput_LStickLeft, 1.0f}}},
        {"face buttons",
         {},
         {down, down, down, down},
         4,
         {{ImGuiNavInput_Activate, 1.0f},
          {ImGuiNavInput_Cancel, 1.0f},
          {ImGuiNavInput_Menu, 1.0f},
          {ImGuiNavInput_Input, 1.0f}}},
        {"shoulders drive focus and tweak",
         {},
         {0, 0, 0, 0, down, down},
         6,
         {{ImGuiNavInput_FocusPrev, 1.0f},
          {ImGuiNavInput_TweakSlow, 1.0f},
          {ImGuiNavInput_FocusNext, 1.0f},
          {ImGuiNavInput_TweakFast, 1.0f}}},
        {"d-pad",
         {},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, down, down, down, down},
         14,
         {{ImGuiNavInput_DpadUp, 1.0f},
          {ImGuiNavInput_DpadRight, 1.0f},
          {ImGuiNavInput_DpadDown, 1.0f},
          {ImGuiNavInput_DpadLeft, 1.0f}}},
        {"a button past the reported count", {}, {0, 0, 0, 0, down}, 4, {}},
        {"no pad", {}, {}, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float nav[ImGuiNavInput_COUNT] = {};
        gui_gamepad_navigation(c.axes.empty() ? nullptr : c.axes.data(), static_cast<int>(c.axes.size()),
                               c.buttons.empty() ? nullptr : c.buttons.data(), c.button_count, nav);
        float expected[ImGuiNavInput_COUNT] = {};
        for (const auto& [input, value] : c.raised)
            expected[input] = value;
        for (int input = 0; input < ImGuiNavInput_COUNT; ++input)
            EXPECT_NEAR(nav[input], expected[input], 1e-5f) << "navigation input " << input;
    }
}
