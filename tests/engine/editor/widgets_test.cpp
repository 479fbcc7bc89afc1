/*
 * Drives the inspector's widgets with simulated clicks, typing and item activation, then checks
 * the edited value, the returned changed flag and the layout. A test's draw lambda is run once per
 * frame and keeps the flag and the widget's screen position for later steps. Input takes effect in
 * a following frame, so the order is draw to learn the position, act, then draw again. Label
 * settings, the current scene and the inspector style are global, and a test that changes them
 * puts them back at its end.
 */
#include "editor_fixtures.h"
#include "editor_probe.h"
#include "engine/core/core_fixtures.h"
#include "engine/core/engine.h"
#include "engine/editor/widgets.h"
#include "support/imgui_fixture.h"

#include <imgui_internal.h>

#include <climits>
#include <string>
#include <vector>

using WidgetTest = ImGuiFixture;
using WidgetProbe = EditorProbe;

TEST(Widgets, LabelsComeFromMemberNamesAndLongNamesAreShortened)
{
    // The leading m_ is dropped and the other underscores become spaces, while capitals stay as
    // they are.
    EXPECT_EQ(member_label("m_time_between_jumps"), "time between jumps");
    EXPECT_EQ(member_label("m_dropType"), "dropType");
    EXPECT_EQ(member_label("m_slowDown_time"), "slowDown time");
    EXPECT_EQ(shorten_label(std::string(22, 'a')), std::string(22, 'a'));
    // The limit is 22 characters with the period counted: 23 letters become 21 and a period.
    EXPECT_EQ(shorten_label(std::string(23, 'a')), std::string(21, 'a') + ".");
    EXPECT_EQ(shorten_label(""), "");
}

TEST_F(WidgetTest, LabelColumnShowsTheTextBeforeHashesAndPlacesTheField)
{
    struct Case
    {
        const char* label;
        int max_chars;
        std::string shown;
    };
    // With -1 the text is shown whole. With a limit of 5, nine letters become four and a period,
    // while exactly five stay. The percent sign guards against the label being used as a format
    // string.
    const Case cases[] = {
        {"time between jumps##Vendor", -1, "time between jumps"},
        {"##hidden", -1, ""},
        {"abcdefghi", 5, "abcd."},
        {"abcde", 5, "abcde"},
        {"100% sure", -1, "100% sure"},
    };
    for (const Case& c : cases)
    {
        label_max_chars = c.max_chars;
        frame(
            [&]
            {
                const ImVec2 start = ImGui::GetCursorScreenPos();
                draw_label_column(c.label);
                EXPECT_EQ(ImGui::GetCursorScreenPos().x, start.x + label_width - label_indent) << c.label;
                EXPECT_EQ(ImGui::GetCursorScreenPos().y, start.y) << c.label;
                EXPECT_EQ(ImGui::GetItemRectMin().x, start.x + label_indent) << c.label;
                // The item's width is compared with the measured width of the expected text, which
                // stands in for reading the drawn characters.
                EXPECT_EQ(ImGui::GetItemRectSize().x, ImGui::CalcTextSize(c.shown.c_str()).x) << c.label;
                // The label column leaves the cursor on its own row for a field; with no field
                // here, the row has to be ended by hand.
                ImGui::NewLine();
            });
    }
    label_max_chars = -1;
}

TEST_F(WidgetTest, WithoutLabelsTheFieldStartsAtTheCursor)
{
    frame(
        [&]
        {
            ImVec2 start = ImGui::GetCursorScreenPos();
            int value = 0;
            // The last argument hides the label for this call only, while labels_visible below
            // hides it for later calls too, until it is set back.
            show_value(value, "plain", false);
            EXPECT_EQ(ImGui::GetItemRectMin().x, start.x);
            labels_visible = false;
            start = ImGui::GetCursorScreenPos();
            show_value(value, "hidden");
            EXPECT_EQ(ImGui::GetItemRectMin().x, start.x);
            labels_visible = true;
        });
}

TEST_F(WidgetTest, UnsignedFieldStoresTheMagnitudeOfTheNumberEntered)
{
    struct Case
    {
        const char* typed;
        unsigned stored;
    };
    // The last case has a magnitude one above the largest int, so it fits only if the result is
    // kept as unsigned.
    const Case cases[] = {{"-7", 7u}, {"12", 12u}, {"-2147483648", 2147483648u}};
    for (const Case& c : cases)
    {
        unsigned value = 3;
        bool changed = false;
        ImVec2 field;
        const auto draw = [&]
        {
            // The widget call comes first in the condition. The other way round, a flag that is
            // already true would skip the call and the widget would not be drawn in that frame.
            changed = show_value(value, c.typed) || changed;
            field = last_item_start();
        };
        frame(draw);
        click(field, draw);
        // Cleared after the click so that only the typed text can set it.
        changed = false;
        type(c.typed);
        frame(draw);
        EXPECT_TRUE(changed) << c.typed;
        EXPECT_EQ(value, c.stored) << c.typed;
        // The field is still being edited here; releasing it lets the next case start with no
        // active item.
        ImGui::ClearActiveID();
    }
}

