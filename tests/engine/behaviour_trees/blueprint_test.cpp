/*
 * Exercises blueprints as tree files that are saved and read back, as nodes nested in other
 * blueprints, and as components run by an object. A test usually registers a document with
 * TreeResources, makes a Blueprint of the same name and takes it through load, save or
 * attach_to_blueprint, after which the captured reports show whether anything was complained
 * about. Nodes and nested blueprints reach variables through links that carry a name, so a link
 * has to be resolved after loading and again after the variables change.
 */
#include "engine/behaviour_trees/blueprint.h"

#include "engine/core/events.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/nodes/variable_nodes.h"
#include "engine/serialization/pointer_document.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "engine/core/core_fixtures.h"
#include "support/report_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace
{
// Builds the guard tree: variables alert (bool) and speed (float); the root a Sequence over an
// Inverter (over a JustExecuteOnce) and a Parallel; one free tree, a Selector.
void build_guard(Blueprint& guard)
{
    add_variable<bool>(guard, "alert");
    add_variable<float>(guard, "speed");
    // The raw nodes pass into the owning child lists, so nothing here is deleted by hand. No
    // parent or blueprint pointer is set; the tests look at those on a copy that was loaded.
    auto* sequence = new SequenceNode;
    auto* inverter = new InverterNode;
    inverter->m_children.emplace_back(new JustExecuteOnceNode);
    sequence->m_children.emplace_back(inverter);
    sequence->m_children.emplace_back(new ParallelNode);
    guard.m_children.emplace_back(sequence);
    guard.m_free_trees.emplace_back(new SelectorNode);
}

// The type names of a tree, depth first: "SequenceNode(InverterNode(JustExecuteOnceNode) ...)".
std::string shape(const Node& node)
{
    std::string text = node.type_name();
    // A node without children is its bare name, with no empty parentheses after it.
    if (node.m_children.empty())
        return text;
    text += "(";
    // Each child is written by a recursive call, with a space before every one but the first, so
    // an Inverter over one node gives "InverterNode(JustExecuteOnceNode)".
    for (std::size_t i = 0; i < node.m_children.size(); ++i)
        text += (i == 0 ? "" : " ") + shape(*node.m_children[i]);
    return text + ")";
}

class BlueprintFileTest : public testing::Test
{
protected:
    // A blueprint of the tree name, loaded.
    std::unique_ptr<Blueprint> loaded(const std::string& name)
    {
        // The constructor only takes the name; load reads the tree. The blueprint lives on the
        // heap because its nodes and variables point back at it, so its address must not change
        // when it is returned.
        auto blueprint = std::make_unique<Blueprint>(name);
        blueprint->load();
        return blueprint;
    }

    TreeResources m_resources;
    ReportCapture m_reports;
};

TEST_F(BlueprintFileTest, SavedTreeHasTheFileLayoutAndLoadsBackTheSameTree)
{
    // save needs a tree resource of that name to write into, so an empty one is registered first.
    m_resources.add_tree("guard", Json::Value(Json::objectValue));
    Blueprint guard("guard");
    build_guard(guard);
    guard.save();

    Json::Value file = m_resources.file_document("guard");
    // jsoncpp returns member names sorted, so the comparison does not depend on the order of
    // writing.
    EXPECT_EQ(file.getMemberNames(),
              (std::vector<std::string>{"Free Trees", "Tree", "Variables", "Visibility"}));
    EXPECT_EQ(file["Variables"]["alert"], "bool");
    EXPECT_EQ(file["Variables"]["speed"], "float");
    ASSERT_EQ(file["Visibility"][0].size(), 2u);
    EXPECT_TRUE(file["Visibility"][0][0].asBool());
    EXPECT_TRUE(file["Visibility"][0][1].asBool());
    EXPECT_TRUE(file["Visibility"][1].isNull());
    // "Tree" is a pair: the root's id, then a table of entries keyed by id. own_json finds the
    // root's entry in that table.
    Json::Value& root = own_json(file["Tree"], file["Tree"][0].asUInt64());
    EXPECT_EQ(root["NodeProperties"]["Nodes_Composite"].size(), 2u);
    EXPECT_TRUE(root["Properties"].isNull());
    // The table is flat and holds every node of the tree, not just the root: Sequence, Inverter,
    // JustExecuteOnce and Parallel make four.
    EXPECT_EQ(file["Tree"][1].size(), 4u);
    EXPECT_EQ(file["Free Trees"][0].size(), 1u);
    // For "Free Trees" the first element is a list of root ids. The Selector has no children, and
    // an empty child list is stored as null, not as an empty array.
    EXPECT_TRUE(
        own_json(file["Free Trees"], file["Free Trees"][0][0].asUInt64())["NodeProperties"]["Nodes_Composite"]
            .isNull());

    const auto read = loaded("guard");
    ASSERT_EQ(read->m_children.size(), 1u);
    EXPECT_EQ(shape(*read->m_children[0]), "SequenceNode(InverterNode(JustExecuteOnceNode) ParallelNode)");
    ASSERT_EQ(read->m_free_trees.size(), 1u);
    EXPECT_EQ(shape(*read->m_free_trees[0]), "SelectorNode");
    EXPECT_EQ(read->m_free_trees[0]->m_blueprint, read.get());
    // The root of a free tree has no parent, though it knows its blueprint, while the root of the
    // main tree has the blueprint itself as parent.
    EXPECT_EQ(read->m_free_trees[0]->m_parent, nullptr);
    EXPECT_EQ(read->m_children[0]->m_parent, read.get());
    ASSERT_EQ(read->m_vars.size(), 2u);
    EXPECT_EQ(read->m_vars.at("alert")->type_key(), "bool");
    EXPECT_EQ(read->m_vars.at("alert")->m_blueprint, read.get());
    EXPECT_EQ(read->m_visibility, (std::vector<bool>{true, true}));
    // A blueprint at the top level is its own m_blueprint.
    EXPECT_EQ(read->m_blueprint, read.get());
    EXPECT_TRUE(read->m_loaded);
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(BlueprintFileTest, WithoutVariablesOrTreeTheFileIsMinimalAndTheUpdateFails)
{
    m_resources.add_tree("idle", Json::Value(Json::objectValue));
    Blueprint idle("idle");
    idle.save();
    const Json::Value file = m_resources.file_document("idle");
    // Without variables and without a root the "Variables" and "Tree" members are left out
    // altogether, while the other two stay and hold nulls.
    EXPECT_EQ(file.getMemberNames(), (std::vector<std::string>{"Free Trees", "Visibility"}));
    EXPECT_TRUE(file["Visibility"][0].isNull());
    EXPECT_TRUE(file["Visibility"][1].isNull());

    const auto read = loaded("idle");
    EXPECT_TRUE(read->m_vars.empty());
    EXPECT_EQ(read->update(), node_failure);
    // The second run must fail like the first, so a failed update leaves nothing behind that
    // changes the next.
    EXPECT_EQ(read->update(), node_failure);
}

TEST_F(BlueprintFileTest, VariablesFollowTheDeclarationsAndKeepTheirValues)
{
    Json::Value tree;
    tree["Variables"]["speed"] = "float";
    tree["Variables"]["fresh"] = "int";
    tree["Variables"]["bogus"] = "BlueprintVar<float>";
    m_resources.add_tree("walker", tree);

    Blueprint walker("walker");
    // What an instance read from its level holds: speed as an int with its value, and gone.
    add_variable<int>(walker, "speed").m_value = 7;
    add_variable<bool>(walker, "gone");
    walker.load();

    // Three declarations and two held variables come down to two. "bogus" gets no variable because
    // its text is not a type key, and gone is dropped because no declaration names it.
    ASSERT_EQ(walker.m_vars.size(), 2u);
    const auto* speed = dynamic_cast<BlueprintVar<int>*>(walker.m_vars.at("speed").get());
    ASSERT_NE(speed, nullptr); // its type is kept too
    EXPECT_EQ(speed->m_value, 7);
    const auto* fresh = dynamic_cast<BlueprintVar<int>*>(walker.m_vars.at("fresh").get());
    ASSERT_NE(fresh, nullptr);
    // A declared variable the instance did not hold is created with the zero value of its type.
    EXPECT_EQ(fresh->m_value, 0);
    EXPECT_EQ(walker.m_visibility, (std::vector<bool>{true, true}));
    // Names are matched with their case.
    EXPECT_EQ(walker.find_variable("Speed"), nullptr);
}

TEST_F(BlueprintFileTest, StoredVisibilityIsReadButKeepsOneBitPerVariable)
{
    const struct
    {
        const char* name;
        const char* visibility;
        std::vector<bool> expected;
    } cases[] = {
        {"same", R"([[false, true], null])", {false, true}},
        {"short", R"([[false], null])", {false, true}},
        {"long", R"([[false, false, false], null])", {false, false}},
        {"not an array", R"([7, null])", {true, true}},
    };
    // With two variables, a list that is too short is filled up with true, so [false] becomes
    // {false, true}. One that is too long is cut after the second bit, and something that is no
    // list at all counts as empty and gives {true, true}.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json::Value tree;
        tree["Variables"]["a"] = "bool";
        tree["Variables"]["b"] = "bool";
        parse_json(c.visibility, tree["Visibility"], "test");
        m_resources.add_tree(c.name, tree);
        EXPECT_EQ(loaded(c.name)->m_visibility, c.expected);
    }
}

TEST_F(BlueprintFileTest, LoadingAgainReplacesTheTreeInsteadOfAppendingIt)
{
    m_resources.add_tree("guard", Json::Value(Json::objectValue));
    Blueprint guard("guard");
    build_guard(guard);
    guard.save();

    const auto read = loaded("guard");
    // loaded has already loaded the tree once. The second load has to clear both lists before
    // reading, or each would hold two trees.
    read->load();
    EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"warning: Loading the blueprint again"});
    EXPECT_EQ(read->m_children.size(), 1u);
    EXPECT_EQ(read->m_free_trees.size(), 1u);
}

