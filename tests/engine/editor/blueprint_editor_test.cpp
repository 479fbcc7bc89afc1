/*
 * Runs the blueprint editor on a small behaviour tree and checks that its own model keeps step
 * with the tree. Opening a tree gives each node an editor node with an id, either read from a
 * layout file or built depth first, and dropping, attaching, detaching and deleting must change
 * both sides together. Closing or saving writes the tree and its layout, and some tests read those
 * files back. The drawing tests run ImGui frames with a simulated mouse. The editor state is
 * shared between tests, so the fixture empties it before and after each one.
 */
#include "engine/editor/blueprint_editor.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/editor/editor.h"
#include "engine/editor/widgets.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/nodes/variable_nodes.h"
#include "engine/serialization/pointer_document.h"
#include "engine/utils/json_io.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "support/imgui_fixture.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

using BlueprintEditor::EditorNode;
using BlueprintEditor::NodeID;

namespace
{
// The walker tree Sequence(Wait, Inverter(CheckBool)) with one free tree (a Selector), its ".tree"
// file in a resources tree, and an editor model emptied before and after.
class BlueprintEditorTest : public ImGuiFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the editor is prepared and
        // emptied while the base is still up.
        ImGuiFixture::SetUp();
        m_resources.m_tree.write("resources/blueprints/editor/.keep");
        // The file starts as an empty object, because the tree itself is built in memory below;
        // saving the walker later writes its nodes there.
        m_resources.add_tree("walker", Json::Value(Json::objectValue));
        m_walker = std::make_unique<Blueprint>("walker");
        // The lists of children own their nodes, so each bare new is handed straight to one.
        auto* sequence = new SequenceNode;
        sequence->m_children.emplace_back(new WaitNode);
        auto* inverter = new InverterNode;
        inverter->m_children.emplace_back(new CheckBoolNode);
        sequence->m_children.emplace_back(inverter);
        m_walker->m_children.emplace_back(sequence);
        m_walker->m_free_trees.emplace_back(new SelectorNode);
        m_walker->m_blueprint = m_walker.get();
        // The nodes were put into the lists directly, so the head tree is tied to its blueprint by
        // hand.
        m_walker->m_children[0]->attach_to_blueprint(m_walker.get(), m_walker.get());
        reset();
        // Closing the editor writes its settings, so the path is moved into the test's own
        // resources; otherwise a test would write to the program's settings file.
        blueprint_editor().m_settings_path =
            m_resources.m_tree.path("resources/blueprints/editor/EditorSettings.stt");
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the editor lets go of the walker
        // while it still exists. The settings path is put back because the state outlives the
        // test.
        reset();
        drop_dragged_node();
        blueprint_editor().m_settings_path = blueprint_editor_settings_file;
        ImGuiFixture::TearDown();
    }
    // Puts back by hand what a test may have changed in the shared state, beyond what
    // reset_blueprint_editor empties. That call keeps the layout handle, for one, through which a
    // test below still unloads the file.
    static void reset()
    {
        reset_blueprint_editor();
        BlueprintEditorState& state = blueprint_editor();
        state.m_open = false;
        state.m_layout.clear();
        state.m_cam_offset = glm::vec2(0.0f);
        state.m_cam_zoom = 1.0f;
        state.m_drop_enabled = false;
        state.m_settings = BlueprintEditor::Settings();
        state.m_settings_read = true; // the tests' editor keeps its defaults; the file test reads
        editor().clear_flags_silently(editor_blueprint_open);
    }
    // Writes the walker's layout file and scans it in.
    void write_layout(const Json::Value& document)
    {
        // The file carries the blueprint's name, which ties the layout to its tree. The scan
        // afterwards lets the resource manager find a file written after the set-up.
        m_resources.m_tree.write("resources/blueprints/editor/walker.editor_tree", json_to_string(document));
        m_resources.m_manager.scan_resources();
    }
    // Builds one node entry as the layout file holds it: the id as key, then the node with its
    // position and links. A parent of 0 means none, and y is 0, so x alone tells the nodes apart.
    static Json::Value entry(std::uint64_t id, std::uint64_t parent, std::vector<std::uint64_t> children,
                             float x)
    {
        Json::Value node;
        node["Position"].append(x);
        node["Position"].append(0.0);
        node["ID"]["Value"]["val"] = Json::UInt64(id);
        node["ParentNode"]["Value"]["val"] = Json::UInt64(parent);
        // Made an array explicitly, so that a leaf is written with an empty list and not with
        // null.
        node["ChildNodes"] = Json::Value(Json::arrayValue);
        for (std::uint64_t child : children)
            node["ChildNodes"].append(Json::Value())["Value"]["val"] = Json::UInt64(child);
        Json::Value result;
        result["Key"]["Value"]["val"] = Json::UInt64(id);
        result["Value"]["Value"] = node;
        return result;
    }

    // Members are destroyed from the last to the first, so the walker goes while the report
    // capture and the resources still exist.
    TreeResources m_resources;
    ReportCapture m_reports;
    std::unique_ptr<Blueprint> m_walker;
};

