/*
 * Checks behaviour-tree nodes in four areas: how a tick frames update with enter and exit, which
 * children survive a trip through a pointer document, how nested blueprints are collected, and
 * when a factory name is refused. The tick tests drive scripted leaves whose hooks append to a log
 * owned by the test, so the order of calls is compared as a list of strings. The document tests
 * write a tree and read it into a new one, in one case editing the JSON in between. The factory
 * registry is shared by the whole program, so the last test takes out the entry it added.
 */
#include "engine/behaviour_trees/node.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/serialization/pointer_document.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "support/report_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// ---- Tick -----------------------------------------------------------------------------------------

struct TickCase
{
    const char* name;
    std::vector<int> script;
    int ticks;
    std::vector<int> results;
    std::vector<std::string> log;
    // Expected m_running after the last tick: true means the run is still open, so a further tick
    // would update without entering again.
    bool running_after;
};

TEST(NodeTickTest, EnterAndExitFrameEachRun)
{
    const TickCase cases[] = {
        {"success every tick",
         {node_success},
         2,
         {node_success, node_success},
         {"n.enter", "n.update", "n.exit", "n.enter", "n.update", "n.exit"},
         false},
        {"three running then failure",
         {node_running, node_running, node_running, node_failure},
         4,
         {node_running, node_running, node_running, node_failure},
         {"n.enter", "n.update", "n.update", "n.update", "n.update", "n.exit"},
         false},
        // An unknown result fails the tick but leaves the run open: no exit, and no second enter.
        {"unknown result",
         {7, node_running},
         2,
         {node_failure, node_running},
         {"n.enter", "n.update", "n.update"},
         true},
    };
    for (const TickCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportCapture reports;
        std::vector<std::string> log;
        // Each case gets a fresh node and log, because the script position and the open run are
        // kept in the node from tick to tick.
        ScriptedNode node("n", c.script, &log);
        std::vector<int> results;
        for (int i = 0; i < c.ticks; ++i)
            results.push_back(node.tick());
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(node.m_running, c.running_after);
        // The result 7 marks the one case that must report. Comparing the whole list of reports
        // also proves that the other cases report nothing and that this one warns just once over
        // its two ticks.
        const bool unknown = c.script.front() == 7;
        EXPECT_EQ(reports.texts(), unknown ? std::vector<std::string>{"warning: default state in internal "
                                                                      "update of behaviour tree"}
                                           : std::vector<std::string>{});
    }
}

TEST(NodeTickTest, StopEndsOnlyARunningNodeAndLeavesItsChildren)
{
    std::vector<std::string> log;
    SequenceNode parent;
    ScriptedNode* child = add_scripted(parent, "c", {node_running}, log);
    parent.stop(); // not running: nothing
    parent.tick();
    // Drops the child's enter and update from the tick, so the log checked below could only hold
    // what stopping the parent causes.
    log.clear();
    parent.stop();
    EXPECT_FALSE(parent.m_running);
    EXPECT_TRUE(child->m_running);
    EXPECT_TRUE(log.empty());
}

// ---- Children in the node document -------------------------------------------------------------

// A tree written as a pointer document and read back.
NodePtr round_trip(const Node& root)
{
    const Json::Value document = write_pointer_document(&root);
    // Starts empty and is filled by the reader. The check on the reading does not end the
    // function, so a failed read is recorded and the pointer is still returned.
    NodePtr read;
    EXPECT_TRUE(read_pointer_document(read, document, "test tree"));
    return read;
}

TEST(NodeDocumentTest, ChildrenFollowTheNodesKind)
{
    SequenceNode empty;
    Json::Value value;
    empty.to_json(value);
    EXPECT_TRUE(value["NodeProperties"].isObject());
    // A composite without children still writes its "NodeProperties" object, but the list inside
    // is null rather than an empty array. The reader has to turn that null back into no children.
    EXPECT_TRUE(value["NodeProperties"]["Nodes_Composite"].isNull());
    EXPECT_TRUE(value["Properties"].isNull());
    EXPECT_TRUE(round_trip(empty)->m_children.empty());

    // A decorator keeps its first child only.
    InverterNode inverter;
    inverter.m_children.emplace_back(new JustExecuteOnceNode);
    inverter.m_children.emplace_back(new SequenceNode);
    const NodePtr read = round_trip(inverter);
    ASSERT_EQ(read->m_children.size(), 1u);
    EXPECT_EQ(read->m_children[0]->type_name(), "JustExecuteOnceNode");

    // A leaf writes no children and reads none, whatever keys the document holds.
    JustExecuteOnceNode leaf;
    Json::Value leaf_value;
    leaf.to_json(leaf_value);
    EXPECT_TRUE(leaf_value["NodeProperties"].isNull());
    Json::Value with_children = leaf_value;
    with_children["NodeProperties"]["Nodes_Composite"][0] = 0;
    with_children["NodeProperties"]["Nodes_Decorator"] = 0;
    leaf.from_json(with_children);
    EXPECT_TRUE(leaf.m_children.empty());
}

