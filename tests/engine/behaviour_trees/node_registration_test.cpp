/*
 * Checks the registries that create variables and nodes by name, the saving of a node's links, and
 * the editor rows that show them. Factories take a type's spelled name and return a new object
 * owned by the caller, or null for an unknown name. Nodes save links under their member names in
 * "Properties"; attach_to_blueprint then binds the ones marked linked. The inspector tests draw
 * ImGui frames, press items by position or id, and read the result from the link or from ImGui's
 * text log. The tests restore labels_visible and the popup filter, which outlive them.
 */
#include "engine/behaviour_trees/link_popup.h"
#include "engine/behaviour_trees/node_registration.h"
#include "engine/editor/inspectors/node_inspector_registration.h"

#include "engine/graphics/particles.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/nodes/variable_nodes.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "engine/editor/editor_probe.h"
#include "engine/resources/temp_tree.h"
#include "support/imgui_fixture.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <imgui_internal.h>

#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
TEST(NodeTypeNameTest, TheLongestLinkNameIsWholeAndNodesAreNamedByTheirClass)
{
    EXPECT_EQ(get_type_name<Link<std::vector<CollisionGroup>>>().size(), 88u);
    EXPECT_EQ(get_type_name<WaitNode>(), "WaitNode");
    // Equal addresses mean that one stored string is returned by reference, rather than a new
    // string for each call.
    EXPECT_EQ(&get_type_name<WaitNode>(), &get_type_name<WaitNode>());
    EXPECT_EQ(WaitNode().type_name(), "WaitNode");
    EXPECT_EQ(Link<Color>().type_name(), "Link<struct Color>");
}

TEST(BlueprintVarTest, TheFifteenKeysCreateFreshVariablesInBothRegistries)
{
    // A key is the spelled name of the value type, not of the BlueprintVar around it. Keywords
    // such as struct and enum, and the blank in "> >", are part of it, since the lookup is by
    // exact text: below, "Float" and "std::string" find nothing.
    const char* const keys[] = {
        "bool",
        "int",
        "unsigned int",
        "float",
        "struct glm::tvec2<float,0>",
        "struct glm::tvec3<float,0>",
        "ResourceHandler<class Archetype>",
        "ResourceHandler<class Texture>",
        "ResourceHandler<class Mesh>",
        "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >",
        "enum Ability",
        "enum VarOptions",
        "ResourceHandler<class Sound>",
        "struct ParticleEmitterData",
        "struct ParticleID",
    };
    for (const char* key : keys)
    {
        SCOPED_TRACE(key);
        VarPtr variable(FactoryManager<IBlueprintVar>::create(key));
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->type_key(), key);
        EXPECT_EQ(variable->type_name(), key);
        EXPECT_EQ(variable->m_blueprint, nullptr);
        std::unique_ptr<Serializable, ZelkDeleter> same(FactoryManager<Serializable>::create(key));
        ASSERT_NE(same, nullptr);
        // The cast is to a reference, so an object that is no variable throws std::bad_cast, which
        // gtest reports as a failure, instead of passing a null on to is_same_type.
        EXPECT_TRUE(variable->is_same_type(dynamic_cast<IBlueprintVar&>(*same)));
    }
    for (const char* not_a_key : {"", "BlueprintVar<float>", "Float", "std::string"})
        EXPECT_EQ(FactoryManager<IBlueprintVar>::create(not_a_key), nullptr) << not_a_key;
    VarPtr made(FactoryManager<IBlueprintVar>::create("struct ParticleID"));
    EXPECT_EQ(dynamic_cast<BlueprintVar<ParticleID>&>(*made).m_value.m_id, -1);
}

