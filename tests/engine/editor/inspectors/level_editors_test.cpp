// The editors of level generation, driven headless: the paint tool paints the cell under the
// mouse, and the biome data editor and the generator panel draw every entry open without
// unbalancing ImGui's stacks.
#include "engine/level_generation/level_generation_fixture.h"

#include "engine/components/level_generator.h"
#include "engine/editor/editor_probe.h"
#include "engine/editor/inspectors/biome_editor.h"
#include "support/report_capture.h"

#include <imgui_internal.h>

namespace
{
class LevelEditors : public LevelGenerationFixture<EditorProbe>
{
protected:
    // Opens the tree node label inside the id scope index of the current window, for the next draw.
    static void open_node(int index, const char* label)
    {
        ImGui::PushID(index);
        const ImGuiID id = ImGui::GetID(label);
        ImGui::PopID();
        ImGui::GetStateStorage()->SetInt(id, 1);
    }
};
} // namespace

TEST_F(LevelEditors, PaintToolPaintsTheCellUnderTheMouse)
{
    RawTextureHandler map = make_map({"GGG", "GGG", "GGG"});
    selected_paint_tile() = 2; // "LevelChange"
    bool open = true;
    auto draw = [&] { map.show_paint_tool(open, data()); };
    frame(draw);
    ImGuiWindow* window = ImGui::FindWindowByName("Paint Tool");
    ASSERT_NE(window, nullptr);
    // The image starts one text line below the window's first line.
    const ImVec2 start = window->DC.CursorStartPos;
    const float line = ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y;
    move_mouse(ImVec2(start.x + 1 * 30.0f + 15.0f, start.y + line + 2 * 30.0f + 15.0f));
    frame(draw);
    mouse_down(true);
    frame(draw);
    mouse_down(false);
    frame(draw);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(map.get_pixel(x, y), colour_of(x == 1 && y == 2 ? 'D' : 'G')) << x << "," << y;
    EXPECT_TRUE(open);
}

TEST_F(LevelEditors, BiomeDataTabsDrawEveryEntryOpen)
{
    LevelGenerationData& edited = data();
    edited.m_biomes.resize(2);
    edited.m_biomes[0].m_name = "Forest";
    edited.m_biomes[0].m_props.resize(2);
    edited.m_ground_meshes.resize(3);
    edited.m_ground_count = 1;
    edited.m_wall_count = 1;
    edited.m_tiles[0].m_props.resize(2);
    edited.m_tiles[0].m_void_mode = true;
    edited.m_tiles[0].m_rand_height = true;
    bool changed = false;
    frames(3,
           [&]
           {
               open_node(0, "Forest");
               open_node(0, edited.m_tiles[0].m_name.c_str());
               open_node(1, "empty");
               changed |= show_biomes_tab(edited, *m_scene);
               changed |= show_tiles_tab(edited);
               changed |= show_ground_tab(edited);
           });
    EXPECT_FALSE(changed);
    EXPECT_EQ(edited.m_biomes.size(), 2u);
    EXPECT_EQ(edited.m_ground_meshes.size(), 3u);
    // "Create Biome" is the tab's last item.
    ImVec2 create;
    frame(
        [&]
        {
            show_biomes_tab(edited, *m_scene);
            create = last_item_center();
        });
    click(create, [&] { changed |= show_biomes_tab(edited, *m_scene); });
    ASSERT_EQ(edited.m_biomes.size(), 3u);
    EXPECT_EQ(edited.m_biomes[2].m_name, "NewBiome");
    EXPECT_TRUE(changed);
}

TEST_F(LevelEditors, GeneratorPanelWithoutTilesStopsPaintingWithAWarning)
{
    Object* owner = add_object("level");
    LevelGenerator* generator = owner->add_component<LevelGenerator>();
    frames(2, [&] { generator->show_m_show(); });
    generator->m_painting = true;
    data().m_tiles.clear();
    ReportCapture capture;
    frame([&] { generator->show_m_show(); });
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: No Tiles Found"});
    EXPECT_FALSE(generator->m_painting);
    // The panel never reports a change: not while generating, not when a field is edited.
    generator->m_generating = true;
    bool changed = false;
    frame([&] { changed |= generator->show_m_show(); });
    generator->m_generating = false;
    const auto draw = [&] { changed |= generator->show_m_show(); };
    frame(draw);
    enter(id_of({"Density"}), "7", draw);
    EXPECT_EQ(generator->m_density, 7.0f);
    EXPECT_FALSE(changed);
}