TEST(NodeDocumentTest, NullChildrenAreDroppedWhenTheTreeIsAttached)
{
    // [A, 0, B]: identity 0 is a null child.
    SequenceNode tree;
    tree.m_children.emplace_back(new JustExecuteOnceNode);
    tree.m_children.emplace_back(new ParallelNode);
    // The cast makes the root go out as a Node, the type that the NodePtr below reads back.
    Json::Value document = write_pointer_document(static_cast<const Node*>(&tree));
    // The document is [root, table]: document[0] is the root's identity, and own_json looks up the
    // table entry with that key. The reference points into the document, so the assignment further
    // down edits it in place.
    Json::Value& children = own_json(document, document[0].asUInt64())["NodeProperties"]["Nodes_Composite"];
    Json::Value spliced(Json::arrayValue);
    spliced.append(children[0]);
    spliced.append(Json::UInt64(0));
    spliced.append(children[1]);
    children = spliced;

    NodePtr read;
    ASSERT_TRUE(read_pointer_document(read, document, "test tree"));
    // Reading keeps the null as an empty pointer in its place, so positions still match the
    // document; only attaching shrinks the list from 3 to 2.
    ASSERT_EQ(read->m_children.size(), 3u);
    EXPECT_EQ(read->m_children[1], nullptr);
    Blueprint blueprint;
    read->attach_to_blueprint(&blueprint, &blueprint);
    ASSERT_EQ(read->m_children.size(), 2u);
    for (const NodePtr& child : read->m_children)
    {
        EXPECT_EQ(child->m_parent, read.get());
        EXPECT_EQ(child->m_blueprint, &blueprint);
    }
}

// ---- Nested blueprints ---------------------------------------------------------------------------

TEST(NodeCollectTest, DepthLimitsHowManyLevelsOfBlueprintsAreEntered)
{
    // root -> P -> (P's root) -> Q
    SequenceNode root;
    auto* p = new Blueprint;
    root.m_children.emplace_back(p);
    auto* p_root = new SequenceNode;
    p->m_children.emplace_back(p_root);
    auto* q = new Blueprint;
    p_root->m_children.emplace_back(q);

    // Depth 1 lists p without looking inside it, depth 2 goes through p's root and finds q too,
    // and -1 sets no limit.
    const struct
    {
        int depth;
        std::vector<Blueprint*> expected;
    } cases[] = {{1, {p}}, {2, {p, q}}, {-1, {p, q}}};
    for (const auto& c : cases)
    {
        std::vector<Blueprint*> found;
        root.collect_blueprints(found, c.depth);
        EXPECT_EQ(found, c.expected) << "depth " << c.depth;
    }
    std::vector<Blueprint*> top;
    // Called on a blueprint, the search counts that blueprint itself as the first level, so depth
    // 1 gives p alone and not q.
    p->collect_blueprints(top, 1);
    EXPECT_THAT(top, ElementsAre(p));
}

// ---- The catalogue ---------------------------------------------------------------------------------

// A sequence registered under the category "check", which no engine node uses.
struct OtherCategory : SequenceNode
{
    static constexpr int category = 10;
};

TEST(NodeCatalogueTest, ADuplicateNameThrowsOnlyWithinItsCategory)
{
    auto& catalogue = NodeFactoryManager::registry();
    // Kept to show that the refused registration leaves the first factory in place.
    NodeFactoryManager::IFactory* const before = catalogue.at(1).at("SequenceNode");
    try
    {
        register_node_factory<SequenceNode>("SequenceNode");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "SequenceNode node already registered");
    }
    EXPECT_EQ(catalogue.at(1).at("SequenceNode"), before);

    // The same name under another category is accepted.
    register_node_factory<OtherCategory>("SequenceNode");
    EXPECT_EQ(catalogue.at(10).count("SequenceNode"), 1u);
    // The registry holds plain pointers, so erasing the category would not free the factory. Both
    // steps are needed to leave the shared registry as it was for later tests.
    delete catalogue.at(10).at("SequenceNode");
    catalogue.erase(10);
}
} // namespace