TEST_F(BlueprintFileTest, CorruptFilesLoadWhatTheyCanAndReport)
{
    const struct
    {
        const char* name;
        const char* document;
        // Variables are read independently of the tree, so a case can lose its root and still keep
        // "a".
        std::size_t variables;
        bool root;
    } cases[] = {
        {"unknown_root", R"({"Tree": [5, [{"Key": 5, "Value": {"ID": "NoSuchNode", "Value": null}}]]})", 0,
         false},
        {"missing_identity", R"({"Variables": {"a": "int"}, "Tree": [5, null]})", 1, false},
        {"variables_array", R"({"Variables": ["int"], "Tree": "root"})", 0, false},
        {"bad_properties",
         R"({"Tree": [5, [{"Key": 5, "Value": {"ID": "SwitchNode", "Value": {"NodeProperties": 3, "Properties": [1]}}}]]})",
         0, true},
        // A selector listing itself and a variable as its children keeps neither.
        {"own_child",
         R"({"Variables": {"a": "int"}, "Tree": [5, [{"Key": 5, "Value": {"ID": "SelectorNode", "Value":
            {"NodeProperties": {"Nodes_Composite": [5, 6]}}}}, {"Key": 6, "Value": {"ID": "int", "Value": null}}]]})",
         1, true},
        // The same with a child missing from the table after it: the read fails, and the
        // sequence, which held itself until then, is released with it.
        {"own_child_then_missing",
         R"({"Tree": [5, [{"Key": 5, "Value": {"ID": "SequenceNode", "Value":
            {"NodeProperties": {"Nodes_Composite": [5, 6]}}}}]]})",
         0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json::Value document;
        ASSERT_TRUE(parse_json(c.document, document, c.name));
        m_resources.add_tree(c.name, document);
        const auto read = loaded(c.name);
        EXPECT_EQ(read->m_vars.size(), c.variables);
        // This is an assertion because the next check indexes the first child.
        ASSERT_EQ(read->m_children.size(), c.root ? 1u : 0u);
        if (c.root)
        {
            // A root that survives has lost its bad parts only. In "own_child" id 5 is the
            // selector itself and id 6 is an int variable, so neither can be a child and the list
            // ends up empty.
            EXPECT_TRUE(read->m_children[0]->m_children.empty());
        }
        EXPECT_EQ(read->update(), node_failure); // a Switch or Selector without children fails too
    }
    // This is a lower bound for all the cases together; the wording and the exact number of
    // reports are left open.
    EXPECT_GE(m_reports.count(), 3u);
}

