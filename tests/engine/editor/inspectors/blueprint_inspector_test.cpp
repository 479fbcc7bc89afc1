/*
 * Checks what the inspector does with blueprints: drawing their rows, removing a tree, adding and
 * deleting variables, and opening the tree editor. Most trees are stored as JSON through the
 * fixture's resources and loaded by name; the tests then call the blueprint directly or draw it in
 * simulated frames. Several tests end by requiring that nothing was reported, so a complaint
 * during loading or drawing fails them too. The editor and the blueprint editor are reached
 * through global accessors, so tests compare with an earlier count or put changed settings back.
 */
#include "engine/behaviour_trees/blueprint.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/editor/blueprint_editor.h"
#include "engine/editor/editor.h"
#include "engine/editor/inspector.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/utils/json_io.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "engine/core/core_fixtures.h"
#include "support/imgui_fixture.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

namespace
{
class BlueprintInspectorTest : public ImGuiFixture
{
protected:
    TreeResources m_resources;
    ReportCapture m_reports;
};

TEST_F(BlueprintInspectorTest, ClosingTheHeaderRemovesTheTreeAndRecordsIt)
{
    Json::Value tree;
    // A variable is stored as its name with a type key as the value.
    tree["Variables"]["speed"] = "float";
    m_resources.add_tree("walker", tree);
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    // A tree is added by its name, in the same way as a component.
    object->add_component_by_name("walker");
    Blueprint* walker = object->find_blueprint("walker");
    ASSERT_NE(walker, nullptr);

    // With the header still open, a pass must leave the tree in place.
    frame([&] { show_components(*object); });
    EXPECT_EQ(object->get_blueprints().size(), 1u);

    // This fixture does not clear the history, so the test compares with the count before the
    // removal.
    const std::size_t recorded = editor().m_history.m_undo.size();
    // Stands for a press of the header's close button; the next pass does the removal.
    walker->m_header_open = false;
    frame([&] { show_components(*object); });
    EXPECT_TRUE(object->get_blueprints().empty());
    EXPECT_EQ(editor().m_history.m_undo.size(), recorded + 1);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(BlueprintInspectorTest, LinkRowsOfANestedBlueprintBindAndUnbind)
{
    Blueprint outer;
    add_variable<int>(outer, "outer_count");
    Blueprint nested;
    nested.m_name = "inner";
    nested.m_is_node = true;
    // The nested blueprint keeps plain pointers to outer. As outer is declared first, it is
    // destroyed last.
    nested.m_blueprint = &outer;
    add_variable<int>(nested, "count");
    nested.m_links.emplace_back("count", LinkIBlueprintVar());
    nested.m_links[0].second.m_blueprint = &outer;
    nested.m_links.emplace_back("gone", LinkIBlueprintVar()); // no variable: no row

    // Draws the row while it is unbound; the second frame below draws it bound. Neither drawing
    // counts as a change.
    frame([&] { EXPECT_FALSE(nested.show_in_editor()); });
    nested.m_links[0].second.link_to_variable("outer_count");
    ASSERT_TRUE(nested.m_links[0].second.m_linked);
    frame([&] { EXPECT_FALSE(nested.show_in_editor()); });
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(BlueprintInspectorTest, NewVariablesTakeTheirKeyPlaceAndDeletionsAreSaved)
{
    m_resources.add_tree("guard", Json::Value(Json::objectValue));
    Blueprint guard("guard");
    guard.load();
    ASSERT_TRUE(guard.add_new_variable("gamma", "bool"));
    ASSERT_TRUE(guard.add_new_variable("beta", "int"));
    // Variables are kept in key order, so beta now stands before gamma at index 0.
    guard.m_visibility[0] = false; // beta hidden
    ASSERT_TRUE(guard.add_new_variable("alpha", "float"));
    // alpha goes in front of both, and the existing flags move along: {false, true} becomes {true,
    // false, true}, with beta still hidden.
    EXPECT_EQ(guard.m_visibility, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(guard.m_links.size(), 3u);
    // The links move in step with the variables, so index 2 belongs to gamma.
    EXPECT_FALSE(guard.m_links[2].second.m_linked);
    EXPECT_TRUE(m_resources.file_document("guard")["Variables"].isMember("alpha")); // saved at once
    // Refused are a name already in use, even with another type, an empty name, and an unknown
    // type.
    EXPECT_FALSE(guard.add_new_variable("alpha", "bool"));
    EXPECT_FALSE(guard.add_new_variable("", "bool"));
    EXPECT_FALSE(guard.add_new_variable("delta", "no such type"));

    guard.delete_variable("beta");
    // beta's hidden flag at index 1 leaves with it, and the flags of alpha and gamma stay.
    EXPECT_EQ(guard.m_visibility, (std::vector<bool>{true, true}));
    EXPECT_EQ(guard.m_links.size(), 2u);
    guard.delete_variable("alpha");
    guard.delete_variable("gamma");
    // Being const, the document can be read at missing keys without adding them. Such reads give
    // null.
    const Json::Value file = m_resources.file_document("guard");
    EXPECT_FALSE(file.isMember("Variables"));
    EXPECT_TRUE(file["Visibility"][0].isNull());
    EXPECT_TRUE(file["Visibility"][1].isNull());

    // The panel draws both lists of the edited blueprint.
    guard.add_new_variable("speed", "float");
    frame([&] { EXPECT_FALSE(guard.show_in_editor()); });
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(BlueprintInspectorTest, DeletingAVariableUnbindsItsLinksWithoutReloadingNestedTrees)
{
    Json::Value inner_tree;
    inner_tree["Variables"]["count"] = "int";
    m_resources.add_tree("inner", inner_tree);
    m_resources.add_tree("guard", Json::Value(Json::objectValue));
    Blueprint guard("guard");
    guard.load();
    ASSERT_TRUE(guard.add_new_variable("index", "int"));
    ASSERT_TRUE(guard.add_new_variable("kept", "int"));

    auto* root = new SwitchNode;
    // The link is first set by name only; attaching the node below has to resolve it against
    // guard's variables.
    root->m_index.m_linked = true;
    root->m_index.m_name = "index";
    auto* inner = new Blueprint("inner");
    // The child lists own their nodes: guard frees root, and root frees inner.
    root->m_children.emplace_back(inner);
    guard.m_children.emplace_back(root);
    root->attach_to_blueprint(&guard, &guard);
    ASSERT_TRUE(root->m_index.m_linked);
    // The single link belongs to count, the only variable in the inner tree's file.
    ASSERT_EQ(inner->m_links.size(), 1u);
    inner->m_links[0].second.link_to_variable("index");
    ASSERT_TRUE(inner->m_links[0].second.m_linked);
    auto* inner_root = new SequenceNode;
    inner->m_children.emplace_back(inner_root); // held only in memory: a reload would drop it
    // Drops whatever the setup reported, so that the last check covers the deletion alone.
    m_reports.clear();

    guard.delete_variable("index");
    EXPECT_FALSE(root->m_index.m_linked);
    // Unbinding clears the linked state but keeps the name.
    EXPECT_EQ(root->m_index.m_name, "index");
    EXPECT_FALSE(inner->m_links[0].second.m_linked);
    ASSERT_EQ(inner->m_children.size(), 1u);
    // The same address shows that the node itself survived and was not replaced by an equal one.
    EXPECT_EQ(inner->m_children[0].get(), inner_root);
    EXPECT_TRUE(m_reports.texts().empty()); // no "Loading the blueprint again"
}

// In an inspector as narrow as the editor's, the entry shows the whole tree name in its header,
// and no text of a variable row is drawn over another one (no glyph reaches into the text line of
// another text).
TEST_F(BlueprintInspectorTest, TheEntryShowsTheTreeNameAndTheRowLabelsApart)
{
    m_resources.add_tree("upgrade shop", Json::Value(Json::objectValue));
    Blueprint shop("upgrade shop");
    shop.load();
    add_variable<float>(shop, "price factor");
    // A long name puts pressure on the narrow row, where it could run into the neighbouring text.
    add_variable<int>(shop, "upgrade_count_of_the_shop");
    add_variable<bool>(shop, "open");
    add_variable<glm::vec3>(shop, "counter position");
    ImVec2 corner;
    std::vector<DrawnGlyph> glyphs;
    frame(
        [&]
        {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(435.0f, 720.0f));
            ImGui::Begin("inspector", nullptr, ImGuiWindowFlags_NoSavedSettings);
            // The id depends on the current window, so the state has to be set between Begin and
            // End.
            ImGui::GetStateStorage()->SetInt(ImGui::GetID("upgrade shop"), 1); // header open
            corner = ImGui::GetCursorScreenPos();
            shop.show_in_object_inspector();
            glyphs = drawn_glyphs(*ImGui::GetWindowDrawList());
            ImGui::End();
        });
    // The header's row (below the window's title) holds the name and nothing else.
    std::size_t name_glyphs = 0;
    // Counts the whole glyphs whose top lies within 40 pixels below the content's start.
    for (const DrawnGlyph& glyph : glyphs)
        if (glyph.m_min.y >= corner.y && glyph.m_min.y < corner.y + 40.0f && glyph.m_whole)
            ++name_glyphs;
    // The blank in "upgrade shop" draws no glyph, so 11 are expected for its 12 characters.
    EXPECT_EQ(name_glyphs, std::string("upgradeshop").size());
    // Type keys and names of four rows at least.
    EXPECT_GT(glyphs.size(), name_glyphs + 4 * 8);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        // Starting at i + 1 compares each pair once and no glyph with itself.
        for (std::size_t j = i + 1; j < glyphs.size(); ++j)
        {
            const DrawnGlyph& a = glyphs[i];
            const DrawnGlyph& b = glyphs[j];
            // Positive only for a real overlap. Spans of 10 to 18 and 18 to 25 give 18 - 18 = 0,
            // so glyphs that merely touch pass.
            const float width = std::min(a.m_max.x, b.m_max.x) - std::max(a.m_min.x, b.m_min.x);
            // Uses the text line's height instead of the glyph's own box, so a small glyph still
            // claims its full line.
            const float height =
                std::min(a.m_line_bottom, b.m_line_bottom) - std::max(a.m_line_top, b.m_line_top);
            EXPECT_FALSE(width > 0.0f && height > 0.0f)
                << "glyphs at (" << a.m_min.x << ", " << a.m_min.y << ") and (" << b.m_min.x << ", "
                << b.m_min.y << ") overlap";
        }
    }
}

TEST_F(BlueprintInspectorTest, TheWrenchButtonOpensAndClosesTheTreeEditor)
{
    // Makes sure the directory exists before the editor writes its files there.
    m_resources.m_tree.write("resources/blueprints/editor/.keep");
    m_resources.add_tree("guard", Json::Value(Json::objectValue));
    Blueprint guard("guard");
    guard.load();
    // Points the shared editor at the test's own directory while this test runs.
    blueprint_editor().m_settings_path =
        m_resources.m_tree.path("resources/blueprints/editor/EditorSettings.stt");
    blueprint_editor().m_settings_read = true; // no settings file yet: the defaults are written
    ImVec2 corner;
    const auto draw = [&]
    {
        corner = ImGui::GetCursorScreenPos();
        guard.show_in_object_inspector();
    };
    frame(draw);
    // The offsets add up to 347 pixels right and 20 down from the entry's corner. They follow the
    // header's layout and must change with it.
    const ImVec2 wrench(corner.x + 290.0f + 35.0f + 5.0f + 17.0f, corner.y + 20.0f);
    click(wrench, draw);
    EXPECT_TRUE(blueprint_editor().m_open);
    EXPECT_EQ(blueprint_editor().m_blueprint, &guard);
    EXPECT_TRUE(editor().has_flags(editor_blueprint_open));

    click(wrench, draw);
    EXPECT_FALSE(blueprint_editor().m_open);
    // guard is a local, so the shared editor must not keep its address after closing.
    EXPECT_EQ(blueprint_editor().m_blueprint, nullptr);
    EXPECT_FALSE(editor().has_flags(editor_blueprint_open));
    Json::Value layout;
    // By now the tree's layout and the settings must both exist as readable JSON.
    EXPECT_TRUE(
        read_json_file(m_resources.m_tree.path("resources/blueprints/editor/guard.editor_tree"), layout));
    EXPECT_TRUE(read_json_file(blueprint_editor().m_settings_path, layout));
    // Puts the shared editor's layout and path back for the tests that follow.
    blueprint_editor().m_layout.clear();
    blueprint_editor().m_settings_path = blueprint_editor_settings_file;
    EXPECT_TRUE(m_reports.texts().empty());
}
} // namespace