TEST_F(BlueprintEditorTest, OpeningWithoutALayoutBuildsIdsDepthFirstAndClosingWritesTheLayout)
{
    open_blueprint_editor(m_walker.get());
    BlueprintEditorState& state = blueprint_editor();
    EXPECT_TRUE(state.m_open);
    EXPECT_TRUE(editor().has_flags(editor_blueprint_open));
    // The five head nodes take ids 1 to 5 and the free Selector takes 6, which leaves 7 as the
    // next.
    EXPECT_EQ(state.m_next_id.m_value, 7u);
    ASSERT_EQ(state.m_head_tree.size(), 5u);
    // Depth first: the walker, its Sequence, the Wait, the Inverter, then the CheckBool under the
    // Inverter. The position in this array is the id less one.
    const Node* expected[] = {m_walker.get(), m_walker->m_children[0].get(),
                              m_walker->m_children[0]->m_children[0].get(),
                              m_walker->m_children[0]->m_children[1].get(),
                              m_walker->m_children[0]->m_children[1]->m_children[0].get()};
    for (std::uint64_t id = 1; id <= 5; ++id)
        EXPECT_EQ(find_editor_node(NodeID(id))->m_node, expected[id - 1]) << id;
    const EditorNode& root = *find_editor_node(NodeID(1));
    EXPECT_FALSE(root.m_is_inner);
    EXPECT_TRUE(root.m_can_have_children);
    EXPECT_FALSE(find_editor_node(NodeID(5))->m_can_have_children); // the CheckBool leaf
    EXPECT_EQ(find_editor_node(NodeID(4))->m_parent_id, NodeID(2));
    // The free tree gets its editor node after the head tree's.
    ASSERT_EQ(state.m_free_trees.size(), 1u);
    EXPECT_EQ(find_editor_node(NodeID(6))->m_node, m_walker->m_free_trees[0].get());
    EXPECT_EQ(state.m_free_trees[0].count(NodeID(6)), 1u);

    // Copied now, because closing empties the model, and the value is needed to check the file.
    const float zoom = state.m_cam_zoom; // fitted to the laid-out trees
    close_blueprint_editor();
    EXPECT_FALSE(state.m_open);
    EXPECT_FALSE(editor().has_flags(editor_blueprint_open));
    EXPECT_EQ(state.m_blueprint, nullptr);
    Json::Value layout;
    ASSERT_TRUE(
        read_json_file(m_resources.m_tree.path("resources/blueprints/editor/walker.editor_tree"), layout));
    ASSERT_EQ(layout["HeadTree"][0].size(), 5u);
    // Entries are written in order of id, so index 3 holds node 4, and index 1 below holds the
    // Sequence with its two children.
    EXPECT_EQ(layout["HeadTree"][0][3]["Key"]["Value"]["val"].asUInt64(), 4u);
    EXPECT_EQ(layout["HeadTree"][0][3]["Value"]["ID"].asString(), "BlueprintEditor::EditorNode");
    EXPECT_EQ(layout["HeadTree"][0][1]["Value"]["Value"]["ChildNodes"].size(), 2u);
    EXPECT_EQ(layout["FreeTrees"][0].size(), 1u);
    EXPECT_EQ(layout["CamZoom"][0].asFloat(), zoom);
    EXPECT_TRUE(m_resources.file_document("walker").isMember("Tree")); // the ".tree" is saved too
    EXPECT_TRUE(m_reports.texts().empty());
}

