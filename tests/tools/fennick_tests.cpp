// Fennick: behaviour-node registration from annotated node headers.
#include "source_tree.h"

#include <gtest/gtest.h>

namespace
{

// B has the members of the documented example; SequenceNode is recognised by its name, has
// no marker, and its "[link]" is no tag for nodes; Helper's body opens before any base word.
const char* const basic_h = R"(#pragma once
class B : public Node
{
    NODE
    [property] float m_a;
    [display] [custom] int m_b;
    [hold] int m_c;
};
class Helper { [property] int m_x; };
class SequenceNode
{
    [link] [hold] int m_d;
};
class Selector : public Composite
{
    NODE
    [display] int m_e;
};
)";

// The text of basic_h after a run. The one difference is the blank line and tab-indented NODE
// before the closing brace of SequenceNode; B and Selector have their marker already, and Helper
// is no node. A change to basic_h has to be repeated here.
const char* const basic_h_marked = "#pragma once\n"
                                   "class B : public Node\n"
                                   "{\n"
                                   "    NODE\n"
                                   "    [property] float m_a;\n"
                                   "    [display] [custom] int m_b;\n"
                                   "    [hold] int m_c;\n"
                                   "};\n"
                                   "class Helper { [property] int m_x; };\n"
                                   "class SequenceNode\n"
                                   "{\n"
                                   "    [link] [hold] int m_d;\n"
                                   "\n"
                                   "\tNODE\n"
                                   "};\n"
                                   "class Selector : public Composite\n"
                                   "{\n"
                                   "    NODE\n"
                                   "    [display] int m_e;\n"
                                   "};\n";

// The marker stands only inside a block comment, yet it counts as present: the tests expect this
// header back unchanged.
const char* const chase_h = R"(class Chase : public Decorator
{
    /* NODE */
    [property] [custom] float m_speed;
};
)";

const char* const none_h = "struct Plain\n{\n};\n";

// Nodes and includes come in the reverse of reading order: chase.h is read last and stands first,
// and B, the first class of basic.h, ends the file. The tags decide the lists. In B, [property]
// puts m_a among both the shown and the serialized members, [display] only shows m_b, and [hold]
// only serializes m_c. [custom] replaces ShowAsDefault with &B::show_m_b. A list without members
// keeps just the class name, as in SHOW_FUNCTIONS(SequenceNode).
const char* const nodes_data_cpp = R"(#include "properties.h"
#include "chase.h"
#include "basic.h"

REGISTER_NODE(Chase)
SHOW_FUNCTIONS(Chase, &Chase::show_m_speed)
SHOW_PROPERTIES_NAMES(Chase, m_speed)
SHOW_PROPERTIES_NODES(Chase, &Chase::m_speed)
SERIALIZE_NODES(Chase, m_speed)

REGISTER_NODE(Selector)
SHOW_FUNCTIONS(Selector, ShowAsDefault)
SHOW_PROPERTIES_NAMES(Selector, m_e)
SHOW_PROPERTIES_NODES(Selector, &Selector::m_e)
SERIALIZE_NODES(Selector)

REGISTER_NODE(SequenceNode)
SHOW_FUNCTIONS(SequenceNode)
SHOW_PROPERTIES_NAMES(SequenceNode)
SHOW_PROPERTIES_NODES(SequenceNode)
SERIALIZE_NODES(SequenceNode, m_d)

REGISTER_NODE(B)
SHOW_FUNCTIONS(B, ShowAsDefault, &B::show_m_b)
SHOW_PROPERTIES_NAMES(B, m_a, m_b)
SHOW_PROPERTIES_NODES(B, &B::m_a, &B::m_b)
SERIALIZE_NODES(B, m_a, m_c)

)";

