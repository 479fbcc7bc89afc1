/*
 * Draws the hand-written editor rows of several components and checks the row labels, the returned
 * flag and the values that edits leave behind. The EditorProbe fixture runs the frames:
 * logged_rows collects the labels of a draw, while open_node, enter and press act on widgets found
 * by their path of labels. The draw callbacks call the component's own show method, so an edit
 * lands in the component and is read back from its fields.
 */
#include "engine/components/session_settings.h"
#include "engine/core/engine.h"
#include "engine/editor/editor_probe.h"
#include "game/components/event_block.h"
#include "game/components/generate_dialogue.h"
#include "game/components/hud_editor.h"
#include "game/components/vendor.h"

#include "support/report_capture.h"

#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

using CustomShowTest = EditorProbe;

// The rows of the request editor, in order.
static const std::vector<std::string> request_rows = {
    "position",  "scale", "Texture color", "texture",     "Font color",
    "font size", "text",  "font",          "is dialogue", "Default Dialogue Values"};

// Each custom row draws its rows in order and reports what it is meant to: the request editors
// what they changed, the HUD's rows always, the session's never.
TEST_F(CustomShowTest, CustomRowsDrawTheirRowsAndReportAsTheyAreMeantTo)
{
    Vendor vendor;
    GenerateDialogue dialogue;
    dialogue.m_render_requests.resize(2);
    HUD_editor hud;
    // A heart's node label is its text followed by its index, so this one becomes heart1 while
    // hearts without text show the bare number.
    hud.m_hearts[1].m_text = "heart";
    SessionSettings session;
    struct Case
    {
        const char* name;
        std::function<bool()> draw;
        std::vector<std::string> rows;
        bool reports;
    };
    // Both boxes use the same request editor, so its rows are expected twice, each time after the
    // box's own heading.
    std::vector<std::string> vendor_rows = {"Selling Dialogue"};
    vendor_rows.insert(vendor_rows.end(), request_rows.begin(), request_rows.end());
    vendor_rows.push_back("No Selling Dialogue");
    vendor_rows.insert(vendor_rows.end(), request_rows.begin(), request_rows.end());
    std::vector<std::string> page_rows = {"render requests", "0"};
    page_rows.insert(page_rows.end(), request_rows.begin(), request_rows.end());
    page_rows.push_back("1");
    // One row after the node is enough to show that the second page has its own editor.
    page_rows.push_back("position");
    const Case cases[] = {
        {"Vendor", [&] { return vendor.show_m_selling_box(); }, vendor_rows, false},
        {"GenerateDialogue", [&] { return dialogue.show_m_render_requests(); }, page_rows, false},
        {"HUD hearts",
         [&] { return hud.show_m_hearts(); },
         {"Heart options", "0", "Pos", "Sc", "Draw", "heart1", "Pos", "Sc", "Draw", "4", "Draw"},
         true},
        {"HUD items",
         [&] { return hud.show_m_hud_items(); },
         {"Hud", "0", "Pos", "Sc", "text scale", "FontSize", "Font color", "Select texture", "Text", "5",
          "Text"},
         true},
        {"SessionSettings",
         [&] { return session.show_m_session_settings(); },
         {"Max Money", "Style", "Simple Music"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so a draw that never ran fails the check.
        bool reported = !c.reports;
        const std::vector<std::string> rows = logged_rows([&] { reported = c.draw(); });
        // The order is checked, not completeness: the heart list jumps from heart1 to 4, although
        // heart 2 has a node as well.
        EXPECT_TRUE(rows_in_order(rows, c.rows));
        EXPECT_EQ(reported, c.reports);
        frame([&] { reported = c.draw(); });
        EXPECT_EQ(reported, c.reports) << "with its nodes closed";
    }
}

TEST_F(CustomShowTest, RequestEditsReachTheRequestsAndAreReported)
{
    Vendor vendor;
    bool reported = false;
    // The show call stands before the || so that it runs in each frame; the other way round,
    // drawing would stop after the first change. The flag stays set once a frame has reported one.
    const auto draw = [&] { reported = vendor.show_m_selling_box() || reported; };
    frame(draw);
    open_node({"No Selling Dialogue"});
    enter(id_of({"No Selling Dialogue", "text"}), "Sold out", draw);
    EXPECT_EQ(vendor.m_no_more_potions.m_text, "Sold out");
    // Both boxes have a field labelled text, and only the node name in the path tells them apart,
    // so the other box must stay untouched.
    EXPECT_EQ(vendor.m_selling_box.m_text, "");
    EXPECT_TRUE(reported);

    // The default values of a dialogue box; the missing resources are warned about and left null.
    ReportCapture reports;
    // The text edit left this true; cleared, it shows whether the button press reports on its own.
    reported = false;
    // A rotation other than the identity makes an unwanted reset visible.
    vendor.m_selling_box.m_rot = glm::quat(0.0f, 1.0f, 0.0f, 0.0f);
    open_node({"Selling Dialogue"});
    frame(draw);
    press(id_of({"Selling Dialogue", "Default Dialogue Values"}, false), draw);
    const RenderRequest& box = vendor.m_selling_box;
    EXPECT_TRUE(reported);
    EXPECT_EQ(box.m_pos, glm::vec2(0.0f, -0.75f));
    EXPECT_EQ(box.m_sc, glm::vec2(0.5f, 0.2f));
    EXPECT_EQ(box.m_text, "This is a dialogue box");
    EXPECT_EQ(box.m_font_size, glm::vec2(1.0f, 2.0f));
    EXPECT_EQ(box.m_font_c, (Color{1.0f, 240.0f / 255.0f, 201.0f / 255.0f, 1.0f}));
    EXPECT_TRUE(box.m_is_dialogue);
    EXPECT_EQ(box.m_rot, glm::quat(0.0f, 1.0f, 0.0f, 0.0f)) << "the rotation is not a dialogue default";
    EXPECT_FALSE(box.m_texture);
    EXPECT_FALSE(box.m_font);
    // The texture and the font are both missing, hence at least two reports.
    EXPECT_GE(reports.count(), 2u);
}

TEST_F(CustomShowTest, DialoguePagesFollowTheSizeField)
{
    GenerateDialogue dialogue;
    dialogue.m_render_requests.resize(1);
    dialogue.m_render_requests[0].m_text = "first";
    bool reported = false;
    const auto draw = [&] { reported = dialogue.show_m_render_requests() || reported; };
    frame(draw);
    enter(id_of({"Size##render requests"}, false), "3", draw);
    ASSERT_EQ(dialogue.m_render_requests.size(), 3u);
    EXPECT_EQ(dialogue.m_render_requests[0].m_text, "first");
    // Growing from 1 to 3 keeps page 0 and adds pages whose text is opaque white.
    EXPECT_EQ(dialogue.m_render_requests[2].m_font_c, (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(reported) << "an active size field is a change";

    // A negative size has to end as no pages at all; handed to the vector's resize as it is, -2
    // would turn into a huge unsigned count.
    enter(id_of({"Size##render requests"}, false), "-2", draw);
    EXPECT_TRUE(dialogue.m_render_requests.empty());
}

TEST_F(CustomShowTest, BlockingTimeRowShowsOnlyWithUseTime)
{
    EventBlock block;
    bool reported = false;
    const auto draw = [&] { reported = block.show_m_blocking_time() || reported; };
    // With m_use_time off the method draws no row, so there is nothing to edit and nothing to
    // report.
    EXPECT_TRUE(logged_rows(draw).empty());
    EXPECT_FALSE(reported);

    block.m_use_time = true;
    EXPECT_TRUE(rows_in_order(logged_rows(draw), {"Time between begin and end"}));
    enter(id_of({"Time between begin and end"}), "2.5", draw);
    EXPECT_EQ(block.m_blocking_time, 2.5f);
    EXPECT_TRUE(reported);
}

TEST_F(CustomShowTest, HeartFieldsEditTheHeartInPlace)
{
    HUD_editor hud;
    const auto draw = [&] { hud.show_m_hearts(); };
    frame(draw);
    open_node({"Heart options"});
    open_node({"Heart options", "2"});
    // Index 0 picks the x field of the Sc pair. Heart 1 has a field with the same label and must
    // keep its 0.1, which shows that the edit went to the heart whose node was named.
    enter(component_id({"Heart options", "2", "Sc"}, 0), "0.3", draw);
    EXPECT_FLOAT_EQ(hud.m_hearts[2].m_scale.x, 0.3f);
    EXPECT_FLOAT_EQ(hud.m_hearts[1].m_scale.x, 0.1f);
}