// A tree without places (no layout file, or a layout whose nodes sit on one spot) is laid out: one
// row per depth, parents above their children, no two boxes overlapping; the camera then shows it
// whole on a small canvas. A layout whose nodes have their own places keeps them (above).
TEST_F(BlueprintEditorTest, ATreeWithoutPlacesIsLaidOutAndShownWhole)
{
    Json::Value stacked;
    for (std::uint64_t id = 1; id <= 5; ++id)
    {
        // Both tables are indexed by id less one and repeat the walker's shape. All positions are
        // (0, 0), so the layout gives the nodes no places of their own.
        const std::vector<std::vector<std::uint64_t>> children{{2}, {3, 4}, {}, {5}, {}};
        const std::uint64_t parents[] = {0, 1, 2, 2, 4};
        stacked["HeadTree"][0].append(entry(id, parents[id - 1], children[id - 1], 0.0f));
    }
    stacked["HeadTree"][1] = Json::Value();
    // The canvas runs from x 304 to 880 and from y 24 to 720, hence its size, and its centre (592,
    // 372), which is used below.
    ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 720.0f); // a canvas of 576 x 696
    for (const bool with_layout : {false, true})
    {
        SCOPED_TRACE(with_layout ? "stacked layout" : "no layout");
        // Each pass starts from an empty model, so the second cannot inherit places from the
        // first. The layout file must be written before set_edited_blueprint reads it.
        reset();
        if (with_layout)
            write_layout(stacked);
        set_edited_blueprint(m_walker.get());
        BlueprintEditorState& state = blueprint_editor();
        std::vector<const EditorNode*> nodes;
        for (const auto& [id, node] : state.m_head_tree)
            nodes.push_back(&node);
        for (const auto& [id, node] : state.m_free_trees.at(0))
            nodes.push_back(&node);
        ASSERT_EQ(nodes.size(), 6u);
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            for (std::size_t j = i + 1; j < nodes.size(); ++j)
            {
                // Positions are box centres, so two boxes are clear of each other when the centres
                // are a full width apart in x or a full height apart in y; one of the two is
                // enough.
                const glm::vec2 apart = glm::abs(nodes[i]->m_position - nodes[j]->m_position);
                EXPECT_TRUE(apart.x >= BlueprintEditor::node_width || apart.y >= BlueprintEditor::node_height)
                    << nodes[i]->m_id.m_value << " and " << nodes[j]->m_id.m_value;
            }
            // The walker and the free Selector have no parent, so the lookup gives null and the
            // check is skipped for them. Screen y grows downwards, so a child below its parent has
            // the larger y.
            if (const EditorNode* parent = find_editor_node(nodes[i]->m_parent_id))
            {
                EXPECT_GT(nodes[i]->m_position.y, parent->m_position.y) << nodes[i]->m_id.m_value;
            }
            // Inside the canvas, as the camera shows it.
            const glm::vec2 screen =
                glm::vec2(592.0f, 372.0f) + (nodes[i]->m_position + state.m_cam_offset) * state.m_cam_zoom;
            // A node box is 160 x 40 units, so half of it, 80 or 20 scaled by the zoom, reaches
            // from the centre to an edge, and each edge must stay within the canvas.
            EXPECT_GE(screen.x - 80.0f * state.m_cam_zoom, 304.0f) << nodes[i]->m_id.m_value;
            EXPECT_LE(screen.x + 80.0f * state.m_cam_zoom, 880.0f) << nodes[i]->m_id.m_value;
            EXPECT_GE(screen.y - 20.0f * state.m_cam_zoom, 24.0f) << nodes[i]->m_id.m_value;
            EXPECT_LE(screen.y + 20.0f * state.m_cam_zoom, 720.0f) << nodes[i]->m_id.m_value;
        }
        EXPECT_TRUE(m_reports.texts().empty());
    }
}