TEST(BlueprintVarTest, ValuesRoundTripAndWrongDataKeepsThem)
{
    BlueprintVar<glm::vec3> position;
    position.m_value = {1.0f, -2.0f, 0.5f};
    BlueprintVar<std::string> text;
    text.m_value = "hello";
    BlueprintVar<Ability> ability;
    ability.m_value = Ability::root;
    BlueprintVar<ParticleID> particle;
    particle.m_value.m_id = 12;

    Json::Value json;
    position.to_json(json);
    // jsoncpp turns null into 0, so a missing "Blue" would pass the comparison with 0; the type
    // check rules that out.
    EXPECT_TRUE(json["Blue"].isUInt64());
    EXPECT_EQ(json["Blue"].asUInt64(), 0u);
    BlueprintVar<glm::vec3> position_back;
    position_back.from_json(json);
    EXPECT_EQ(position_back.m_value, position.m_value);

    text.to_json(json = Json::Value());
    BlueprintVar<std::string> text_back;
    text_back.from_json(json);
    EXPECT_EQ(text_back.m_value, "hello");

    ability.to_json(json = Json::Value());
    EXPECT_EQ(json["Data"], 4);
    BlueprintVar<Ability> ability_back;
    ability_back.from_json(json);
    EXPECT_EQ(ability_back.m_value, Ability::root);

    // A particle id writes {"Value": null, "ID": "ParticleID"} and reads nothing back.
    particle.to_json(json = Json::Value());
    EXPECT_EQ(json["Data"]["ID"], "ParticleID");
    EXPECT_TRUE(json["Data"]["Value"].isNull());
    BlueprintVar<ParticleID> particle_back;
    particle_back.m_value.m_id = 3;
    particle_back.from_json(json);
    EXPECT_EQ(particle_back.m_value.m_id, 3);

    ReportCapture reports;
    // Neither the int nor the enum may take any of these. The null case matters because jsoncpp's
    // own conversion gives 0 for null; the 6 survives only if null is turned away first.
    for (const char* data : {"[1]", "{\"a\": 1}", "\"text\"", "null"})
    {
        BlueprintVar<int> count;
        count.m_value = 6;
        Json::Value wrong;
        ASSERT_TRUE(parse_json(std::string("{\"Data\": ") + data + "}", wrong, "test"));
        count.from_json(wrong);
        EXPECT_EQ(count.m_value, 6) << data;
        ability.from_json(wrong);
        EXPECT_EQ(ability.m_value, Ability::root) << data;
    }
}

TEST(BlueprintVarTest, AssignCopiesOnlyBetweenOneValueType)
{
    ReportCapture reports;
    BlueprintVar<int> a;
    BlueprintVar<int> b;
    BlueprintVar<unsigned int> c;
    b.m_value = 8;
    a.assign_from(b);
    EXPECT_EQ(a.m_value, 8);
    EXPECT_FALSE(a.is_same_type(c));
    c.m_value = 3;
    // int and unsigned int count as different types although 3 would fit in both: a keeps 8 and
    // one report is made.
    a.assign_from(c);
    EXPECT_EQ(a.m_value, 8);
    EXPECT_EQ(reports.count(), 1u);
    BlueprintVar<std::string> text;
    text.m_value = "self";
    text.assign_from(text);
    EXPECT_EQ(text.m_value, "self");
}

TEST(BlueprintVarTest, HandleAssignmentMovesOneReference)
{
    TreeResources resources;
    resources.m_tree.write("resources/archetypes/coin.arch", "[0, null]");
    resources.m_tree.write("resources/archetypes/gem.arch", "[0, null]");
    resources.m_manager.scan_resources();
    BlueprintVar<ResourceHandler<Archetype>> target;
    BlueprintVar<ResourceHandler<Archetype>> source;
    target.m_value = resources.m_manager.get<Archetype>("coin.arch");
    source.m_value = resources.m_manager.get<Archetype>("gem.arch");
    Archetype* coin = target.m_value.get();
    Archetype* gem = source.m_value.get();
    // Only the change in each count is checked, because holders other than these two handles may
    // add to it.
    const auto coin_before = coin->references();
    const auto gem_before = gem->references();
    // target releases coin and takes a hold on gem beside source's, so coin loses one reference
    // and gem gains one. Skipping either half would leak coin or let gem go too early.
    target.assign_from(source);
    EXPECT_EQ(target.m_value.get(), gem);
    EXPECT_EQ(coin->references(), coin_before - 1);
    EXPECT_EQ(gem->references(), gem_before + 1);
    BlueprintVar<ResourceHandler<Archetype>> empty;
    target.assign_from(empty);
    EXPECT_EQ(target.m_value.get(), nullptr);
}