TEST_F(WidgetProbe, UnsignedFieldIsNamedAfterItsLabelAndStepsByOneOrAHundred)
{
    unsigned value = 3;
    bool changed = false;
    const auto draw = [&] { changed = show_value(value, "count") || changed; };
    frame(draw);
    // The step buttons live inside the field's hidden identity; Ctrl makes the step the fast one.
    const ImGuiID field = id_of({"countUnsigned"});
    struct Case
    {
        const char* button;
        bool fast;
        unsigned after;
    };
    // One value runs through the cases in order: 3, 4, 3, 103, 3, 97. Reordering them changes the
    // expected numbers.
    const Case cases[] = {{"+", false, 4u},
                          {"-", false, 3u},
                          {"+", true, 103u},
                          {"-", true, 3u},
                          {"-", true, 97u}}; // 3 - 100 stores the magnitude
    for (const Case& c : cases)
    {
        ImGui::GetIO().KeyCtrl = c.fast;
        changed = false;
        // ImGui hashes an item's label with the enclosing id as seed, so the button's id can be
        // computed without knowing its position.
        press(ImHashStr(c.button, 0, field), draw);
        EXPECT_TRUE(changed) << c.button << c.fast;
        EXPECT_EQ(value, c.after) << c.button << c.fast;
    }
    ImGui::GetIO().KeyCtrl = false;
}

TEST_F(WidgetTest, TextFieldEditsTheWholeOfALongString)
{
    std::string value(200, 'x');
    bool changed = false;
    ImVec2 field;
    const auto draw = [&]
    {
        changed = show_value(value, "long") || changed;
        field = last_item_start();
    };
    frame(draw);
    click(field, draw);
    EXPECT_FALSE(changed);
    type("y");
    frame(draw);
    EXPECT_TRUE(changed);
    ASSERT_EQ(value.size(), 201u);
    // Equal first and last positions mean a single y. With the size of 201 this shows an
    // insertion, not a replacement; where it lands depends on the click and is left open.
    EXPECT_EQ(value.find('y'), value.rfind('y'));
}

TEST_F(WidgetTest, ColourPopupOpenedAndClosedUntouchedChangesNothing)
{
    // Drawn inside the inspector style, outside it and with another variable pushed over it:
    // the style stack is left as it was, and only the inspector's own variables are popped.
    enum Setting
    {
        inspector,
        outside,
        covered
    };
    for (const Setting setting : {inspector, outside, covered})
    {
        glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
        bool changed = false;
        ImVec2 swatch;
        // Starts at -1, so the 0 expected later can only come from a draw that measured it.
        int stack_after = -1;
        const auto draw = [&]
        {
            if (setting != outside)
                push_inspector_style();
            if (setting == covered)
                ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
            const int stack_before = ImGui::GetCurrentContext()->StyleVarStack.Size;
            changed = show_value(colour, "tint") || changed;
            swatch = last_item_center();
            stack_after = ImGui::GetCurrentContext()->StyleVarStack.Size - stack_before;
            // In the covered case the test's own Alpha of 0.5 must still be in force after the
            // widget, otherwise the widget popped a variable that was not its own.
            EXPECT_EQ(ImGui::GetStyle().Alpha, setting == covered ? 0.5f : 1.0f);
            // Popped before the inspector style because the style stack unwinds in reverse order
            // of pushing.
            if (setting == covered)
                ImGui::PopStyleVar();
            if (setting != outside)
                pop_inspector_style();
        };
        frame(draw);
        click(swatch, draw);
        // The click opens the popup; one more frame is drawn before its position is read.
        frame(draw);
        EXPECT_GE(popup_content_start().x, 0.0f) << "the picker popup is open";
        EXPECT_EQ(stack_after, 0);
        click(ImVec2(990.0f, 1590.0f), draw); // outside the popup: it closes
        frame(draw);
        EXPECT_FALSE(changed);
        EXPECT_EQ(colour, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
        EXPECT_EQ(inspector_style_depth(), 0);
    }
}

TEST_F(WidgetTest, ObjectPickerSkipsTheListedNamesAndStoresTheChoice)
{
    ScenePtr scene = make_scene();
    // The first three names are skipped and "wall" is kept although "Wall" is not, so the
    // comparison is case-sensitive.
    for (const char* name : {"Wall", "Ground", "grass", "wall", "door"})
        scene->m_object_manager->create_object()->m_name = name;
    // The picker takes its objects from the current scene. The pointer is reset at the end of the
    // test, before the scene is destroyed.
    engine_state().m_current_scene = scene.get();
    Object* chosen = nullptr;
    bool changed = false;
    ImVec2 title;
    const auto draw = [&]
    {
        changed = show_object_picker(&chosen, "bridge 1") || changed;
        if (!changed)
            title = last_item_center();
    };
    frame(draw);
    click(title, draw);
    frame(draw);
    const ImVec2 rows = popup_content_start();
    ASSERT_GE(rows.x, 0.0f);
    // One and a half row heights down is the middle of the second row.
    click(ImVec2(rows.x + 10.0f, rows.y + menu_row_height() * 1.5f), draw); // the second row
    EXPECT_TRUE(changed);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->m_name, "door"); // rows: "wall", "door"
    engine_state().m_current_scene = nullptr;
}

