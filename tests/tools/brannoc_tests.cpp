// Brannoc: component registration files from annotated component headers.
#include "source_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Two components with members, handlers and a forward declaration; a glued base and a body
// before any base word are not components.
const char* const audio_h = R"(// Plays sounds.
#pragma once
class Camera;
class AudioEmitter : public Component
{
public:
    COMPONENT
    [property] float m_a;
    [display] [custom] int m_b;
    [hold] int m_c;
    [link] void h(const LogicUpdate& e);
};
class Plain : public Component
{
    COMPONENT
};
class Glued : public Component{
    COMPONENT
    [property] int m_glued;
};
class Early { [property] int m_early; };
)";

// Two renderables in one header, and a component that is also renderable but found by
// "Component," first.
const char* const render_h = R"(class Model : public Renderable
{
    COMPONENT
    [property] Mesh* m_mesh;
};
class Sprite : public Renderable
{
    COMPONENT
};
class Both : public Component, public Renderable
{
    COMPONENT
};
)";

// No marker: one is inserted before the closing line. A member glued to a line comment is
// lost and its tag waits for the next member; "[custom]" alone records nothing.
const char* const player_h = R"(class Player : public Component
{
    [property] float m_speed = 2.0f;
    [property] [display] int m_both;
    [display] float m_fast;//quick
    int m_next;
    [custom] int m_alone;
    [link] void on_hit(const OnCollisionStarted& e);
    [link] void on_update(const LogicUpdate& e);
};
)";

// player_h after a run: the same text with an empty line and a tab-indented marker before the
// closing line. Written with escapes so that the tab and the bare empty line are visible.
const char* const player_h_marked = "class Player : public Component\n"
                                    "{\n"
                                    "    [property] float m_speed = 2.0f;\n"
                                    "    [property] [display] int m_both;\n"
                                    "    [display] float m_fast;//quick\n"
                                    "    int m_next;\n"
                                    "    [custom] int m_alone;\n"
                                    "    [link] void on_hit(const OnCollisionStarted& e);\n"
                                    "    [link] void on_update(const LogicUpdate& e);\n"
                                    "\n"
                                    "\tCOMPONENT\n"
                                    "};\n";

// Recognised by its name; the marker inside a block comment counts.
const char* const deep_h = R"(class DeepComponent
{
    /* COMPONENT */
};
)";

// A struct without a component class: the header is parsed, yet it gets no include line, no
// registration and no marker.
const char* const empty_h = "// nothing to register\nstruct Settings { int m_x; };\n";

// Headers the walk must not scan.
const char* const ignored_h = "class Ignored : public Component\n{\n    COMPONENT\n};\n";

// Lays out one tree that holds both headers to be scanned and files to be passed over. Those to be
// passed over declare the class Ignored, so a wrongly scanned file would show up as that name in
// the generated files and as an extra "parsing" line.
void write_component_tree(const SourceTree& tree)
{
    tree.write("engine/components/audio.h", audio_h);
    tree.write("engine/components/render.h", render_h);
    tree.write("engine/components/notes.txt", ignored_h);
    tree.write("engine/components/a.hpp", ignored_h);
    // Ends in .h, but has a second dot in its name.
    tree.write("engine/components/a.b.h", ignored_h);
    tree.write("engine/components/.hidden.h", ignored_h);
    // Subfolders are walked too, after the top level of both component folders, so deep.h is
    // parsed last.
    tree.write("engine/components/sub/deep.h", deep_h);
    tree.write("game/components/player.h", player_h);
    tree.write("game/components/empty.h", empty_h);
    // The targets of the links lie outside the component folders, so they could be reached only by
    // following a link.
    tree.write("outside/linked.h", ignored_h);
    tree.write("outside/folder/inner.h", ignored_h);
    std::filesystem::create_symlink(tree.path("outside/linked.h"), tree.path("engine/components/link.h"));
    std::filesystem::create_directory_symlink(tree.path("outside/folder"),
                                              tree.path("engine/components/linkdir"));
}