// ---- Registration --------------------------------------------------------------------------------

TEST(NodeRegistrationTest, EveryNodeTypeIsRegisteredThreeTimesUnderItsCategory)
{
    // Gives the category number each node is filed under, for instance 0 for WaitNode and 4 for
    // InverterNode. Only the listed names are checked: a registered type that is missing here does
    // not fail the test.
    const std::map<std::string, int> expected = {
        {"SequenceNode", 1},        {"SelectorNode", 1},
        {"ParallelNode", 1},        {"RandomSequenceNode", 1},
        {"RandomSelectorNode", 1},  {"LinearSequenceNode", 1},
        {"LinearSelectorNode", 1},  {"IfNode", 1},
        {"SwitchNode", 1},          {"InverterNode", 4},
        {"JustExecuteOnceNode", 4}, {"AddFloatNode", 4},
        {"SetFloatNode", 0},        {"SetBoolNode", 0},
        {"CheckBoolNode", 0},       {"WaitNode", 0},
        {"GreaterThanIntNode", 0},  {"SmallerThanIntNode", 0},
        {"ChangeLinkedIntNode", 0}, {"ChangeLinkedFloatNode", 0},
        {"UpdateOtherBlueNode", 0}, {"UpdateFromOtherBlueNode", 0},
    };
    auto& catalogue = NodeFactoryManager::registry();
    for (const auto& [name, category] : expected)
    {
        SCOPED_TRACE(name);
        // These checks guard the at() calls below, which throw for an unknown key. count() is used
        // because operator[] on a map would add the missing key to the shared registry.
        ASSERT_EQ(catalogue.count(category), 1u);
        ASSERT_EQ(catalogue.at(category).count(name), 1u);
        NodePtr from_catalogue(catalogue.at(category).at(name)->create());
        NodePtr from_nodes(FactoryManager<Node>::create(name));
        std::unique_ptr<Serializable, ZelkDeleter> from_documents(FactoryManager<Serializable>::create(name));
        ASSERT_NE(from_nodes, nullptr);
        ASSERT_NE(from_documents, nullptr);
        EXPECT_EQ(from_catalogue->type_name(), name);
        EXPECT_EQ(from_nodes->type_name(), name);
        EXPECT_EQ(from_documents->type_name(), name);
        EXPECT_NE(from_catalogue.get(), from_nodes.get());
    }
    EXPECT_EQ(FactoryManager<Node>::create("waitnode"), nullptr);
    EXPECT_EQ(FactoryManager<Node>::create("Blueprint"), nullptr);
    std::unique_ptr<Serializable, ZelkDeleter> blueprint(FactoryManager<Serializable>::create("Blueprint"));
    EXPECT_NE(dynamic_cast<Blueprint*>(blueprint.get()), nullptr);

    try
    {
        // Registering a name twice throws and puts the name in the message. FAIL() ends the test
        // if nothing is thrown; an exception of another type would escape the handler and be
        // reported by gtest.
        FactoryManager<Node>::register_factory<WaitNode>("WaitNode");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "WaitNode Already Registered");
    }
    EXPECT_EQ(node_category_name(6), "physics_node");
    EXPECT_EQ(node_category_name(11), "enemy");
    ReportCapture reports;
    EXPECT_EQ(node_category_name(12), "core");
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"warning: get string from enum did not found the enum, impossible?"});
}

