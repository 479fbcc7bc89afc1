/*
 * Drives the graphics settings panel through ImGui and checks what it writes into a plain record.
 * The record's fields are bound to the panel by pointer, so a typed value or a pressed button
 * shows up in the record directly, while the panel's return value is kept as the sign that
 * something changed. Items are found by hashing their label with the ID of the panel's child
 * window, which exists only after a first frame; opening a section draws that frame itself. The
 * label width is shared with the panel's widgets and is reset around each test.
 */
#include "editor_probe.h"
#include "engine/editor/graphics_panel.h"
#include "engine/editor/widgets.h"
#include "engine/resources/texture.h"

#include <imgui_internal.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// A renderer record with the fields the panel edits, at the renderer's starting values, that
// counts its target rebuilds.
struct FxGraphics
{
    // Only counts, so a test can tell that a button asked for a rebuild, and how often.
    void rebuild_targets() { ++m_rebuilds; }

    float m_ambient_intensity = 0.8f;
    std::uint32_t m_percentage_close_filtering = 3;
    float m_shadow_area_size = 25.0f;
    float m_shadow_depth_size = 40.0f;
    float m_shadow_depth_position = -10.0f;
    std::uint32_t m_shadow_map = 0;
    float m_ssao_radius = 0.5f;
    float m_ssao_bias = 0.025f;
    bool m_bloom = true;
    std::int32_t m_blur_passes = 3;
    float m_exposure = 1.9f;
    float m_gamma = 0.6f;
    float m_brightness_threshold = 0.9f;
    float m_sky_scale = 100.0f;
    float m_sky_blend = 1.0f;
    ResourceHandler<Texture> m_sky_texture;
    glm::vec2 m_resolution{1920.0f, 1080.0f};
    glm::vec2 m_shadow_resolution{2048.0f, 2048.0f};
    int m_rebuilds = 0;
};

// Binds the panel to the stand-in record, whose fields carry the panel's own names.
GraphicsPanelFields graphics_panel_fields(FxGraphics& graphics)
{
    // The result points into graphics and its callback refers to it, so graphics must outlive it.
    // In the fixture both are members, with the record declared first and thus destroyed last.
    GraphicsPanelFields fields;
    fields.m_ambient_intensity = &graphics.m_ambient_intensity;
    fields.m_percentage_close_filtering = &graphics.m_percentage_close_filtering;
    fields.m_shadow_area_size = &graphics.m_shadow_area_size;
    fields.m_shadow_depth_size = &graphics.m_shadow_depth_size;
    fields.m_shadow_depth_position = &graphics.m_shadow_depth_position;
    // Copied by value, unlike the settings around it, so a later change of the record's shadow map
    // would not reach the panel.
    fields.m_shadow_map = graphics.m_shadow_map;
    fields.m_ssao_radius = &graphics.m_ssao_radius;
    fields.m_ssao_bias = &graphics.m_ssao_bias;
    fields.m_bloom = &graphics.m_bloom;
    fields.m_blur_passes = &graphics.m_blur_passes;
    fields.m_exposure = &graphics.m_exposure;
    fields.m_gamma = &graphics.m_gamma;
    fields.m_brightness_threshold = &graphics.m_brightness_threshold;
    fields.m_sky_scale = &graphics.m_sky_scale;
    fields.m_sky_blend = &graphics.m_sky_blend;
    fields.m_sky_texture = &graphics.m_sky_texture;
    fields.m_resolution = &graphics.m_resolution;
    fields.m_shadow_resolution = &graphics.m_shadow_resolution;
    fields.m_rebuild_targets = [&graphics] { graphics.rebuild_targets(); };
    fields.m_native_mode = primary_video_mode;
    return fields;
}

class GraphicsPanelTest : public EditorProbe
{
protected:
    void SetUp() override
    {
        EditorProbe::SetUp();
        label_width = 180.0f;
        m_fields = graphics_panel_fields(m_graphics);
        // Replaces the query of the real monitor, so the tests do not depend on the machine's
        // display. m_native is read at each call, which lets a test choose the mode after SetUp.
        m_fields.m_native_mode = [this] { return m_native; };
    }
    void TearDown() override
    {
        // The Shadows section leaves this shared width changed, and the next test expects to start
        // from 180.
        label_width = 180.0f;
        EditorProbe::TearDown();
    }

    // One frame of the panel; its result is kept.
    void draw() { m_changed = show_graphics_settings(m_fields); }