// Walk order: engine/components (audio.h, render.h), game/components (empty.h, player.h),
// engine/components/sub (deep.h); the lists come out last-appended first.
const char* const components_data_h = R"(#pragma once
#include "deep.h"
#include "player.h"
#include "render.h"
#include "audio.h"

REGISTER_COMPONENT(DeepComponent)

REGISTER_COMPONENT(Player)

REGISTER_COMPONENT(Both)

REGISTER_COMPONENT(Sprite)

REGISTER_COMPONENT(Model)

REGISTER_COMPONENT(Plain)

REGISTER_COMPONENT(AudioEmitter)

)";

// Shows where each tag leads. A [property] member is both shown and serialized, a [display] member
// only shown, a [hold] member only serialized, and a [link] method goes to CONNECT_EVENTS. Adding
// [custom] to [display] names a show function of the class, as with show_m_b. In Player, m_both is
// listed once per tag but serialized once, m_next is shown through the tag left over from m_fast,
// and m_alone appears nowhere. Classes come in reverse order, their members in declared order.
const char* const components_data_cpp = R"(#include "components_data.h"
#include "properties.h"
#include "events.h"

SHOW_FUNCTIONS(DeepComponent)
SHOW_PROPERTIES_NAMES(DeepComponent)
SHOW_PROPERTIES(DeepComponent)
SERIALIZE_COMPONENTS(DeepComponent)
ADD_DEPENDENCIES(DeepComponent)
CONNECT_EVENTS(DeepComponent)

SHOW_FUNCTIONS(Player, ShowAsDefault, ShowAsDefault, ShowAsDefault)
SHOW_PROPERTIES_NAMES(Player, m_speed, m_both, m_both, m_next)
SHOW_PROPERTIES(Player, &Player::m_speed, &Player::m_both, &Player::m_both, &Player::m_next)
SERIALIZE_COMPONENTS(Player, m_speed, m_both)
ADD_DEPENDENCIES(Player)
CONNECT_EVENTS(Player, &Player::on_hit, &Player::on_update)

SHOW_FUNCTIONS(Both)
SHOW_PROPERTIES_NAMES(Both)
SHOW_PROPERTIES(Both)
SERIALIZE_COMPONENTS(Both)
ADD_DEPENDENCIES(Both)
CONNECT_EVENTS(Both)

SHOW_FUNCTIONS(Sprite)
SHOW_PROPERTIES_NAMES(Sprite)
SHOW_PROPERTIES(Sprite)
SERIALIZE_COMPONENTS(Sprite)
ADD_DEPENDENCIES(Sprite)
CONNECT_EVENTS(Sprite)

SHOW_FUNCTIONS(Model, ShowAsDefault)
SHOW_PROPERTIES_NAMES(Model, m_mesh)
SHOW_PROPERTIES(Model, &Model::m_mesh)
SERIALIZE_COMPONENTS(Model, m_mesh)
ADD_DEPENDENCIES(Model)
CONNECT_EVENTS(Model)

SHOW_FUNCTIONS(Plain)
SHOW_PROPERTIES_NAMES(Plain)
SHOW_PROPERTIES(Plain)
SERIALIZE_COMPONENTS(Plain)
ADD_DEPENDENCIES(Plain)
CONNECT_EVENTS(Plain)

SHOW_FUNCTIONS(AudioEmitter, ShowAsDefault, &AudioEmitter::show_m_b)
SHOW_PROPERTIES_NAMES(AudioEmitter, m_a, m_b)
SHOW_PROPERTIES(AudioEmitter, &AudioEmitter::m_a, &AudioEmitter::m_b)
SERIALIZE_COMPONENTS(AudioEmitter, m_a, m_c)
ADD_DEPENDENCIES(AudioEmitter)
CONNECT_EVENTS(AudioEmitter, &AudioEmitter::h)

)";

// render.h is included twice, once for each of its two renderables. Both is absent, although it
// derives from Renderable, because it was recognised by its Component base.
const char* const renderables_data_h = R"(#pragma once
#include "graphics_utils.h"
#include "render.h"
#include "render.h"

ALL_RENDERABLES(Sprite, Model)
)";