TEST(NodeRegistrationTest, NewNodesStartFromTheirConstructorsOverZeroedStorage)
{
    NodePtr once(FactoryManager<Node>::create("JustExecuteOnceNode"));
    // false and null would also come from zeroed memory alone; the true of m_reset_timer further
    // down is what needs the constructor to have run.
    EXPECT_FALSE(dynamic_cast<JustExecuteOnceNode&>(*once).m_executed);
    EXPECT_EQ(once->m_blueprint, nullptr);
    NodePtr wait(FactoryManager<Node>::create("WaitNode"));
    EXPECT_TRUE(dynamic_cast<WaitNode&>(*wait).m_reset_timer.m_value);
    EXPECT_EQ(wait->m_kind, node_decorator);
    EXPECT_EQ(wait->get_display_name(), "Wait");
    EXPECT_EQ(wait->icon_file(), "wait.png");
    EXPECT_EQ(once->description(), std::string("This node does not have documentation"));
    EXPECT_EQ(once->success_text(), nullptr);
}

// ---- Properties in the node document ---------------------------------------------------------------

TEST(NodePropertiesTest, LinksAreWrittenUnderTheirNamesWithTheirTypes)
{
    ChangeLinkedIntNode change;
    change.m_link.m_linked = true;
    change.m_link.m_name = "hp";
    change.m_new_val.m_value = 7;
    Json::Value value;
    change.to_json(value);
    // On a non-const value, jsoncpp's operator[] adds a missing member as null. The check
    // therefore passes for an absent key too, and leaves a null "NodeProperties" in value that the
    // later from_json is given.
    EXPECT_TRUE(value["NodeProperties"].isNull());
    const Json::Value& properties = value["Properties"];
    // jsoncpp keeps members sorted by name, so this order is alphabetical and says nothing about
    // the order of the node's members.
    EXPECT_EQ(properties.getMemberNames(), (std::vector<std::string>{"m_link", "m_new_val"}));
    EXPECT_EQ(properties["m_link"]["ID"], "Link<int>");
    EXPECT_EQ(properties["m_new_val"]["Value"][2], 7);

    ChangeLinkedFloatNode change_float;
    Json::Value float_value;
    change_float.to_json(float_value);
    EXPECT_EQ(float_value["Properties"]["m_link"]["ID"], "Link<float>");

    ChangeLinkedIntNode read;
    read.from_json(value);
    EXPECT_TRUE(read.m_link.m_linked);
    EXPECT_EQ(read.m_link.m_name, "hp");
    EXPECT_EQ(read.m_new_val.m_value, 7);

    // An entry of another "ID" is read by the member's own type; a missing one leaves its member.
    Json::Value partial;
    partial["Properties"]["m_new_val"]["ID"] = "Link<float>";
    partial["Properties"]["m_new_val"]["Value"] = Json::Value(Json::arrayValue);
    partial["Properties"]["m_new_val"]["Value"].append(false);
    partial["Properties"]["m_new_val"]["Value"].append("");
    partial["Properties"]["m_new_val"]["Value"].append(2.9);
    // The entry claims Link<float> and holds 2.9, but the member is a Link<int>, so the number is
    // cut to 2. The document has no "m_link", and the flag set by the previous read stays.
    read.from_json(partial);
    EXPECT_EQ(read.m_new_val.m_value, 2);
    EXPECT_TRUE(read.m_link.m_linked);
}

TEST(NodePropertiesTest, PropertiesOfTheWrongKindAreIgnored)
{
    ReportCapture reports;
    SwitchNode node;
    node.m_index.m_value = 2;
    // The wrong kind appears at each level: Properties itself, the entry of the link, and the
    // link's Value. One node is reused, so a value spoilt by an earlier text would show in the
    // later rounds too.
    for (const char* text : {R"({"Properties": [1, 2]})", R"({"Properties": {"m_index": 5}})",
                             R"({"Properties": {"m_index": {"Value": "two"}}})", R"({"Properties": 3})"})
    {
        Json::Value document;
        ASSERT_TRUE(parse_json(text, document, "test"));
        node.from_json(document);
        EXPECT_EQ(node.m_index.m_value, 2) << text;
    }
    SequenceNode sequence;
    Json::Value anything;
    anything["Properties"]["m_index"]["Value"] = 3;
    sequence.from_json(anything);
    Json::Value written;
    sequence.to_json(written);
    EXPECT_TRUE(written["Properties"].isNull());
}

