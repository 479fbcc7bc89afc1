/*
 * Draws a blueprint in ImGui frames, once through the object's component list and once through its
 * own rows as a nested node, and checks what drawing changes. The tests set the state a click
 * would leave and let the next frame act on it. The captured reports must stay empty throughout.
 */
#include "engine/behaviour_trees/blueprint.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/editor/editor.h"
#include "engine/editor/inspector.h"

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
    tree["Variables"]["speed"] = "float";
    m_resources.add_tree("walker", tree);
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    object->add_component_by_name("walker");
    Blueprint* walker = object->find_blueprint("walker");
    ASSERT_NE(walker, nullptr);

    // A frame with the header still open must leave the tree in place.
    frame([&] { show_components(*object); });
    EXPECT_EQ(object->get_blueprints().size(), 1u);

    // The editor's history may already hold entries, so the check is for one more and not for a
    // fixed size.
    const std::size_t recorded = editor().m_history.m_undo.size();
    // The closed flag alone removes nothing; the next show_components sees it and takes the tree
    // off the object. walker is not used after that frame.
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
    nested.m_blueprint = &outer;
    add_variable<int>(nested, "count");
    nested.m_links.emplace_back("count", LinkIBlueprintVar());
    nested.m_links[0].second.m_blueprint = &outer;
    nested.m_links.emplace_back("gone", LinkIBlueprintVar()); // no variable: no row

    // Drawing without input must report no change, first with the link unbound and then with it
    // bound.
    frame([&] { EXPECT_FALSE(nested.show_in_editor()); });
    // The name is looked up in the link's m_blueprint, which therefore had to be set to outer
    // first.
    nested.m_links[0].second.link_to_variable("outer_count");
    ASSERT_TRUE(nested.m_links[0].second.m_linked);
    frame([&] { EXPECT_FALSE(nested.show_in_editor()); });
    EXPECT_TRUE(m_reports.texts().empty());
}
} // namespace