// Without --verbose there is one line per scanned header, with the file name only, followed by the
// fixed closing lines. This text therefore also pins the order of the walk.
const char* const quiet_text = R"(parsing audio.h
parsing render.h
parsing empty.h
parsing player.h
parsing deep.h
parse complete
translating into code...
translating complete
)";

// The verbose lines follow the headers from top to bottom, unlike the generated lists. The tag
// carried past m_fast is reported at m_next, and m_alone is reported although it yields no
// generated code. Glued and Early get no line, and a header without components says so.
const char* const verbose_text = R"(parsing audio.h
Class: AudioEmitter
[property] m_a
[display] [custom] m_b
[hold] m_c
[link] h
Class: Plain
parsing render.h
Class: Model
[property] m_mesh
Class: Sprite
Class: Both
parsing empty.h
there is no component
parsing player.h
Class: Player
[property] m_speed
[property] [display] m_both
[display] m_next
[custom] m_alone
[link] on_hit
[link] on_update
parsing deep.h
Class: DeepComponent
parse complete
translating into code...
translating complete
)";

// The whole tree after a run, inputs included. Listing the untouched headers proves that the tool
// left them alone: of the inputs only player.h differs, by its inserted marker. The two symlinks
// have no entry.
std::map<std::string, std::string> expected_component_tree()
{
    return {
        {"engine/components/audio.h", audio_h},
        {"engine/components/render.h", render_h},
        {"engine/components/notes.txt", ignored_h},
        {"engine/components/a.hpp", ignored_h},
        {"engine/components/a.b.h", ignored_h},
        {"engine/components/.hidden.h", ignored_h},
        {"engine/components/sub/deep.h", deep_h},
        {"game/components/player.h", player_h_marked},
        {"game/components/empty.h", empty_h},
        {"outside/linked.h", ignored_h},
        {"outside/folder/inner.h", ignored_h},
        {"engine/data/components_data.h", components_data_h},
        {"engine/data/source/components_data.cpp", components_data_cpp},
        {"engine/data/renderables_data.h", renderables_data_h},
    };
}

TEST(Brannoc, WritesTheThreeFilesAndTheMarker)
{
    SourceTree tree;
    write_component_tree(tree);

    RunResult run = tree.run(brannoc_program);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, quiet_text);
    EXPECT_EQ(run.err, "");
    // Compares names and contents of the whole tree, so a missing, extra or wrongly edited file
    // fails here.
    EXPECT_EQ(tree.files(), expected_component_tree());
}

TEST(Brannoc, VerboseReportsClassesTagsAndMembers)
{
    SourceTree tree;
    write_component_tree(tree);

    RunResult run = tree.run(brannoc_program, {"--verbose"});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, verbose_text);
    // The option changes what is printed, not what is written: the expected tree is the same as
    // without it.
    EXPECT_EQ(tree.files(), expected_component_tree());
}

// With no class found, the three files are still written, so code that includes them has something
// to include. The test puts no header under game/components, and the run must succeed regardless.
TEST(Brannoc, NoComponentsStillWritesTheFixedLines)
{
    SourceTree tree;
    tree.write("engine/components/empty.h", empty_h);

    RunResult run = tree.run(brannoc_program);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "parsing empty.h\nparse complete\ntranslating into code...\ntranslating complete\n");
    EXPECT_EQ(tree.files(),
              (std::map<std::string, std::string>{
                  {"engine/components/empty.h", empty_h},
                  {"engine/data/components_data.h", "#pragma once\n\n"},
                  {"engine/data/source/components_data.cpp",
                   "#include \"components_data.h\"\n#include \"properties.h\"\n#include \"events.h\"\n\n"},
                  {"engine/data/renderables_data.h",
                   "#pragma once\n#include \"graphics_utils.h\"\n\nALL_RENDERABLES()\n"},
              }));
}

// One header before and after a run. A case where both texts are equal expects the tool to leave
// the file as it is.
struct MarkerCase
{
    // Printed with a failed check to tell which case it was.
    const char* name;
    std::string header;
    std::string edited; // the header after the run
};