TEST(NodePropertiesTest, AttachingRebindsLinkedLinksAndCloneGivesNothing)
{
    ReportCapture reports;
    // Declared before the nodes so that it is destroyed after them; their links keep pointers to
    // it and its variables.
    Blueprint blueprint;
    add_variable<int>(blueprint, "index").m_value = 1;
    SwitchNode bound;
    bound.m_index.m_linked = true;
    bound.m_index.m_name = "index";
    SwitchNode lost;
    lost.m_index.m_linked = true;
    lost.m_index.m_name = "gone";
    lost.m_index.m_value = 4;
    SwitchNode plain;
    // Attaching tries the saved name of each linked link. bound finds "index" and reads 1; lost
    // finds no "gone", so it loses its flag and falls back to its own 4; plain was never linked
    // and only receives the blueprint pointer.
    for (SwitchNode* node : {&bound, &lost, &plain})
        node->attach_to_blueprint(&blueprint, &blueprint);
    EXPECT_EQ(bound.m_index.get(), 1);
    EXPECT_FALSE(lost.m_index.m_linked);
    EXPECT_EQ(lost.m_index.get(), 4);
    EXPECT_EQ(plain.m_index.m_blueprint, &blueprint);
    EXPECT_FALSE(plain.m_index.m_linked);
    Json::Value saved;
    // The failed binding reaches the saved document: the flag is written as false, so reading it
    // back gives an unlinked link even if the variable is added later.
    lost.to_json(saved);
    EXPECT_FALSE(saved["Properties"]["m_index"]["Value"][0].asBool());
    EXPECT_TRUE(reports.texts().empty());

    EXPECT_EQ(bound.clone(), nullptr);
    EXPECT_EQ(blueprint.clone(), nullptr);
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"warning: Clone returns null"});
}

// ---- The node inspector ------------------------------------------------------------------------------

class NodeInspectorTest : public ImGuiFixture
{
};

TEST_F(NodeInspectorTest, NodesWithoutLinksDrawTheirNameOnly)
{
    SequenceNode sequence;
    // Starts as true so that the false below must come from show_in_editor().
    bool changed = true;
    frame([&] { changed = sequence.show_in_editor(); });
    EXPECT_FALSE(changed);

    // Every row is drawn, with labels or without; a bound link shows its variable.
    Blueprint blueprint;
    add_variable<float>(blueprint, "delay");
    WaitNode wait;
    wait.m_cur_time.m_linked = true;
    wait.m_cur_time.m_name = "delay";
    wait.attach_to_blueprint(&blueprint, &blueprint);
    for (const bool labels : {true, false})
    {
        // labels_visible is shared editor state, not a member of the node, so it is put back to
        // true after the loop for the tests that follow.
        labels_visible = labels;
        frame([&] { changed = wait.show_in_editor(); });
        EXPECT_FALSE(changed);
    }
    labels_visible = true;
    EXPECT_TRUE(wait.m_cur_time.m_linked);

    // A link whose variable was removed is unbound before it is drawn.
    blueprint.m_vars.erase("delay");
    // The variable is gone, so m_target must not be read any more. Drawing therefore has to look
    // the name up again before it shows the value; unbinding afterwards would be too late.
    frame([&] { wait.show_in_editor(); });
    EXPECT_FALSE(wait.m_cur_time.m_linked);
    EXPECT_EQ(wait.m_cur_time.m_target, nullptr);
}
// Every text the inspector of a registered node type draws is the visible part of its label: no
// hidden "##" id is shown (framed headers, which ImGui's log writes as "##title##", aside).
TEST_F(NodeInspectorTest, NoNodeInspectorShowsAHiddenId)
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // Guards against passing on an empty registry, where the loops would check nothing.
    std::size_t inspected = 0;
    for (auto& [category, types] : NodeFactoryManager::registry())
        for (auto& [name, factory] : types)
        {
            Node* node = factory->create();
            ASSERT_NE(node, nullptr) << name;
            std::string text;
            frame(
                [&]
                {
                    ImGui::LogToBuffer(INT_MAX); // every tree node open, as a list's "Elements"
                    node->show_in_editor();
                    // Copied before LogFinish(), which empties ImGui's log buffer.
                    text = g.LogBuffer.c_str();
                    ImGui::LogFinish();
                });
            engine_delete(node);
            ++inspected;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);)
            {
                const std::size_t start = line.find_first_not_of(' ');
                // A header line starts and ends with "##" after its indent. "  ##Elements##" has
                // start 2 and 14 characters, at least the 6 required, and is let through. The
                // minimum of four stops a lone "##" from counting as both ends at once. Testing
                // start first matters, as compare() throws for a position past the end.
                const bool header = start != std::string::npos && line.compare(start, 2, "##") == 0 &&
                                    line.size() >= start + 4 && line.compare(line.size() - 2, 2, "##") == 0;
                EXPECT_TRUE(header || line.find("##") == std::string::npos) << name << ": " << line;
            }
        }
    EXPECT_GT(inspected, 0u);
}