TEST_F(BlueprintEditorTest, LayoutReadingKeepsFirstEntriesSkipsMissingChildrenAndBindsFreeTrees)
{
    Json::Value document;
    Json::Value& head = document["HeadTree"][0];
    head.append(entry(1, 0, {2}, 0.0f));
    head.append(entry(2, 1, {3, 9, 4}, 10.0f)); // 9 is nowhere: 4 binds to the second child
    head.append(entry(2, 1, {}, 99.0f));        // a second 2: ignored
    head.append(entry(3, 2, {}, 15.0f));
    head.append(entry(4, 2, {}, 20.0f));
    document["HeadTree"][1] = Json::Value();
    document["FreeTrees"][0][0].append(entry(40, 0, {}, 5.0f));
    // Node 41 matches nothing in the walker, whose free tree is a single Selector, but as the
    // highest id in the file it pushes the next free id to 42.
    document["FreeTrees"][0][0].append(entry(41, 40, {}, 6.0f));
    document["FreeTrees"][1] = Json::Value();
    document["CamOffset"][0].append(3.0);
    document["CamOffset"][0].append(4.0);
    document["CamZoom"][0] = 2.0;
    write_layout(document);

    set_edited_blueprint(m_walker.get());
    BlueprintEditorState& state = blueprint_editor();
    // Two entries carry id 2, at x 10 and at x 99, and the first one wins.
    EXPECT_EQ(find_editor_node(NodeID(2))->m_position.x, 10.0f);
    EXPECT_EQ(find_editor_node(NodeID(3))->m_node, m_walker->m_children[0]->m_children[0].get());
    EXPECT_EQ(find_editor_node(NodeID(4))->m_node, m_walker->m_children[0]->m_children[1].get());
    ASSERT_EQ(state.m_free_trees.size(), 1u);
    EXPECT_EQ(find_editor_node(NodeID(40))->m_node, m_walker->m_free_trees[0].get());
    EXPECT_EQ(state.m_next_id.m_value, 42u);
    // Returns the stored number itself, not the one after it.
    EXPECT_EQ(next_node_id().m_value, 42u);
    // The nodes have places of their own, so the camera is taken from the file and not fitted to
    // the tree.
    EXPECT_EQ(state.m_cam_offset, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(state.m_cam_zoom, 2.0f);

    // A layout without node 1 is rebuilt from the tree, and its free-tree nodes are dropped.
    document["HeadTree"][0].removeIndex(0, nullptr);
    document["FreeTrees"] = Json::Value(); // missing: the model keeps what it has (none after the reset)
    reset_blueprint_editor();              // else opening saves the model's layout over the file first
    write_layout(document);
    // The layout has already been read once, so it is unloaded and loaded again to pick up the
    // rewritten file.
    state.m_layout->unload();
    state.m_layout->load();
    set_edited_blueprint(m_walker.get());
    EXPECT_EQ(state.m_head_tree.size(), 5u);
    EXPECT_EQ(find_editor_node(NodeID(1))->m_node, m_walker.get());
    ASSERT_EQ(state.m_free_trees.size(), 1u); // rebuilt after the head tree
    // The free tree's id is now 6, counted on from the rebuilt head tree, and no longer the 40 it
    // had in the first file.
    EXPECT_EQ(find_editor_node(NodeID(6))->m_node, m_walker->m_free_trees[0].get());
    EXPECT_TRUE(m_reports.texts().empty());
}

// A state made from a settings path and read.
BlueprintEditorState read_state(const std::string& path)
{
    // A state of its own, apart from the shared one, so a settings file can be read without
    // disturbing the editor under test.
    BlueprintEditorState state(path);
    state.read_settings();
    return state;
}

TEST_F(BlueprintEditorTest, SettingsReadColoursWholeAndSaveNoXDistance)
{
    const std::string path = m_resources.m_tree.path("EditorSettings.stt");
    {
        BlueprintEditorState missing(path);
        EXPECT_TRUE(m_reports.texts().empty()); // nothing is read before the editor asks
        missing.read_settings();
        missing.read_settings(); // once only
        EXPECT_EQ(m_reports.texts(),
                  std::vector<std::string>{"warning: Could not open settings file on the editor"});
        EXPECT_EQ(missing.m_settings.m_colors, BlueprintEditor::Settings::default_colors());
    }
    // Cut off in the middle of the word true, so the parser fails and the defaults must stand,
    // with no value taken from the part that was readable.
    m_resources.m_tree.write("EditorSettings.stt", R"({"Settings": [{"Value": {"TreeMove": tr)");
    {
        const BlueprintEditorState unreadable = read_state(path);
        EXPECT_EQ(unreadable.m_settings.m_colors, BlueprintEditor::Settings::default_colors());
        EXPECT_FALSE(unreadable.m_settings.m_tree_move);
        // The capture has not been cleared, so this counts the earlier warning about the missing
        // file as well.
        EXPECT_EQ(m_reports.texts().size(), 2u); // the parser's warning
    }
    m_resources.m_tree.write("EditorSettings.stt",
                             R"({"Settings": [{"Value": {"TreeMove": true, "Y_Dist": 120.5,
                                 "Colors": [[1, 0.5, 0.25, 1], [1]]}, "ID": "x"}, null]})");
    BlueprintEditorState& state = blueprint_editor();
    state.m_settings_path = path;
    // Only the settings are copied into the shared state, whose path was set just above, so that
    // the save below writes these values to this file.
    state.m_settings = read_state(path).m_settings;
    // The values are read although the file gives "x" as the ID, so reading does not depend on
    // that field.
    EXPECT_TRUE(state.m_settings.m_tree_move);
    EXPECT_EQ(state.m_settings.m_y_dist, 120.5f);
    EXPECT_EQ(state.m_settings.m_colors[0], (Color{1.0f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(state.m_settings.m_colors[1], (Color{1.0f, 0.0f, 0.0f, 0.0f})); // missing components are 0
    EXPECT_EQ(state.m_settings.m_colors[5], Color{});                         // missing colours too

    state.m_settings.m_x_dist = 10.0f;
    save_blueprint_editor_settings();
    Json::Value written;
    ASSERT_TRUE(read_json_file(path, written));
    EXPECT_EQ(written["Settings"][0]["ID"].asString(), "struct BlueprintEditor::Settings");
    EXPECT_FALSE(written["Settings"][0]["Value"].isMember("X_Dist"));
    const BlueprintEditorState again = read_state(path);
    // The 10 set before saving was not written, so a fresh state shows the default of 300, while
    // the other distance survives the round trip.
    EXPECT_EQ(again.m_settings.m_x_dist, 300.0f);
    EXPECT_EQ(again.m_settings.m_y_dist, 120.5f);
}

TEST_F(BlueprintEditorTest, TheSettingsFileIsReadWhenTheEditorFirstOpensAndWrittenWhenItCloses)
{
    BlueprintEditorState& state = blueprint_editor();
    state.m_settings_read = false; // as the program starts: nothing read yet
    open_blueprint_editor(m_walker.get());
    // No settings file exists yet in the test's folder, so the first opening warns and goes on
    // with the defaults.
    EXPECT_EQ(m_reports.texts(),
              std::vector<std::string>{"warning: Could not open settings file on the editor"});
    state.m_settings.m_y_dist = 150.0f;
    close_blueprint_editor();
    open_blueprint_editor(m_walker.get()); // read once: no second warning
    close_blueprint_editor();
    EXPECT_EQ(m_reports.count(), 1u);

    // The defaults are put back and the flag is cleared, so the 150 found below can have come only
    // from the file that closing wrote.
    state.m_settings = BlueprintEditor::Settings();
    state.m_settings_read = false;
    open_blueprint_editor(m_walker.get());
    EXPECT_EQ(state.m_settings.m_y_dist, 150.0f);
    EXPECT_EQ(m_reports.count(), 1u);
}

TEST_F(BlueprintEditorTest, DroppedNodesBecomeFreeTreesAtTheCanvasPoint)
{
    // On a display 1000 wide and 600 high the canvas is 296 x 576, and the point given is its
    // centre. There the zoom drops out and what remains is the camera offset negated: (-10, -5).
    EXPECT_EQ(canvas_point(glm::vec2(304.0f + 296.0f / 2.0f, 24.0f + 576.0f / 2.0f),
                           glm::vec2(1000.0f, 600.0f), 2.0f, glm::vec2(10.0f, 5.0f)),
              glm::vec2(-10.0f, -5.0f));

    set_edited_blueprint(m_walker.get());
    // The new node joins the walker's free trees, which then own it, and gets an editor node with
    // the next id, 7.
    EditorNode* made = add_free_node(new WaitNode);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_id.m_value, 7u);
    ASSERT_EQ(m_walker->m_free_trees.size(), 2u);
    EXPECT_EQ(made->m_node, m_walker->m_free_trees[1].get());
    EXPECT_EQ(made->m_node->m_blueprint, m_walker.get());
    EXPECT_EQ(find_editor_node(NodeID(7)), made);

    select_editor_node(find_editor_node(NodeID(2)));
    select_editor_node(made);
    // One node is highlighted at a time, so selecting the second takes the highlight from the
    // first.
    EXPECT_EQ(find_editor_node(NodeID(2))->m_highlight, 0.0f);
    EXPECT_EQ(made->m_highlight, 1.0f);
    EXPECT_EQ(blueprint_editor().m_selected_node, NodeID(7));

    // Null is refused with a warning, and the tree being edited stays in place.
    set_edited_blueprint(nullptr);
    EXPECT_EQ(m_reports.texts(),
              std::vector<std::string>{"warning: Tried to set a null blueprint on the editor"});
    EXPECT_EQ(blueprint_editor().m_blueprint, m_walker.get());
}

TEST_F(BlueprintEditorTest, PaletteDragsTheEntryUnderThePressAndDropsItOnlyWhereEnabled)
{
    // A label is the type name without its ending "Node", split before capitals and indented by
    // four spaces. A name without that ending, such as RandomizeDir, is only split and indented.
    EXPECT_EQ(node_palette_label("SequenceNode"), "    Sequence");
    EXPECT_EQ(node_palette_label("GreaterThanIntNode"), "    Greater Than Int");
    EXPECT_EQ(node_palette_label("RandomizeDir"), "    Randomize Dir");

    set_edited_blueprint(m_walker.get());
    // A search lists the matching types of closed categories too: only Wait matches "wait".
    ImGuiTextFilter& filter = node_palette_filter();
    // The text is written straight into the filter's buffer, so Build must follow before the
    // filter matches by it.
    std::snprintf(filter.InputBuf, sizeof(filter.InputBuf), "%s", "wait");
    filter.Build();
    const auto draw = [] { show_node_palette(); };
    // The sweep starts below the filter field, which a press would make the active item.
    float found = -1.0f;
    // The height of the row depends on the font and on what is listed above it, so it is searched
    // for in steps of 4 pixels instead of being fixed.
    for (float y = 60.0f; y < 600.0f && found < 0.0f; y += 4.0f)
    {
        // A frame is drawn with the pointer in place before the button goes down, so that ImGui
        // sees the hover first and the press in a later frame.
        move_mouse(ImVec2(60.0f, y));
        frame(draw);
        mouse_down(true);
        frame(draw);
        if (Node* dragged = editor().m_pending_node)
        {
            EXPECT_EQ(dragged->type_name(), "WaitNode");
            found = y;
        }
        mouse_down(false);
        frame(draw); // released with dropping disabled: deleted
        EXPECT_EQ(editor().m_pending_node, nullptr);
    }
    ASSERT_GE(found, 0.0f);
    // The refused drops of the sweep left nothing behind: the fixture's Selector is still the one
    // free tree.
    EXPECT_EQ(m_walker->m_free_trees.size(), 1u);

    // Over the canvas the drop is enabled: the node becomes a new free tree.
    blueprint_editor().m_drop_enabled = true;
    // The sweep ended without moving the pointer again, so this press lands on the same Wait row.
    mouse_down(true);
    frame(draw);
    mouse_down(false);
    frame(draw);
    ASSERT_EQ(m_walker->m_free_trees.size(), 2u);
    EXPECT_EQ(m_walker->m_free_trees[1]->type_name(), "WaitNode");
    EXPECT_EQ(blueprint_editor().m_free_trees.size(), 2u);
    // The filter belongs to the shared palette, and a leftover text would hide entries from
    // whatever draws it next.
    filter.Clear();
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(BlueprintEditorTest, InspectorTabFallsBackToTheBlueprintAndRestoresTheLabels)
{
    set_edited_blueprint(m_walker.get());
    blueprint_editor().m_selected_node = NodeID(77); // gone
    // The tab changes this shared width while it draws, so it must put it back, or later windows
    // would lay out their labels with the wrong one.
    const float width = label_width;
    frame([] { show_node_inspector_tab(); });
    // Id 77 belongs to no node, so the selection falls back to the blueprint's own node, 1, and
    // highlights it.
    EXPECT_EQ(blueprint_editor().m_selected_node, NodeID(1));
    EXPECT_EQ(find_editor_node(NodeID(1))->m_highlight, 1.0f);
    EXPECT_EQ(label_width, width);
    frame([] { show_editor_settings(); });
    EXPECT_TRUE(m_reports.texts().empty());
}
TEST_F(BlueprintEditorTest, ATreeThatGoesClosesItsEditor)
{
    open_blueprint_editor(m_walker.get());
    ASSERT_TRUE(blueprint_editor().m_open);
    // Destroys the tree while the editor shows it. The editor must drop its model along with it,
    // or its editor nodes would point at freed nodes.
    m_walker.reset();
    EXPECT_FALSE(blueprint_editor().m_open);
    EXPECT_EQ(blueprint_editor().m_blueprint, nullptr);
    EXPECT_TRUE(blueprint_editor().m_head_tree.empty());
    EXPECT_FALSE(editor().has_flags(editor_blueprint_open));
    frame([] { show_node_inspector_tab(); }); // nothing edited: nothing drawn, nothing reached
}
TEST_F(BlueprintEditorTest, FreeTreesAttachDetachAndDeleteWithTheirEditorNodes)
{
    set_edited_blueprint(m_walker.get());
    Node* sequence = m_walker->m_children[0].get();
    EditorNode* waiting = add_free_node(new WaitNode);      // id 7, after the file's Selector (6)
    EditorNode* selector = add_free_node(new SelectorNode); // id 8, a composite
    ASSERT_NE(selector, nullptr);

    // Refused, each with its reason: a leaf parent, the Blueprint that has its root, a node that
    // is no free root, a parent inside the tree attached, no parent chosen.
    const std::string wait = "Cannot attach " + waiting->m_display_name;
    const std::string into = " to " + find_editor_node(NodeID(8))->m_display_name + ": ";
    // Each row gives the parent's id, the id of the tree to attach and the reason expected. Id 0
    // finds no editor node, so that row passes a null parent.
    const struct
    {
        std::uint64_t parent;
        std::uint64_t root;
        std::string reason;
    } refusals[] = {
        {5, 7, wait + " to " + find_editor_node(NodeID(5))->m_display_name + ": a leaf takes no children"},
        {1, 7,
         wait + " to " + find_editor_node(NodeID(1))->m_display_name +
             ": the tree's root takes one node and holds one already (detach it first)"},
        {8, 3,
         "Cannot attach " + find_editor_node(NodeID(3))->m_display_name + into +
             "only the root of a free tree is attached (detach it from its parent first)"},
        {8, 8, "Cannot attach " + selector->m_display_name + into + "it lies inside the tree being attached"},
        {0, 7, wait + ": select the node to attach it to first"},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.reason);
        // Cleared for each row, so that the comparison sees the one warning of this attempt.
        m_reports.clear();
        EXPECT_FALSE(attach_free_tree(find_editor_node(NodeID(refusal.parent)),
                                      find_editor_node(NodeID(refusal.root))));
        EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"warning: " + refusal.reason});
    }
    m_reports.clear();
    // Still three: the file's Selector and the two nodes dropped above.
    EXPECT_EQ(m_walker->m_free_trees.size(), 3u); // nothing moved

    ASSERT_TRUE(attach_free_tree(find_editor_node(NodeID(2)), find_editor_node(NodeID(7))));
    ASSERT_EQ(sequence->m_children.size(), 3u);
    EXPECT_EQ(sequence->m_children[2]->type_name(), "WaitNode");
    EXPECT_EQ(sequence->m_children[2]->m_parent, sequence);
    EXPECT_EQ(m_walker->m_free_trees.size(), 2u); // the Selector of the file and the new one
    // The attached tree keeps its id. Its editor node moves from the free trees into the head
    // tree, and the new link is recorded on both the parent's and the child's side.
    EXPECT_EQ(find_editor_node(NodeID(7))->m_parent_id, NodeID(2));
    EXPECT_EQ(find_editor_node(NodeID(2))->m_child_ids.back(), NodeID(7));
    EXPECT_EQ(blueprint_editor().m_head_tree.count(NodeID(7)), 1u);
    EXPECT_EQ(blueprint_editor().m_free_trees.size(), 2u);

    // The Inverter (4) and its CheckBool (5) become a free tree, then go.
    ASSERT_TRUE(detach_subtree(find_editor_node(NodeID(4))));
    EXPECT_EQ(sequence->m_children.size(), 2u);
    ASSERT_EQ(m_walker->m_free_trees.size(), 3u);
    EXPECT_EQ(m_walker->m_free_trees[2]->type_name(), "InverterNode");
    EXPECT_EQ(m_walker->m_free_trees[2]->m_parent, nullptr);
    ASSERT_EQ(blueprint_editor().m_free_trees.size(), 3u);
    // The subtree moves as a whole, so nodes 4 and 5 are now together in one free tree and gone
    // from the head tree.
    EXPECT_EQ(blueprint_editor().m_free_trees[2].size(), 2u);
    EXPECT_EQ(blueprint_editor().m_head_tree.count(NodeID(5)), 0u);
    EXPECT_EQ(find_editor_node(NodeID(2))->m_child_ids, (std::vector<NodeID>{NodeID(3), NodeID(7)}));
    // The blueprint's own node has no parent, so there is nothing to detach it from.
    EXPECT_FALSE(detach_subtree(find_editor_node(NodeID(1))));

    // Node 5 lies inside a free tree without being its root, so it cannot be deleted alone.
    // Deleting the root, 4, takes it along.
    EXPECT_FALSE(delete_free_tree(find_editor_node(NodeID(5))));
    ASSERT_TRUE(delete_free_tree(find_editor_node(NodeID(4))));
    EXPECT_EQ(m_walker->m_free_trees.size(), 2u);
    EXPECT_EQ(find_editor_node(NodeID(5)), nullptr);

    // The layout saved now reads back into the same model.
    save_edited_blueprint();
    reset_blueprint_editor();
    // The flag is cleared so that load() reads the saved file as if for the first time, without a
    // warning about loading again.
    m_walker->m_loaded = false;
    m_walker->load();
    set_edited_blueprint(m_walker.get());
    // The tree has been read afresh, so its nodes are reached from m_walker and not through the
    // earlier sequence pointer. With the Inverter gone, node 7 is the Sequence's second child, and
    // the ids keep their gaps.
    EXPECT_EQ(find_editor_node(NodeID(7))->m_node, m_walker->m_children[0]->m_children[1].get());
    EXPECT_EQ(find_editor_node(NodeID(8))->m_node, m_walker->m_free_trees[1].get());
    EXPECT_EQ(find_editor_node(NodeID(6))->m_node, m_walker->m_free_trees[0].get());
    EXPECT_TRUE(m_reports.texts().empty());
}
TEST_F(BlueprintEditorTest, MovingANestedTreeKeepsItLoadedAndBound)
{
    Json::Value inner_tree;
    inner_tree["Variables"]["count"] = "int";
    m_resources.add_tree("inner", inner_tree);
    set_edited_blueprint(m_walker.get());
    Node* sequence = m_walker->m_children[0].get();
    auto* inner = new Blueprint("inner");
    EditorNode* dropped = add_free_node(inner); // id 7: attached, so its tree is read once
    ASSERT_NE(dropped, nullptr);
    ASSERT_TRUE(inner->m_loaded);
    // Whatever the drop reported is set aside, so the last check covers the two moves alone.
    m_reports.clear();

    ASSERT_TRUE(attach_free_tree(find_editor_node(NodeID(2)), find_editor_node(NodeID(7))));
    EXPECT_EQ(inner->m_parent, sequence);
    ASSERT_TRUE(detach_subtree(find_editor_node(NodeID(7))));
    EXPECT_EQ(inner->m_parent, nullptr);
    // Detaching clears the parent, but the nested tree still belongs to the walker, as one of its
    // free trees.
    EXPECT_EQ(inner->m_blueprint, m_walker.get());
    EXPECT_TRUE(m_reports.texts().empty()); // no "Loading the blueprint again"
}