TEST_F(BlueprintFileTest, MissingTreeResourceGivesAnEmptyBlueprint)
{
    Blueprint lost("lost");
    lost.load();
    EXPECT_EQ(lost.m_tree.get(), nullptr);
    EXPECT_EQ(lost.update(), node_failure);
    lost.save();
    // The count covers load, update and save together.
    EXPECT_EQ(m_reports.count(), 2u);
}

// ---- Nested blueprints ------------------------------------------------------------------------------

TEST_F(BlueprintFileTest, TreesNestedInThemselvesLoadOnceAlongTheirPath)
{
    // Each tree's root is one nested blueprint of the next: loop holds loop; first holds second,
    // which holds first.
    const std::pair<const char*, const char*> nestings[] = {
        {"loop", "loop"}, {"first", "second"}, {"second", "first"}};
    // Every tree resource exists, still empty, before a document names another one, since first
    // and second refer to each other.
    for (const auto& [outer, inner] : nestings)
        m_resources.add_tree(outer, Json::Value(Json::objectValue));
    for (const auto& [outer, inner] : nestings)
    {
        Json::Value document(Json::objectValue);
        // The temporary NodePtr owns the new blueprint and frees it once the document is written.
        document["Tree"] = write_pointer_document(NodePtr(new Blueprint(inner)));
        // The document goes straight into the resource held by the manager, where a later load by
        // that name finds it.
        m_resources.m_manager.get<BehaviourTree>(std::string(outer) + ".tree")->m_document = document;
    }
    const std::string folder = m_resources.m_tree.path("resources/blueprints/");
    struct Case
    {
        const char* top;
        std::vector<std::string> path; // the blueprints from the top one down, the last without a tree
    };
    // Loading follows the nesting until a name turns up that is already on the path. That copy
    // exists but gets no tree, so first gives first, second, first and then ends.
    const Case cases[] = {{"loop", {"loop", "loop"}}, {"first", {"first", "second", "first"}}};
    for (const Case& c : cases)
    {
        m_reports.clear();
        const std::unique_ptr<Blueprint> top = loaded(c.top);
        const Node* node = top.get();
        for (std::size_t depth = 0; depth < c.path.size(); ++depth)
        {
            const auto* blueprint = dynamic_cast<const Blueprint*>(node);
            ASSERT_NE(blueprint, nullptr) << c.top << " " << depth;
            EXPECT_EQ(blueprint->m_name, c.path[depth]);
            EXPECT_TRUE(blueprint->m_loaded);
            // Each blueprint on the path has the next one as its only child, and only the last has
            // none.
            const bool last = depth + 1 == c.path.size();
            ASSERT_EQ(blueprint->m_children.size(), last ? 0u : 1u) << c.top << " " << depth;
            node = last ? nullptr : blueprint->m_children[0].get();
        }
        // In both cases the name that repeats is the top one, so the single warning names it
        // twice.
        EXPECT_EQ(m_reports.texts(), std::vector<std::string>{"warning: The behaviour tree " + folder +
                                                              c.top + ".tree nests itself: the blueprint " +
                                                              c.top + " inside it is left without a tree"})
            << c.top;
        EXPECT_EQ(top->update(), node_failure); // the innermost copy runs no tree
    }
}