TEST_F(NodeInspectorTest, UnLinkUnbindsAndTheRowShowsTheOwnValueAgain)
{
    Blueprint blueprint;
    add_variable<int>(blueprint, "index");
    SwitchNode node;
    node.m_index.m_linked = true;
    node.m_index.m_name = "index";
    node.m_index.m_value = 3;
    node.attach_to_blueprint(&blueprint, &blueprint);
    ASSERT_TRUE(node.m_index.m_linked);

    ImVec2 unlink;
    // The linked row's last item is the UnLink button, so its centre is taken straight after
    // drawing. One frame has to run before click() for the position to be known; click() then gets
    // the same draw function for its own frames.
    const auto draw = [&]
    {
        show_link_in_editor(node.m_index, "index");
        unlink = last_item_center();
    };
    frame(draw);
    click(unlink, draw);
    EXPECT_FALSE(node.m_index.m_linked);
    EXPECT_EQ(node.m_index.m_name, "index");
    EXPECT_EQ(node.m_index.get(), 3);
}

// Opens and reads the link popups. The helpers take the draw function because ImGui keeps no
// widgets between frames: a popup lives on, and a key press is handled, only in frames that draw
// the row again.
class LinkEditorTest : public EditorProbe
{
protected:
    // Every blank-separated word a frame of draw shows up to the end of the open popup, whose
    // window ends the log (so it goes to a file, which keeps what was written).
    std::set<std::string> shown_words(const std::function<void()>& draw)
    {
        const TempTree folder;
        const std::string log = folder.path("shown.txt");
        frame(
            [&]
            {
                ImGui::LogToFile(INT_MAX, log.c_str());
                draw();
                // Closes the log file, so that everything is on disk before it is read back.
                ImGui::LogFinish();
            });
        std::ifstream text(log);
        std::set<std::string> words;
        for (std::string word; text >> word;)
            words.insert(word);
        return words;
    }
    // The open popup's identity scope.
    static ImGuiID open_popup()
    {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        // 0 stands for no open popup. ImGui fills in Window when the popup is first drawn, so this
        // may be called only after a frame has drawn it. The id serves as the hash seed for items
        // inside the popup.
        return g.OpenPopupStack.empty() ? 0 : g.OpenPopupStack.back().Window->ID;
    }
    // Opens the "Link" popup of the link labelled label.
    void open_link_popup(const std::string& label, const std::function<void()>& draw)
    {
        // A popup left open from an earlier step would take the press meant for the button, so it
        // is closed first; the frame after it lets the rows be drawn without it.
        if (open_popup() != 0)
            ImGui::ClosePopupToLevel(0, false);
        frame(draw);
        press(id_of({("Link##" + label).c_str()}, false), draw);
    }
    // Replaces the text of the open popup's filter (an empty text clears it).
    void set_filter(const char* text, const std::function<void()>& draw)
    {
        // ImGui hashes a label with the id of the window around it as seed, so the same hash gives
        // the id of the filter field without drawing it here.
        focus_field(ImHashStr("##filter_show_in_editor", 0, open_popup()), draw);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_Delete] = ImGuiKey_Delete;
        io.KeysDown[ImGuiKey_Delete] = true; // the field's text is selected: removed
        frame(draw);
        io.KeysDown[ImGuiKey_Delete] = false;
        type(text);
        frame(draw);
        // Gives up the field's focus, so that later presses reach the popup entries and buttons
        // instead of a text field being edited.
        ImGui::ClearActiveID();
        frame(draw);
    }
};