TEST_F(BlueprintEditorTest, CanvasSelectsMovesAndDetachesNodes)
{
    set_edited_blueprint(m_walker.get());
    BlueprintEditorState& state = blueprint_editor();
    // The Inverter, apart and below the fixture's own window, which lies over the canvas.
    find_editor_node(NodeID(4))->m_position = glm::vec2(0.0f, 750.0f);
    const auto draw = [] { show_blueprint_canvas(); };
    // The canvas spans x 304 .. 880 and y 24 .. 1800 of the 1280 x 1800 display, centred on
    // (592, 912); the tree was fitted into it.
    const float zoom = state.m_cam_zoom;
    // From canvas units to pixels: the camera offset is added first, then the sum is scaled by the
    // zoom and measured from the canvas centre.
    const ImVec2 inverter(592.0f + state.m_cam_offset.x * zoom,
                          912.0f + (750.0f + state.m_cam_offset.y) * zoom);
    click(inverter, draw);
    EXPECT_TRUE(state.m_drop_enabled);
    EXPECT_EQ(state.m_selected_node, NodeID(4));
    EXPECT_EQ(find_editor_node(NodeID(4))->m_highlight, 1.0f);

    // Dragging moves it, and with "Move as a tree" its CheckBool too.
    state.m_settings.m_tree_move = true;
    // Kept from before the drag, because the leaf's place comes from the automatic layout and has
    // no fixed number to compare with.
    const glm::vec2 leaf = find_editor_node(NodeID(5))->m_position;
    move_mouse(inverter);
    frame(draw);
    mouse_down(true);
    frame(draw);
    // The pointer moves while the button is held, in a frame of its own, so ImGui sees 30 pixels
    // of dragging between the press and the release.
    move_mouse(ImVec2(inverter.x + 30.0f, inverter.y));
    frame(draw);
    mouse_down(false);
    frame(draw);
    // The mouse moves in pixels and the node in canvas units, so the 30 pixels are divided by the
    // zoom. The Inverter started at x = 0, and its leaf moves by the same amount.
    EXPECT_FLOAT_EQ(find_editor_node(NodeID(4))->m_position.x, 30.0f / zoom);
    EXPECT_FLOAT_EQ(find_editor_node(NodeID(5))->m_position.x, leaf.x + 30.0f / zoom);
    EXPECT_TRUE(m_reports.texts().empty());
}

