// Dravik: the event list from engine/core/events.h.
#include "source_tree.h"

#include <gtest/gtest.h>

namespace
{

// Stdout of a run without --verbose. It stays the same when events.h is absent, "parsing events.h"
// line included, as the first NoEvents case expects.
const char* const console_text =
    "parsing events.h\nparse complete\ntranslating into code...\ntranslating complete\n";

// Builds the whole text of engine/data/events_data.h, so the tests compare it byte for byte. An
// empty list gives ALL_EVENTS().
std::string events_data(const std::string& list)
{
    return "#pragma once\n#include \"events.h\"\n\nALL_EVENTS(" + list + ")\n";
}

// Each class tests one rule. Event and ToggleSet have no base and are left out. LogicUpdate is
// declared and then defined, yet must be listed once. OnCollisionStarted counts through
// CollisionEvent, while Derived, whose direct base is LogicUpdate, does not count although it
// inherits from Event indirectly.
const char* const events_h = R"(#pragma once
class Event
{
public:
    virtual ~Event() = default;
};
class LogicUpdate;
class LogicUpdate : public Event
{
};
class CollisionEvent : public Event {
    int m_id;
};
class OnCollisionStarted : public CollisionEvent
{
};
class Derived : public LogicUpdate
{
};
class ToggleSet{};
class WindowResized : public Event
{
    int m_width;
};
)";

TEST(Dravik, ListsTheEventClassesLastFirst)
{
    SourceTree tree;
    tree.write("engine/core/events.h", events_h);
    tree.make_folder("engine/data");

    RunResult run = tree.run(dravik_program);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, console_text);
    // Comparing the whole tree also proves that the header is untouched and no extra file is left.
    // LogicUpdate comes first in the header and so last in the list.
    EXPECT_EQ(tree.files(),
              (std::map<std::string, std::string>{
                  {"engine/core/events.h", events_h},
                  {"engine/data/events_data.h",
                   events_data("WindowResized, OnCollisionStarted, CollisionEvent, LogicUpdate")},
              }));
}

TEST(Dravik, VerboseReportsEachEventClass)
{
    SourceTree tree;
    tree.write("engine/core/events.h", events_h);
    tree.make_folder("engine/data");

    RunResult run = tree.run(dravik_program, {"--verbose"});

    EXPECT_EQ(run.exit_code, 0);
    // The report follows header order, the reverse of the written list, and has no line for
    // Derived, Event or ToggleSet.
    EXPECT_EQ(run.out, "parsing events.h\n"
                       "Class: LogicUpdate\n"
                       "Class: CollisionEvent\n"
                       "Class: OnCollisionStarted\n"
                       "Class: WindowResized\n"
                       "parse complete\ntranslating into code...\ntranslating complete\n");
}

// Without events.h, or without an event class in it, the list is empty; only a header that
// was read reports that it holds no event.
TEST(Dravik, NoEvents)
{
    struct Case
    {
        const char* header; // nullptr: no events.h
        const char* verbose_text;
    };
    // The second header holds only the base class and a forward declaration; neither counts as an
    // event, so the list stays empty although the file was read.
    const Case cases[] = {
        {nullptr, console_text},
        {"class Event\n{\n};\nclass LogicUpdate;\n",
         "parsing events.h\nthere is no event\nparse complete\ntranslating into code...\ntranslating "
         "complete\n"},
    };
    for (const Case& c : cases)
    {
        SourceTree tree;
        if (c.header)
            tree.write("engine/core/events.h", c.header);
        tree.make_folder("engine/data");

        RunResult quiet = tree.run(dravik_program);
        EXPECT_EQ(quiet.exit_code, 0);
        EXPECT_EQ(quiet.out, console_text);
        EXPECT_EQ(tree.read("engine/data/events_data.h"), events_data(""));

        // This run starts with the output of the quiet run already in place.
        RunResult verbose = tree.run(dravik_program, {"--verbose"});
        EXPECT_EQ(verbose.exit_code, 0);
        EXPECT_EQ(verbose.out, c.verbose_text);
    }
}

// A forward declaration names nothing: the event class after it keeps its own name.
TEST(Dravik, ForwardDeclarationLendsNoName)
{
    SourceTree tree;
    tree.write("engine/core/events.h", "class Object;\nclass LogicUpdate : public Event\n{\n};\n");
    tree.make_folder("engine/data");

    ASSERT_EQ(tree.run(dravik_program).exit_code, 0);

    // A name kept from the forward declaration would show up here as ALL_EVENTS(Object).
    EXPECT_EQ(tree.read("engine/data/events_data.h"), events_data("LogicUpdate"));
}

// Dravik creates no folder: a missing engine/data is a failed write, reported.
TEST(Dravik, MissingOutputFolderFails)
{
    SourceTree tree;
    tree.write("engine/core/events.h", events_h);

    RunResult run = tree.run(dravik_program);

    EXPECT_NE(run.exit_code, 0);
    // The match stops at the path, so the test does not depend on the wording of whatever follows
    // it.
    EXPECT_NE(run.err.find("dravik: error: cannot write engine/data/events_data.h"), std::string::npos)
        << run.err;
    EXPECT_FALSE(tree.exists("engine/data"));
}

} // namespace