TEST(Fennick, WritesNodesDataAndTheMarker)
{
    // engine/data/source is not made here, so the run has to create the folder for its output,
    // unlike Dravik, which fails without one.
    SourceTree tree;
    tree.write("engine/nodes/basic.h", basic_h);
    tree.write("game/nodes/chase.h", chase_h);
    tree.write("game/nodes/none.h", none_h);

    RunResult quiet = tree.run(fennick_program);

    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_EQ(quiet.err, "");
    // Headers under engine/nodes are read before those under game/nodes, and nodes_data_cpp
    // depends on this order. none.h is announced too, though it adds no include to the output.
    EXPECT_EQ(quiet.out, "parsing basic.h\nparsing chase.h\nparsing none.h\n"
                         "parse complete\ntranslating into code...\ntranslating complete\n");
    EXPECT_EQ(tree.files(), (std::map<std::string, std::string>{
                                {"engine/nodes/basic.h", basic_h_marked},
                                {"game/nodes/chase.h", chase_h},
                                {"game/nodes/none.h", none_h},
                                {"engine/data/source/nodes_data.cpp", nodes_data_cpp},
                            }));
}

TEST(Fennick, VerboseReportsNodesAndTheirMembers)
{
    SourceTree tree;
    // Starting from the marked header shows that a marker inserted earlier is recognised and not
    // added a second time.
    tree.write("engine/nodes/basic.h", basic_h_marked);
    tree.write("game/nodes/chase.h", chase_h);
    tree.write("game/nodes/none.h", none_h);

    RunResult run = tree.run(fennick_program, {"--verbose"});

    EXPECT_EQ(run.exit_code, 0);
    // Members appear in header order with the tags that count for nodes, so m_d is reported with
    // [hold] but without its [link]. Helper and its tagged m_x are missing because it is not a
    // node.
    EXPECT_EQ(run.out, "parsing basic.h\n"
                       "Class: B\n"
                       "[property] m_a\n"
                       "[display] [custom] m_b\n"
                       "[hold] m_c\n"
                       "Class: SequenceNode\n"
                       "[hold] m_d\n"
                       "Class: Selector\n"
                       "[display] m_e\n"
                       "parsing chase.h\n"
                       "Class: Chase\n"
                       "[property] [custom] m_speed\n"
                       "parsing none.h\n"
                       "there is no node\n"
                       "parse complete\ntranslating into code...\ntranslating complete\n");
    // The same text as from the unmarked header: inserting the marker does not alter what is
    // registered.
    EXPECT_EQ(tree.read("engine/data/source/nodes_data.cpp"), nodes_data_cpp);
    EXPECT_EQ(tree.read("engine/nodes/basic.h"), basic_h_marked);
}

TEST(Fennick, NoNodesWritesTheIncludeAlone)
{
    SourceTree tree;
    // One node folder is empty and game/nodes does not exist; neither is an error.
    tree.make_folder("engine/nodes");

    RunResult run = tree.run(fennick_program);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "parse complete\ntranslating into code...\ntranslating complete\n");
    // The output is written even with nothing to register, and its missing folder is created.
    EXPECT_EQ(tree.files(), (std::map<std::string, std::string>{
                                {"engine/data/source/nodes_data.cpp", "#include \"properties.h\"\n\n"},
                            }));
}

TEST(Fennick, OneLineNodeIsLeftAloneWithANotice)
{
    // The closing brace shares its line with the rest of the class, unlike that of SequenceNode in
    // basic_h, where the marker gets a line of its own before the brace.
    const std::string header = "class WaitNode { [property] float m_time; };\n";
    SourceTree tree;
    tree.write("game/nodes/wait.h", header);

    RunResult run = tree.run(fennick_program);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(tree.read("game/nodes/wait.h"), header);
    // The notice goes to stderr with the path, line and class name, while the exit code stays 0.
    EXPECT_NE(run.err.find("game/nodes/wait.h:1: class WaitNode needs its NODE marker"), std::string::npos)
        << run.err;
    // The class is registered even though its header lacks the marker. The line feed in the
    // searched text makes sure that m_time is the last serialized member.
    EXPECT_NE(tree.read("engine/data/source/nodes_data.cpp").find("SERIALIZE_NODES(WaitNode, m_time)\n"),
              std::string::npos);
}

} // namespace