// Every glyph of the canvas lies in a node box, whatever the title's length and the zoom.
TEST_F(BlueprintEditorTest, NodeTitlesStayInsideTheirBoxes)
{
    set_edited_blueprint(m_walker.get());
    BlueprintEditorState& state = blueprint_editor();
    find_editor_node(NodeID(4))->m_position = glm::vec2(0.0f, 750.0f);
    find_editor_node(NodeID(4))->m_display_name = "An inverter with a title far longer than its box";
    // At zoom 0.3 a box is only 48 x 12 pixels, so ordinary titles have to be fitted as well, not
    // just the long one.
    for (const float zoom : {1.0f, 0.3f})
    {
        state.m_cam_zoom = zoom;
        std::vector<DrawnGlyph> glyphs;
        frame(
            [&]
            {
                show_blueprint_canvas();
                // Read inside the frame, just after drawing, because ImGui builds a window's draw
                // list anew for each frame.
                glyphs = drawn_glyphs(*ImGui::FindWindowByName("##blueprint_canvas")->DrawList);
            });
        // The canvas centre is (592, 912); a node box is 160 x 40 canvas units.
        std::vector<std::pair<ImVec2, ImVec2>> boxes;
        const auto add_boxes = [&](const BlueprintEditor::EditorTree& tree)
        {
            for (const auto& [id, node] : tree)
            {
                const glm::vec2 centre =
                    glm::vec2(592.0f, 912.0f) + (node.m_position + state.m_cam_offset) * zoom;
                boxes.emplace_back(ImVec2(centre.x - 80.0f * zoom, centre.y - 20.0f * zoom),
                                   ImVec2(centre.x + 80.0f * zoom, centre.y + 20.0f * zoom));
            }
        };
        add_boxes(state.m_head_tree);
        for (const BlueprintEditor::EditorTree& tree : state.m_free_trees)
            add_boxes(tree);
        std::size_t shown = 0;
        for (const DrawnGlyph& glyph : glyphs)
        {
            // Empty glyphs are skipped before the count, so that shown stands for glyphs with an
            // extent.
            if (glyph.empty())
                continue;
            ++shown;
            const bool inside = std::any_of(boxes.begin(), boxes.end(),
                                            [&](const auto& box)
                                            {
                                                // Half a pixel of slack on each side allows for
                                                // rounding. Lying in one of the boxes is enough,
                                                // since the draw list does not tell which node a
                                                // glyph belongs to.
                                                return glyph.m_min.x >= box.first.x - 0.5f &&
                                                       glyph.m_min.y >= box.first.y - 0.5f &&
                                                       glyph.m_max.x <= box.second.x + 0.5f &&
                                                       glyph.m_max.y <= box.second.y + 0.5f;
                                            });
            EXPECT_TRUE(inside) << "zoom " << zoom << ": a glyph at (" << glyph.m_min.x << ", "
                                << glyph.m_min.y << ") lies outside every node box";
        }
        // Without this the test would pass on a canvas that drew no text at all.
        EXPECT_GT(shown, 0u) << zoom;
    }
    state.m_cam_zoom = 1.0f;
    EXPECT_TRUE(m_reports.texts().empty());
}
} // namespace