// Marker insertion: an empty line and a tab with the marker before the closing line.
TEST(Brannoc, MarkerInsertion)
{
    // The cases fix the details of the edit. A last line without a line end gains one, and CR LF
    // files get CR LF on the inserted lines as well. When the closing line also holds a member,
    // the marker goes before that whole line, so m_a follows it. The word COMPONENT in a comment
    // or within a longer word counts as present, so nothing is inserted. In the last case the base
    // is glued to its brace, so B is not recognised as a component and gets no marker.
    const MarkerCase cases[] = {
        {"missing", "class A : public Component\n{\n    int m_a;\n};\n",
         "class A : public Component\n{\n    int m_a;\n\n\tCOMPONENT\n};\n"},
        {"last line without a line end", "class A : public Component\n{\n};",
         "class A : public Component\n{\n\n\tCOMPONENT\n};\n"},
        {"two classes", "class A : public Component\n{\n};\nclass B : public Component\n{\n};\n",
         "class A : public Component\n{\n\n\tCOMPONENT\n};\nclass B : public "
         "Component\n{\n\n\tCOMPONENT\n};\n"},
        {"closing line holds a member", "class A : public Component {\n    int m_a; };\n",
         "class A : public Component {\n\n\tCOMPONENT\n    int m_a; };\n"},
        {"inside a block comment", "class A : public Component\n{\n    /* COMPONENT */\n};\n",
         "class A : public Component\n{\n    /* COMPONENT */\n};\n"},
        {"part of a longer word", "class A : public Component\n{\n    NO_COMPONENT_HERE\n};\n",
         "class A : public Component\n{\n    NO_COMPONENT_HERE\n};\n"},
        {"lines ending in CR LF", "class A : public Component\r\n{\r\n};\r\n",
         "class A : public Component\r\n{\r\n\r\n\tCOMPONENT\r\n};\r\n"},
        {"abandoned class", "class A{};\nclass B : public Component{\n};\n",
         "class A{};\nclass B : public Component{\n};\n"},
    };
    for (const MarkerCase& c : cases)
    {
        // Each case gets a fresh tree, because a run edits the header and adds generated files.
        SourceTree tree;
        tree.write("game/components/a.h", c.header);
        RunResult run = tree.run(brannoc_program);
        // EXPECT instead of ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(run.exit_code, 0) << c.name;
        EXPECT_EQ(tree.read("game/components/a.h"), c.edited) << c.name;
    }
}

TEST(Brannoc, MarkerInsertionKeepsTheHeadersPermissions)
{
    SourceTree tree;
    tree.write("engine/components/a.h", "class A : public Component\n{\n};\n");
    // A mode that a newly created file would not normally get: under the usual umask of 022 it
    // would be 0644, so a replaced file that lost its permissions is noticed.
    std::filesystem::permissions(tree.path("engine/components/a.h"), std::filesystem::perms(0640));

    // Stops the test on failure, as the checks below mean nothing without a completed run.
    ASSERT_EQ(tree.run(brannoc_program).exit_code, 0);

    // Confirms that the header really was rewritten; on an untouched file the mode check would
    // pass without proving anything.
    EXPECT_EQ(tree.read("engine/components/a.h"), "class A : public Component\n{\n\n\tCOMPONENT\n};\n");
    EXPECT_EQ(tree.mode("engine/components/a.h"), 0640u);
}

