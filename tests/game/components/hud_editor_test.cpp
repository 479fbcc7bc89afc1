// The play HUD: hearts that shrink and grow with the hit points, counts that climb, icons that
// pulse, and the requests queued for drawing.

#include "game/components/hud_editor.h"
#include "game/components/player.h"
#include "game/core/game.h"
#include "game/gameplay/render_request.h"

#include "engine/platform/window.h"

#include "support/report_capture.h"
#include "world_fixtures.h"

#include <string>
#include <vector>

namespace
{
class HudTest : public WorldTest
{
protected:
    HudTest()
    {
        Game& game = game_record();
        m_saved = {game.m_tokens, game.m_potions, game.m_ammo, game.m_thorn_enabled};
        game.m_tokens = game.m_potions = game.m_ammo = 0;
        game.m_thorn_enabled = false;
        m_player = add_player();
        m_player->m_life.m_hp = 5;
        m_hud = add_object("hud")->add_component<HUD_editor>();
    }
    ~HudTest() override
    {
        Game& game = game_record();
        game.m_tokens = m_saved.tokens;
        game.m_potions = m_saved.potions;
        game.m_ammo = m_saved.ammo;
        game.m_thorn_enabled = m_saved.thorn;
    }
    // One frame; the queue holds that frame's requests.
    void frame()
    {
        render_queue.clear();
        m_hud->on_logic_update({});
    }
    float heart(int index) const { return m_hud->m_hearts[index].m_scale.x; }

    Player* m_player = nullptr;
    HUD_editor* m_hud = nullptr;

private:
    struct
    {
        unsigned tokens, potions, ammo;
        bool thorn;
    } m_saved{};
};

TEST_F(HudTest, LostHeartsShrinkAndOneRegainedMidwayGrowsBackFromItsSize)
{
    delta_time = 0.125f;
    frame();
    EXPECT_EQ(render_queue.size(), 4u + 5u); // items 0 to 3, then the hearts
    EXPECT_FLOAT_EQ(heart(4), 0.1f);

    m_player->m_life.m_hp = 3;
    frame();
    EXPECT_FLOAT_EQ(heart(4), 0.075f);
    EXPECT_FLOAT_EQ(heart(3), 0.075f);
    EXPECT_FLOAT_EQ(heart(2), 0.1f);
    frame();
    EXPECT_FLOAT_EQ(heart(3), 0.05f);

    // Heart 3 grows back from half its size in half the grow time.
    m_player->m_life.m_hp = 4;
    const std::vector<float> grown = {0.0625f, 0.075f, 0.0875f, 0.1f};
    const std::vector<float> shrunk = {0.025f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < grown.size(); ++i)
    {
        frame();
        EXPECT_FLOAT_EQ(heart(3), grown[i]) << i;
        EXPECT_FLOAT_EQ(heart(4), shrunk[i]) << i;
    }
    // The shrunk heart stays queued, drawn at zero size.
    EXPECT_EQ(render_queue.size(), 9u);
    EXPECT_EQ(render_queue.back().m_sc, glm::vec2(0.0f));
}

TEST_F(HudTest, CountsClimbOneUnitPerFrameAndDropAtOnce)
{
    frame();
    EXPECT_EQ(m_hud->m_hud_items[3].m_text, "x0");
    game_record().m_tokens = 75;
    for (int frame_number = 1; frame_number <= 75; ++frame_number)
    {
        frame();
        // Appended: g++ 12 warns falsely (-Wrestrict) on "x" + a temporary string.
        ASSERT_EQ(m_hud->m_hud_items[3].m_text, std::string("x").append(std::to_string(frame_number)));
    }
    frame();
    EXPECT_EQ(m_hud->m_hud_items[3].m_text, "x75");
    game_record().m_tokens = 10;
    frame();
    EXPECT_EQ(m_hud->m_hud_items[3].m_text, "x10");
}

TEST_F(HudTest, AChangedCountPulsesItsIconUpAndBackToItsBase)
{
    frame();
    game_record().m_potions = 1;
    delta_time = 0.1f;
    frame();
    // The potion icon grows towards its peak, raised by 0.3 of its size.
    EXPECT_FLOAT_EQ(m_hud->m_potion_pulse.m_peak.x, 0.13f);
    EXPECT_FLOAT_EQ(m_hud->m_hud_items[0].m_scale.x, 0.115f);
    frame();
    EXPECT_FLOAT_EQ(m_hud->m_hud_items[0].m_scale.x, 0.13f);
    for (int i = 0; i < 11; ++i)
        frame();
    EXPECT_FLOAT_EQ(m_hud->m_hud_items[0].m_scale.x, 0.1f);
    EXPECT_FALSE(m_hud->m_potion_pulse.m_shrinking);
}

TEST_F(HudTest, ArrowsShowOnlyOnceTheBowIsUnlockedAndTextItemsDrawNoSprite)
{
    frame();
    game_record().m_ammo = 3;
    frame();
    EXPECT_EQ(render_queue.size(), 9u);
    EXPECT_FALSE(m_hud->m_arrow_pulse.m_growing);

    game_record().m_thorn_enabled = true;
    game_record().m_ammo = 4;
    frame();
    EXPECT_EQ(render_queue.size(), 11u);
    EXPECT_TRUE(m_hud->m_arrow_pulse.m_growing);
    EXPECT_EQ(render_queue[5].m_text, "x1");
    // Counts are text only; icons keep their sprite colour.
    EXPECT_FLOAT_EQ(render_queue[1].m_color.a, 0.0f);
    EXPECT_FLOAT_EQ(render_queue[0].m_color.a, 1.0f);
}

TEST_F(HudTest, MoreThanFiveHitPointsShowFiveHeartsAndNoPlayerIsReportedOnce)
{
    m_player->m_life.m_hp = 9;
    frame();
    EXPECT_FLOAT_EQ(heart(4), 0.1f);

    ReportCapture reports;
    m_player->m_owner->remove_component<Player>();
    frame();
    frame();
    EXPECT_TRUE(render_queue.empty());
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"error: There was no player"});
}
} // namespace