TEST_F(BlueprintEditorTest, ATreeIsNotDroppedIntoItselfNorIntoATreeItHolds)
{
    // holder nests walker: dropping holder into walker would make walker nest itself.
    Json::Value holder = write_pointer_document(NodePtr(new Blueprint("walker")));
    Json::Value holder_tree;
    // The file describes a tree whose only node is a nested walker, so the circle can be found
    // only by looking at what holder contains.
    holder_tree["Tree"] = holder;
    m_resources.add_tree("holder", holder_tree);
    m_resources.add_tree("other", Json::Value(Json::objectValue));
    set_edited_blueprint(m_walker.get());
    for (const char* refused : {"walker", "holder"})
    {
        // A refused drop gives null and adds no free tree, so the fixture's Selector stays alone.
        EXPECT_EQ(add_free_node(new Blueprint(refused)), nullptr) << refused;
        EXPECT_EQ(m_walker->m_free_trees.size(), 1u) << refused;
    }
    EXPECT_EQ(
        m_reports.texts(),
        (std::vector<std::string>{
            "warning: The behaviour tree walker.tree cannot be dropped into itself",
            "warning: The behaviour tree holder.tree cannot be dropped into walker.tree, which it holds"}));
    // A tree that does not hold the walker is accepted, which shows that the refusals come from
    // the circle and not from nesting as such.
    EXPECT_NE(add_free_node(new Blueprint("other")), nullptr);
    EXPECT_EQ(m_walker->m_free_trees.size(), 2u);
}