TEST_F(WidgetTest, AnotherColourWidgetNeitherTakesNorEndsTheOpenEdit)
{
    glm::vec4 edited(0.1f, 0.2f, 0.3f, 1.0f);
    glm::vec4 other(0.9f, 0.8f, 0.7f, 1.0f);
    bool other_changed = false;
    ImVec2 swatch;
    const auto draw = [&]
    {
        // Both widgets are drawn in the same frame, so the second one runs while the first one's
        // popup is open and must leave that edit alone.
        show_value(edited, "edited");
        swatch = last_item_center();
        other_changed = show_value(other, "other") || other_changed;
    };
    frame(draw);
    click(swatch, draw);
    frames(2, draw);
    EXPECT_GE(popup_content_start().x, 0.0f) << "the first widget's popup stays open";
    EXPECT_FALSE(other_changed);
    EXPECT_EQ(other, glm::vec4(0.9f, 0.8f, 0.7f, 1.0f));
    click(ImVec2(990.0f, 1590.0f), draw);
    frame(draw);
    EXPECT_EQ(edited, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(other, glm::vec4(0.9f, 0.8f, 0.7f, 1.0f));
}

TEST_F(WidgetTest, APaletteSwatchKeepsTheAlphaAndPreviousPutsBackTheOpeningColour)
{
    // The swatch's colour is the palette's first: hue 0 at saturation and value 0.8.
    const glm::vec4 opened(0.2f, 0.4f, 0.6f, 0.5f);
    struct Case
    {
        std::vector<const char*> pressed; // in the popup, in order
        glm::vec4 stored;
        bool changed;
    };
    // At hue 0, red equals the value 0.8, and green and blue are 0.8 * (1 - 0.8) = 0.16; the alpha
    // of 0.5 comes from the opening colour. In the second case the swatch is pressed too, but
    // ending on the opening colour counts as no change.
    const std::vector<Case> cases{
        {{"palette 0"}, {0.8f, 0.16f, 0.16f, 0.5f}, true},
        {{"palette 0", "##previous"}, opened, false},
    };
    for (const Case& c : cases)
    {
        glm::vec4 colour = opened;
        bool changed = false;
        ImVec2 swatch;
        const auto draw = [&]
        {
            changed = show_value(colour, "tint") || changed;
            swatch = last_item_center();
        };
        frame(draw);
        click(swatch, draw);
        frame(draw);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        // Ids inside the popup are seeded with its window's id, so the popup must be open before
        // they can be computed.
        const ImGuiID popup = g.OpenPopupStack.back().Window->ID;
        for (const char* item : c.pressed)
        {
            // Repeats what PushID does with the integer index 0: its bytes are hashed onto the
            // popup's id, then the label onto that result.
            const int first = 0;
            const ImGuiID id = std::string(item) == "palette 0"
                                   ? ImHashStr("##palette", 0, ImHashData(&first, sizeof(first), popup))
                                   : ImHashStr(item, 0, popup);
            ImGui::ActivateItem(id);
            // ActivateItem only queues the press for a coming frame, so frames must be drawn
            // before the next item is activated.
            frames(2, draw);
        }
        EXPECT_EQ(colour, opened) << "the value waits for the popup to close";
        click(ImVec2(990.0f, 1590.0f), draw); // outside the popup: it closes
        frame(draw);
        EXPECT_NEAR(colour.r, c.stored.r, 1e-5f);
        EXPECT_NEAR(colour.g, c.stored.g, 1e-5f);
        EXPECT_NEAR(colour.b, c.stored.b, 1e-5f);
        // Alpha is compared exactly because it is carried over, while the other channels pass
        // through a colour conversion and need a tolerance.
        EXPECT_EQ(colour.a, c.stored.a);
        EXPECT_EQ(changed, c.changed);
    }
}
