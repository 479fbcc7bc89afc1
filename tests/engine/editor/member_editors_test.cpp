/*
 * Tests the shared editors for single members: the resizable list, the enum menu and the resource
 * picker with its text filter. The widget tests work by position: a draw lambda notes where an
 * item landed, a click or typed text goes there, and a further frame lets the widget act on it.
 * Since the lambdas run again in each frame, the value edited, the noted position and the reported
 * result live outside them. The filter and the default elements are checked without any frame.
 */
#include "engine/editor/member_editors.h"
#include "engine/resources/dummy_resources.h"
#include "engine/resources/file_type.h"
#include "support/imgui_fixture.h"

#include "editor_probe.h"
#include "support/report_capture.h"
#include <imgui_internal.h>

#include <string>
#include <vector>

using MemberEditorTest = ImGuiFixture;

namespace
{
// The centre of a list's size field drawn without label column at the row that starts at y.
ImVec2 size_field(float y)
{
    // Half a frame height below the row's top is the vertical middle of the field.
    return ImVec2(170.0f, y + ImGui::GetFrameHeight() * 0.5f);
}
} // namespace

TEST_F(MemberEditorTest, ListSizeFieldResizesClampsAndEmpties)
{
    std::vector<CollisionGroup> groups{CollisionGroup::player, CollisionGroup::enemy};
    bool active = false;
    float row = 0.0f;
    const auto draw = [&]
    {
        // Read before the list is drawn, because drawing moves the cursor past the row that the
        // clicks aim at.
        row = ImGui::GetCursorScreenPos().y;
        active = show_vector(groups, "groups", false);
    };
    frame(draw);
    click(size_field(row), draw);
    EXPECT_TRUE(active) << "the size field is active while it has the keyboard";

    // Growing from 2 to 4 keeps the old elements in front and fills the new places with the type's
    // default.
    type("4");
    frame(draw);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], CollisionGroup::player);
    EXPECT_EQ(groups[1], CollisionGroup::enemy);
    EXPECT_EQ(groups[3], CollisionGroup::basic);

    // The field still holds "4", so the eight zeros extend that number. The size is cut to
    // max_vector_size, and drawing a second frame must not repeat the report.
    ReportCapture reports;
    type("00000000"); // 400,000,000
    frame(draw);
    frame(draw);
    EXPECT_EQ(groups.size(), static_cast<std::size_t>(max_vector_size));
    EXPECT_EQ(reports.count(), 1u);

    // Ends the running edit, so that the next click starts a new one instead of going on with the
    // long number.
    ImGui::ClearActiveID();
    frame(draw);
    click(size_field(row), draw);
    // A negative size counts as zero: the list is emptied, and the report count stays at the one
    // from the oversized number.
    type("-3");
    frame(draw);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(reports.count(), 1u);
}

TEST_F(EditorProbe, ListLabelIsDrawnBeforeTheSizeFieldAlsoWithLabelsHidden)
{
    std::vector<CollisionGroup> groups{CollisionGroup::player};
    // The label column and the list's own label text each show the label once.
    struct Case
    {
        // Case {true, true, 2} has the label column and the list's own text both on, so the label
        // is expected twice; with one of them off it is expected once.
        bool labels;
        bool show_label;
        int shown;
    };
    for (const Case& c : {Case{true, true, 2}, Case{false, true, 1}, Case{true, false, 1}})
    {
        labels_visible = c.labels;
        const std::vector<std::string> rows =
            logged_rows([&] { show_vector(groups, "doors", c.show_label); });
        // The switch is shared state, so it is put back before the checks, one of which can leave
        // the test early.
        labels_visible = true;
        std::string text;
        for (const std::string& row : rows)
            text += row + "\n";
        int shown = 0;
        for (std::size_t at = text.find("doors"); at != std::string::npos; at = text.find("doors", at + 1))
            ++shown;
        EXPECT_EQ(shown, c.shown) << text;
        if (!c.labels)
        {
            // Nothing but the label comes before the size field.
            ASSERT_GE(rows.size(), 2u) << text;
            EXPECT_EQ(rows[0], "doors") << text;
            EXPECT_NE(rows[1].find("Size"), std::string::npos) << text;
        }
    }
}