TEST_F(LinkEditorTest, ThePopupListsTheVariablesOfItsTypeThatPassTheFilterSharedByThatType)
{
    Blueprint blueprint;
    for (const char* name : {"speed", "speed_max", "delay"})
        add_variable<float>(blueprint, name);
    add_variable<int>(blueprint, "steps");
    Link<float> first;
    Link<float> second;
    Link<int> count;
    first.m_blueprint = &blueprint;
    second.m_blueprint = &blueprint;
    count.m_blueprint = &blueprint;
    const auto draw = [&]
    {
        show_link_in_editor(first, "first");
        show_link_in_editor(second, "second");
        show_link_in_editor(count, "count");
    };
    // The log also holds button and label texts, so listed() keeps only the words that are
    // variable names. steps is included to catch an int variable offered to a float link.
    const std::set<std::string> variables = {"speed", "speed_max", "delay", "steps"};
    const auto listed = [&]
    {
        std::set<std::string> names;
        for (const std::string& word : shown_words(draw))
            if (variables.count(word) != 0)
                names.insert(word);
        return names;
    };

    open_link_popup("first", draw);
    ASSERT_NE(open_popup(), 0u);
    EXPECT_EQ(listed(), (std::set<std::string>{"speed", "speed_max", "delay"})) << "the float variables";
    set_filter("SPEED", draw);
    EXPECT_EQ(listed(), (std::set<std::string>{"speed", "speed_max"}));
    set_filter("-max", draw);
    EXPECT_EQ(listed(), (std::set<std::string>{"speed", "delay"}));

    // The pattern stays for every float link; an int link has a filter of its own.
    open_link_popup("second", draw);
    EXPECT_EQ(listed(), (std::set<std::string>{"speed", "delay"}));
    open_link_popup("count", draw);
    EXPECT_EQ(listed(), (std::set<std::string>{"steps"}));

    // Picking an entry binds the link by the variable's name and closes the popup.
    open_link_popup("first", draw);
    // An entry's label starts with three blanks, and they are part of the hashed text.
    press(ImHashStr("   delay", 0, open_popup()), draw);
    EXPECT_TRUE(first.m_linked);
    EXPECT_EQ(first.m_name, "delay");
    EXPECT_FALSE(second.m_linked);
    EXPECT_EQ(open_popup(), 0u);

    open_link_popup("second", draw);
    set_filter("", draw); // the pattern outlives the test otherwise
    EXPECT_EQ(listed(), (std::set<std::string>{"speed", "speed_max", "delay"}));
}

TEST(LinkPopupTest, EntriesFollowTheTextFilterRules)
{
    const std::vector<std::string> names = {"Alpha", "alphabet", "beta", "speed_max"};
    const struct
    {
        const char* pattern;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"Alpha", "alphabet", "beta", "speed_max"}},
        {"ALP", {"Alpha", "alphabet"}}, // case does not matter
        {"bet", {"alphabet", "beta"}},
        {"beta,speed", {"beta", "speed_max"}}, // terms separated by commas
        {"-bet", {"Alpha", "speed_max"}},      // a leading '-' excludes
        {"gamma", {}},
    };
    for (const auto& test : cases)
    {
        std::vector<std::string> shown;
        // popup_entries is called without any ImGui frame; it pairs the plain name with the
        // indented text, the label under which the popup test above presses an entry.
        for (const auto& [name, text] : link_editor_detail::popup_entries(names, test.pattern))
        {
            EXPECT_EQ(text, "   " + name);
            shown.push_back(name);
        }
        EXPECT_EQ(shown, test.shown) << test.pattern;
    }
}
} // namespace