// A body that opens and closes on one line would get the marker outside the class: that
// class is left alone with a notice, is still registered, and other classes get theirs.
TEST(Brannoc, OneLineClassIsLeftAloneWithANotice)
{
    const std::string header = "class Tiny : public Component { [property] int m_x; };\n"
                               "class Big : public Component\n{\n};\n";
    SourceTree tree;
    tree.write("engine/components/tiny.h", header);

    RunResult run = tree.run(brannoc_program);

    EXPECT_EQ(run.exit_code, 0);
    // The line of Tiny is unchanged while Big gets its marker, so one class that cannot be marked
    // does not stop the other in the same header.
    EXPECT_EQ(tree.read("engine/components/tiny.h"),
              "class Tiny : public Component { [property] int m_x; };\n"
              "class Big : public Component\n{\n\n\tCOMPONENT\n};\n");
    // Searched for as a part of the error output, so other text around the notice does not matter.
    EXPECT_NE(run.err.find("engine/components/tiny.h:1: class Tiny needs its COMPONENT marker"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Big"), std::string::npos) << run.err;
    // Two classes of one header share a single include line, and Big comes first because the list
    // runs from the last class found to the first.
    EXPECT_EQ(tree.read("engine/data/components_data.h"),
              "#pragma once\n#include \"tiny.h\"\n\nREGISTER_COMPONENT(Big)\n\nREGISTER_COMPONENT(Tiny)\n\n");
    // The member m_x is serialized, so a body on the same line as its class is still read for
    // tags.
    EXPECT_NE(tree.read("engine/data/source/components_data.cpp").find("SERIALIZE_COMPONENTS(Tiny, m_x)\n"),
              std::string::npos);
}

// Tags persist across classes and the renderable mark follows the recognising token.
TEST(Brannoc, RecognitionCases)
{
    // The expected output for one header, cut down to the parts that vary between cases.
    struct Case
    {
        const char* header;
        // Empty when the header is expected to yield no component, which also decides below
        // whether an include line is expected.
        const char* registrations; // components_data.h after its include lines
        const char* renderables;   // the ALL_RENDERABLES line
    };
    // Being renderable depends on which base is recognised: Renderable alone puts A in the list,
    // but Component ahead of it does not, and neither does a class name that merely contains the
    // word. Forward and friend declarations, a base glued to its brace and a Component member
    // inside the body register nothing. A class with the bases Base and Blueprint is registered,
    // while one with Base alone is not. The last case has three opening braces and two closing
    // ones, and A is registered all the same.
    const Case cases[] = {
        {"class A : public Renderable\n{\nCOMPONENT\n};\n", "REGISTER_COMPONENT(A)\n\n",
         "ALL_RENDERABLES(A)\n"},
        {"class A : public Component, public Renderable\n{\nCOMPONENT\n};\n", "REGISTER_COMPONENT(A)\n\n",
         "ALL_RENDERABLES()\n"},
        {"class RenderableComponent\n{\nCOMPONENT\n};\n", "REGISTER_COMPONENT(RenderableComponent)\n\n",
         "ALL_RENDERABLES()\n"},
        {"class Camera;\nfriend class Camera;\n", "", "ALL_RENDERABLES()\n"},
        {"class A : public Component{\nCOMPONENT\n};\n", "", "ALL_RENDERABLES()\n"},
        {"class A : public Base\n{\n    Component m_c;\n};\n", "", "ALL_RENDERABLES()\n"},
        {"class A : public Base, public Blueprint\n{\nCOMPONENT\n};\n", "REGISTER_COMPONENT(A)\n\n",
         "ALL_RENDERABLES()\n"},
        {"class A : public Component\n{\n COMPONENT\n {{\n }\n};\n", "REGISTER_COMPONENT(A)\n\n",
         "ALL_RENDERABLES()\n"},
    };
    for (const Case& c : cases)
    {
        SourceTree tree;
        tree.write("engine/components/a.h", c.header);
        // The header text serves as the label, since these cases have no name.
        ASSERT_EQ(tree.run(brannoc_program).exit_code, 0) << c.header;
        std::string includes = c.registrations[0] ? "#include \"a.h\"\n" : "";
        EXPECT_EQ(tree.read("engine/data/components_data.h"),
                  "#pragma once\n" + includes + "\n" + c.registrations)
            << c.header;
        std::string renderables = tree.read("engine/data/renderables_data.h");
        // Takes the last line of the file. Searching back from size() - 2 skips the final line
        // end, so the line end found is the one before the last line, and + 1 steps past it. For
        // "a\n\nALL\n", of size 7, the search starts at 5 and finds 2, and the text from 3 on is
        // "ALL\n".
        EXPECT_EQ(renderables.substr(renderables.rfind('\n', renderables.size() - 2) + 1), c.renderables)
            << c.header;
    }
}

} // namespace