    // The bar's child window, made by the first frame.
    static ImGuiWindow* bar_window()
    {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(window->Name, "Graphics settings child") != nullptr)
                return window;
        return nullptr;
    }
    // Uses the bar's window without checking for null, so the panel must have been drawn once
    // before.
    static ImGuiID in_bar(const char* label) { return ImHashStr(label, 0, bar_window()->ID); }

    // Opens a section as a click on its header would.
    void open_section(const char* label)
    {
        frame([&] { draw(); });
        // ImGui keeps a header's open state as an int under the header's ID in the window's
        // storage; 1 means open.
        bar_window()->StateStorage.SetInt(in_bar(label), 1);
        frames(3, [&] { draw(); }); // the bar grows to its content one frame late
    }

    FxGraphics m_graphics;
    GraphicsPanelFields m_fields;
    std::optional<glm::ivec2> m_native;
    bool m_changed = false;
};
} // namespace

TEST_F(GraphicsPanelTest, ClosedSectionsDrawOnlyTheirHeadersAndReportNothing)
{
    // Nodes stay as stored here, that is closed. Opening them all for the log would run the bodies
    // that this test expects not to run.
    const std::vector<std::string> rows = logged_rows([&] { draw(); }, false);
    EXPECT_TRUE(rows_in_order(rows, {"Lightning", "Shadows", "SSAO", "bloom", "Sky", "Textures"}));
    EXPECT_FALSE(has_row(rows, "ambient"));
    EXPECT_FALSE(m_changed);
    EXPECT_EQ(label_width, 180.0f); // the Shadows body did not run
}

TEST_F(GraphicsPanelTest, TheShadowsSectionLeavesTheLabelWidthAtAHundred)
{
    open_section("Shadows");
    EXPECT_EQ(label_width, 100.0f);
    EXPECT_TRUE(rows_in_order(logged_rows([&] { draw(); }, false),
                              {"Shadows", "pcf", "area size", "depth size", "depth position", "SSAO"}));
    EXPECT_FALSE(m_changed);
}

TEST_F(GraphicsPanelTest, ANegativeCountIsStoredAsItsMagnitudeAndReportedAsAChange)
{
    open_section("Shadows");
    open_section("bloom");
    bool reported = false;
    // m_changed holds the result of the latest frame alone, and enter() draws four of them. The
    // results are gathered over all frames, so that a change reported in one is not lost to the
    // next.
    const auto drawn = [&]
    {
        draw();
        reported = reported || m_changed;
    };
    // The fields are unsigned in meaning but accept a sign: "-7" must end up as 7, not wrap round
    // to a huge number, and "-5" likewise as 5 passes.
    enter(in_bar("##pcfUnsigned"), "-7", drawn);
    EXPECT_EQ(m_graphics.m_percentage_close_filtering, 7u);
    EXPECT_TRUE(reported);
    reported = false;
    enter(in_bar("##blur passesUnsigned"), "-5", drawn);
    EXPECT_EQ(m_graphics.m_blur_passes, 5);
    EXPECT_TRUE(reported);
}

TEST_F(GraphicsPanelTest, ResolutionButtonsSetTheSizeRebuildTheTargetsAndReportNoChange)
{
    m_native = glm::ivec2(2560, 1440);
    open_section("Textures");
    EXPECT_TRUE(has_row(logged_rows([&] { draw(); }, false), "2560x1440 (native)"));

    struct Case
    {
        const char* button;
        glm::vec2 resolution;
        glm::vec2 shadow_resolution;
    };
    // The cases build on one another. The first two change the screen resolution and leave the
    // shadow maps at 2048; the third changes the shadow maps and keeps the 2560x1440 set by the
    // case before it.
    const std::vector<Case> cases{
        {"1280x720", {1280.0f, 720.0f}, {2048.0f, 2048.0f}},
        {"2560x1440 (native)", {2560.0f, 1440.0f}, {2048.0f, 2048.0f}},
        {"512x512", {2560.0f, 1440.0f}, {512.0f, 512.0f}},
    };
    int rebuilds = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        bool reported = false;
        press(in_bar(c.button),
              [&]
              {
                  draw();
                  reported = reported || m_changed;
              });
        EXPECT_EQ(m_graphics.m_resolution, c.resolution);
        EXPECT_EQ(m_graphics.m_shadow_resolution, c.shadow_resolution);
        // The expected count goes up by one per case, so a press that rebuilds twice, or not at
        // all, fails.
        EXPECT_EQ(m_graphics.m_rebuilds, ++rebuilds);
        // A resolution takes effect through the rebuild callback, and the panel's result must stay
        // false in every frame of the press.
        EXPECT_FALSE(reported);
    }
}

TEST_F(GraphicsPanelTest, WithoutAMonitorModeThereIsNoNativeButton)
{
    m_native.reset();
    open_section("Textures");
    const std::vector<std::string> rows = logged_rows([&] { draw(); }, false);
    // With no native mode the fixed sizes are still offered, in this order.
    EXPECT_TRUE(rows_in_order(
        rows, {"Resolutions", "800x600", "1920x1080", "Shadow resolutions", "2048x2048", "512x512"}));
    for (const std::string& row : rows)
        EXPECT_EQ(row.find("(native)"), std::string::npos) << row;
}