TEST_F(BlueprintFileTest, NestedBlueprintCopiesLinkedOuterVariablesBeforeEachRun)
{
    // inner: its variables alert and level; its tree sets alert to false.
    {
        // The block ends the life of this inner blueprint. What the nested one gets later comes
        // from the saved tree, not from this object.
        m_resources.add_tree("inner", Json::Value(Json::objectValue));
        Blueprint inner("inner");
        add_variable<bool>(inner, "alert");
        add_variable<int>(inner, "level");
        // The node's target is not linked to alert, so running it leaves alert as the copy before
        // the run set it.
        auto* set = new SetBoolNode;
        inner.m_children.emplace_back(set);
        inner.save();
    }
    Blueprint outer;
    outer.m_name = "outer";
    BlueprintVar<bool>& is_alert = add_variable<bool>(outer, "is_alert");
    add_variable<float>(outer, "level"); // another type than the inner level

    auto* nested = new Blueprint("inner");
    outer.m_children.emplace_back(nested);
    // Attaching turns the blueprint into a node of outer: it loads its own tree and variables and
    // makes one link per variable. The links and find_variable below depend on that.
    nested->attach_to_blueprint(&outer, &outer);
    ASSERT_EQ(nested->m_links.size(), 2u); // rebuilt, one per variable, unlinked
    EXPECT_TRUE(nested->m_is_node);
    EXPECT_EQ(nested->m_kind, node_leaf);
    EXPECT_EQ(nested->get_display_name(), "inner");
    nested->m_links[0].second.link_to_variable("is_alert");
    // This pairs an int with a float of the same name. The run still succeeds and nothing is
    // reported.
    nested->m_links[1].second.link_to_variable("level");

    is_alert.m_value = true;
    auto* inner_alert = dynamic_cast<BlueprintVar<bool>*>(nested->find_variable("alert"));
    ASSERT_NE(inner_alert, nullptr);
    // The inner value starts as the opposite of the outer one, so finding true after the tick
    // shows that the link carried it over.
    inner_alert->m_value = false;
    // The copy happens before the run: the tree's SetBool (false into its own value) runs after.
    EXPECT_EQ(nested->tick(), node_success);
    EXPECT_TRUE(inner_alert->m_value);
    inner_alert->m_value = false;
    EXPECT_TRUE(is_alert.m_value); // nothing is copied back
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(BlueprintFileTest, NestedBlueprintKeepsItsLinksWhileTheirNumberFits)
{
    {
        m_resources.add_tree("inner", Json::Value(Json::objectValue));
        Blueprint inner("inner");
        add_variable<bool>(inner, "alert");
        add_variable<int>(inner, "level");
        inner.save();
    }
    Blueprint outer;
    add_variable<bool>(outer, "is_alert");
    // The inner tree has two variables. Two stored links match that number and are kept; a single
    // one does not, and then the whole list is rebuilt unlinked, including the link for alert that
    // was stored.
    for (const std::size_t stored : {2u, 1u})
    {
        SCOPED_TRACE(stored);
        Blueprint nested("inner");
        nested.m_is_node = true;
        for (std::size_t i = 0; i < stored; ++i)
        {
            LinkIBlueprintVar link;
            // The link is filled in by hand, marked as linked and named but without its blueprint,
            // which attaching has to supply.
            link.m_linked = true;
            link.m_name = "is_alert";
            nested.m_links.emplace_back(i == 0 ? "alert" : "level", link);
        }
        nested.attach_to_blueprint(&outer, &outer);
        ASSERT_EQ(nested.m_links.size(), 2u);
        EXPECT_EQ(nested.m_links[0].second.m_linked, stored == 2);
        // The outer blueprint is set on the links in both cases, kept or rebuilt.
        EXPECT_EQ(nested.m_links[0].second.m_blueprint, &outer);
    }
}

TEST_F(BlueprintFileTest, NestedBlueprintKeepsItsValuesAndLinksInTheOuterFile)
{
    m_resources.add_tree("inner", Json::Value(Json::objectValue));
    m_resources.add_tree("outer", Json::Value(Json::objectValue));
    {
        Blueprint inner("inner");
        add_variable<int>(inner, "level");
        inner.save();
    }
    {
        Blueprint outer("outer");
        add_variable<int>(outer, "depth");
        auto* sequence = new SequenceNode;
        outer.m_children.emplace_back(sequence);
        auto* nested = new Blueprint("inner");
        sequence->m_children.emplace_back(nested);
        // Attaching the sequence passes down to the nested blueprint inside it. This must come
        // before the next two statements, which use the level variable and the link that attaching
        // creates.
        outer.m_children[0]->attach_to_blueprint(&outer, &outer);
        // The inner tree's own file would give level the value 0, so reading 6 later shows that
        // the value came from the outer file.
        dynamic_cast<BlueprintVar<int>&>(*nested->find_variable("level")).m_value = 6;
        nested->m_links[0].second.link_to_variable("depth");
        outer.save();
    }
    const auto outer = loaded("outer");
    // The inner tree has no root, so the shape ends at the nested blueprint.
    ASSERT_EQ(shape(*outer->m_children[0]), "SequenceNode(Blueprint)");
    auto* nested = dynamic_cast<Blueprint*>(outer->m_children[0]->m_children[0].get());
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->m_is_node);
    EXPECT_EQ(nested->m_blueprint, outer.get());
    EXPECT_EQ(nested->get_name(), "inner");
    auto* level = dynamic_cast<BlueprintVar<int>*>(nested->find_variable("level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_value, 6);
    // The variable belongs to the nested blueprint, not to the outer one that stored its value.
    EXPECT_EQ(level->m_blueprint, nested);
    ASSERT_EQ(nested->m_links.size(), 1u);
    EXPECT_TRUE(nested->m_links[0].second.m_linked);
    // The link must point at the variable of the newly loaded outer blueprint. The one it was
    // linked to before saving was destroyed with its block.
    EXPECT_EQ(nested->m_links[0].second.m_var, outer->find_variable("depth"));
    EXPECT_TRUE(m_reports.texts().empty());
}

// ---- Top-level blueprints in objects --------------------------------------------------------------

TEST_F(BlueprintFileTest, ObjectRunsItsTreeOnLogicUpdateUntilItIsRemoved)
{
    Json::Value counter;
    counter["Variables"]["ticks"] = "float";
    m_resources.add_tree("counter", counter);
    {
        // The counter's tree adds 1 to ticks on every run.
        Blueprint tree("counter");
        tree.load();
        auto* add = new AddFloatNode;
        add->m_value_to_add.m_value = 1.0f;
        // Only the name and the flag are set here. The link is bound to a variable when the saved
        // tree is loaded into the object's blueprint.
        add->m_float_result.m_linked = true;
        add->m_float_result.m_name = "ticks";
        tree.m_children.emplace_back(add);
        tree.save();
    }
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    object->add_component_by_name("counter");
    object->add_component_by_name("counter"); // an entry of that name exists: nothing
    ASSERT_EQ(object->get_blueprints().size(), 1u);
    Blueprint* blueprint = object->find_blueprint("counter");
    ASSERT_NE(blueprint, nullptr);
    EXPECT_EQ(blueprint->m_owner, object);
    EXPECT_EQ(object->m_components[0].m_type_name, "counter");
    // This reference and the blueprint pointer lead into what the object owns, so neither is used
    // once the component is removed below.
    auto& ticks = dynamic_cast<BlueprintVar<float>&>(*blueprint->find_variable("ticks"));

    editor().m_mode = editor_mode_play;
    step_frame(*scene); // the subscription is applied at this frame's flush
    step_frame(*scene);
    step_frame(*scene);
    // Of the three frames the first only applies the subscription, so the tree ran twice and 0 + 1
    // + 1 gives 2.
    EXPECT_EQ(ticks.m_value, 2.0f);

    object->remove_component_by_name("counter");
    EXPECT_TRUE(object->get_blueprints().empty());
    // A frame after the removal must pass without a report from the tree that is gone.
    step_frame(*scene);
    EXPECT_TRUE(m_reports.texts().empty());

    Blueprint stranger;
    // This blueprint was never added to the object, so the call removes nothing and reports once.
    object->remove_blueprint(&stranger);
    EXPECT_EQ(m_reports.count(), 1u);
}

TEST_F(BlueprintFileTest, ObjectDocumentKeepsTheTreeAndItsVariableValues)
{
    Json::Value counter;
    counter["Variables"]["ticks"] = "float";
    m_resources.add_tree("counter", counter);
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    object->add_component_by_name("counter");
    dynamic_cast<BlueprintVar<float>&>(*object->find_blueprint("counter")->find_variable("ticks")).m_value =
        4.5f;

    const Json::Value document = write_pointer_document(static_cast<const Object*>(object));
    Object* read = nullptr;
    ASSERT_TRUE(read_pointer_document(read, document, "test object"));
    ASSERT_NE(read, nullptr);
    // Reading hands back a raw object that the caller owns, and this pointer takes it over.
    std::unique_ptr<Object> owned(read);
    ASSERT_EQ(read->get_blueprints().size(), 1u);
    Blueprint* blueprint = read->find_blueprint("counter");
    EXPECT_EQ(blueprint->m_owner, read);
    // The tree resource is shared between the two objects; only the variables are separate.
    EXPECT_EQ(blueprint->m_tree.get(), object->find_blueprint("counter")->m_tree.get());
    read->set_scene(scene.get());
    auto* ticks = dynamic_cast<BlueprintVar<float>*>(blueprint->find_variable("ticks"));
    ASSERT_NE(ticks, nullptr);
    // The value is checked after the object has joined the scene, so joining must not set it back
    // to 0.
    EXPECT_EQ(ticks->m_value, 4.5f);
    EXPECT_EQ(ticks->m_blueprint, blueprint);
    EXPECT_TRUE(m_reports.texts().empty());
    read->clear_components();
}
} // namespace

namespace
{
TEST(BlueprintVariablesTest, RemovingAVariableAndRebindingLeavesNoLinkOnIt)
{
    ReportCapture reports;
    Blueprint blueprint;
    add_variable<int>(blueprint, "index").m_value = 2;
    auto* root = new SwitchNode;
    root->m_index.m_linked = true;
    root->m_index.m_name = "index";
    // This is the link's own value, used while it is not linked. It differs from the variable's 2,
    // so the result of get shows which of the two was read.
    root->m_index.m_value = 5;
    blueprint.m_children.emplace_back(root);
    auto* free_tree = new SwitchNode;
    // The copy takes over name, flag and value, so both switches ask for the same variable.
    free_tree->m_index = root->m_index;
    blueprint.m_free_trees.emplace_back(free_tree);
    // Setting the flag by hand binds nothing. rebind_links looks the names up, in the main tree
    // and in the free trees alike.
    blueprint.rebind_links();
    EXPECT_EQ(root->m_index.get(), 2);
    EXPECT_EQ(free_tree->m_index.get(), 2);

    blueprint.m_vars.erase("index");
    // Erasing destroys the variable while both links still refer to it, so they have to be rebound
    // before get is called again.
    blueprint.rebind_links();
    for (const SwitchNode* node : {root, free_tree})
    {
        EXPECT_FALSE(node->m_index.m_linked);
        // Without its variable each link falls back to its own 5 and keeps the name it was looking
        // for.
        EXPECT_EQ(node->m_index.get(), 5);
        EXPECT_EQ(node->m_index.m_name, "index");
    }
    EXPECT_TRUE(reports.texts().empty());
}
} // namespace