TEST(MemberEditors, NewListElementsAreTheTypesDefaults)
{
    EXPECT_EQ(new_vector_element<std::string>(), "");
    EXPECT_EQ(new_vector_element<CollisionGroup>(), CollisionGroup::basic);
    const auto key = new_vector_element<std::pair<float, glm::quat>>();
    EXPECT_EQ(key.first, 0.0f);
    // glm's constructor takes w first, so this is the identity rotation and not a quaternion of
    // zeros.
    EXPECT_EQ(key.second, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ((new_vector_element<std::pair<float, glm::vec3>>().second), glm::vec3(0.0f));
}

TEST_F(MemberEditorTest, EnumMenuRepairsUnknownValuesAndReportsOnlyAChoice)
{
    // A value without a name in the menu. The first draw alone must replace it, and that repair
    // does not count as a change.
    DropType drop = static_cast<DropType>(17);
    bool changed = false;
    int changes = 0;
    ImVec2 title;
    const auto draw = [&]
    {
        changed = show_enum_combo(drop, "dropType");
        changes += changed ? 1 : 0;
        if (ImGui::IsItemHovered() || title.x == 0.0f)
            title = last_item_center();
    };
    frame(draw);
    EXPECT_EQ(drop, DropType::playerAmmo);
    EXPECT_FALSE(changed);
    click(title, draw);
    frames(3, draw);
    EXPECT_EQ(changes, 0) << "an open menu reports nothing";
    // Row n has its middle at n + 0.5 row heights, so 2.5 below the start of the popup's content
    // hits the third row.
    const ImVec2 rows = popup_content_start();
    ASSERT_GE(rows.x, 0.0f);
    click(ImVec2(rows.x + 10.0f, rows.y + menu_row_height() * 2.5f), draw); // the third name
    EXPECT_EQ(drop, DropType::health);
    EXPECT_EQ(changes, 1);
}

TEST(MemberEditors, PickerFilterTermsIgnoreCaseAndMinusExcludes)
{
    struct Case
    {
        const char* filter;
        const char* name;
        bool passes;
    };
    // Terms are split at commas, trimmed, and skipped when blank: " left ,  ," is the single term
    // "left". With "left, right" one match is enough, so "sky_right.png" passes on the second
    // term. With nothing but excluding terms, a name that matches none of them passes.
    const Case cases[] = {
        {"", "anything", true},
        {"sky", "SkyBox_Left.png", true},
        {"sky", "null", false},
        {"ULL", "null", true},
        {"-sky", "SkyBox_Left.png", false},
        {"-sky", "null", true},
        {"left, right", "sky_right.png", true},
        {" left ,  ,", "sky_Left.png", true},
        {"left, right", "sky_top.png", false},
        {"-top, -bottom", "sky_left.png", true},
        {"-left, left", "sky_left.png", false}, // the first deciding term wins
    };
    for (const Case& c : cases)
    {
        PickerFilter filter;
        filter.set_text(c.filter);
        EXPECT_EQ(filter.passes(c.name), c.passes) << '"' << c.filter << "\" on " << c.name;
    }
}

// Makes a manager with two registered textures the current one for each test. Their names have 22
// and 23 characters, one on each side of the longest name that the button shows whole.
class ResourcePickerTest : public ImGuiFixture
{
protected:
    void SetUp() override
    {
        ImGuiFixture::SetUp();
        // The setter hands back the manager it replaces, which TearDown needs to restore it.
        m_previous = set_current_resource_manager(&m_manager);
        // Registered with b before a, so a popup that kept this order would fail the test that
        // expects byte order.
        for (const char* name : {"b_22_characters_12.png", "a_23_characters_123.png"})
            m_manager.register_file({FileType::png, "textures/", name});
    }
    void TearDown() override
    {
        set_current_resource_manager(m_previous);
        ImGuiFixture::TearDown();
    }

    // The width of a button showing text.
    static float button_width(const char* text)
    {
        // ImGui sizes a button without a given width as its text plus the frame padding on both
        // sides, so the width tells which text was drawn.
        return ImGui::CalcTextSize(text).x + ImGui::GetStyle().FramePadding.x * 2.0f;
    }

    ResourceManager m_manager{"no_such_root"};
    ResourceManager* m_previous = nullptr;
};

TEST_F(ResourcePickerTest, ButtonShowsTheNameWholeOrShortenedAndEmptyForNull)
{
    ResourceHandler<TextureDummy> handle;
    const auto check = [&](const char* shown)
    {
        frame(
            [&]
            {
                show_resource_picker(handle, "right");
                EXPECT_EQ(ImGui::GetItemRectSize().x, button_width(shown)) << shown;
                EXPECT_EQ(ImGui::GetItemRectSize().y, 37.5f);
            });
    };
    check("<empty>");
    handle = m_manager.get<TextureDummy>("b_22_characters_12.png");
    check("b_22_characters_12.png");
    handle = m_manager.get<TextureDummy>("a_23_characters_123.png");
    // 23 characters are one too many: the first 21 stay and a dot is added, 22 in total.
    check("a_23_characters_123.p.");
}

TEST_F(ResourcePickerTest, PopupListsNullThenTheFilteredNamesAndCountsTheChoice)
{
    ResourceHandler<TextureDummy> handle = m_manager.get<TextureDummy>("a_23_characters_123.png");
    // Kept as a plain pointer, which adds no reference, to read the count after the handle has
    // moved on.
    TextureDummy* a = handle.get();
    bool changed = false;
    ImVec2 button;
    const auto draw = [&]
    {
        changed = show_resource_picker(handle, "left") || changed;
        if (button.x == 0.0f)
            button = last_item_start(); // inside the button whatever its text
    };
    // Opens the popup and clicks its row n. Rows: the filter field, the separator, "null",
    // then the names in byte order.
    const auto choose_row = [&](int n)
    {
        changed = false;
        click(button, draw);
        frame(draw); // a new popup takes its place in its second frame
        const ImVec2 start = popup_content_start();
        ASSERT_GE(start.x, 0.0f);
        // One item spacing follows the filter field and another the separator.
        const float first_row = start.y + ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y * 2.0f;
        click(ImVec2(start.x + 10.0f, first_row + menu_row_height() * (static_cast<float>(n) + 0.5f)), draw);
    };
    frame(draw);
    choose_row(2); // "b_22_characters_12.png"
    EXPECT_TRUE(changed);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->m_name, "b_22_characters_12.png");
    // The choice moves the handle's single reference: the new texture goes from 0 to 1 and the old
    // one from 1 to 0.
    EXPECT_EQ(handle->references(), 1);
    EXPECT_EQ(a->references(), 0);

    choose_row(0); // "null"
    EXPECT_TRUE(changed);
    EXPECT_FALSE(handle);
    EXPECT_EQ(m_manager.table<TextureDummy>().find("b_22_characters_12.png")->references(), 0);

    // The filter is shared by every picker of the type and hides "null" unless it matches.
    picker_filter<TextureDummy>().set_text("B_22");
    // With "null" and the a name filtered out, the b name moves up from row 2 to row 0.
    choose_row(0);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->m_name, "b_22_characters_12.png");
    // Later pickers of this type would otherwise still be filtered.
    picker_filter<TextureDummy>().set_text("");
}
