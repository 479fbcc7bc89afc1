// The "Player vars" tab of the game settings, driven headless: its rows are found by hovering
// down the open tab, then edited by the mouse and the keyboard.
#include "engine/core/session.h"
#include "game/core/game.h"
#include "support/imgui_fixture.h"

#include <imgui_internal.h>

#include <cstring>
#include <vector>

namespace
{
class PlayerVarsTest : public ImGuiFixture
{
protected:
    void SetUp() override
    {
        ImGuiFixture::SetUp();
        game_record() = Game();
    }

    void draw() { m_changed = show_player_vars(); }

    // The tab bar's child window (between frames).
    static ImGuiWindow* child()
    {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(window->Name, "/Game settings child") != nullptr)
                return window;
        return nullptr;
    }

    // Opens the tab and lets the bar fit its height to the body; then walks the mouse down the
    // field column and keeps, for each item met, the height at which it was first hovered.
    std::vector<float> open_and_find_rows()
    {
        const auto drawing = [this] { draw(); };
        frame(drawing);
        ImGuiWindow* bar = child();
        if (bar == nullptr)
            return {};
        bar->StateStorage.SetInt(bar->GetID("Player vars"), 1);
        frames(3, drawing);
        bar = child();
        m_field_x = bar->Pos.x + 200.0f;
        std::vector<float> rows;
        ImGuiID last = 0;
        for (float y = bar->Pos.y; y < bar->Pos.y + bar->Size.y; y += 2.0f)
        {
            move_mouse(ImVec2(m_field_x, y));
            frame(drawing);
            const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
            if (hovered != 0 && hovered != last && y > bar->Pos.y + ImGui::GetFrameHeight())
                rows.push_back(y + 3.0f);
            last = hovered;
        }
        return rows;
    }

    bool m_changed = false;
    float m_field_x = 0.0f;
};
} // namespace

TEST_F(PlayerVarsTest, ClosedTabShowsNoFieldsAndChangesNothing)
{
    game_record().m_max_ammo = 6;
    frames(3, [this] { draw(); });
    EXPECT_FALSE(m_changed);
    ASSERT_NE(child(), nullptr);
    EXPECT_EQ(game_record().m_max_ammo, 6u);
}

TEST_F(PlayerVarsTest, AmmoStoresTheMagnitudeAndEachCheckBoxSetsItsOwnFlag)
{
    const std::vector<float> rows = open_and_find_rows();
    ASSERT_EQ(rows.size(), 8u) << "two ammunition fields and six check boxes";
    const auto drawing = [this] { draw(); };

    click(ImVec2(m_field_x, rows[0]), drawing);
    type("-7");
    frame(drawing);
    EXPECT_TRUE(m_changed);
    EXPECT_EQ(game_record().m_max_ammo, 7u);
    EXPECT_EQ(game_record().m_ammo, 0u);
    ImGui::ClearActiveID();

    click(ImVec2(m_field_x, rows[1]), drawing);
    type("12");
    frame(drawing);
    EXPECT_EQ(game_record().m_ammo, 12u);
    ImGui::ClearActiveID();

    // Rows 2 to 7, top to bottom; a click on one turns on that flag alone.
    bool Game::*const flags[] = {&Game::m_thorn_enabled, &Game::m_vine_enabled, &Game::m_dash_upgrade,
                                 &Game::m_sword_upgrade, &Game::m_vine_upgrade, &Game::m_thorn_upgrade};
    for (int row = 2; row < 8; ++row)
    {
        bool changed = false;
        const auto watching = [&]
        {
            draw();
            changed |= m_changed;
        };
        click(ImVec2(m_field_x, rows[row]), watching);
        EXPECT_TRUE(changed) << "row " << row;
        for (int flag = 0; flag < 6; ++flag)
            EXPECT_EQ(game_record().*flags[flag], flag <= row - 2) << "row " << row << ", flag " << flag;
    }
    EXPECT_EQ(game_record().m_max_ammo, 7u);
}
