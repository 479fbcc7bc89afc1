// What the four generators share: the command line, writing only what changed, safe file
// replacement, reported write failures and console colours on a terminal.
#include "source_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace
{

const char* const component_h = "class A : public Component\n{\n    COMPONENT\n    [property] int m_a;\n};\n";
const char* const node_h = "class WaitNode\n{\n    NODE\n    [hold] float m_time;\n};\n";
const char* const types_h = "enum E { a, b };\n";
const char* const events_h = "class LogicUpdate : public Event\n{\n};\n";

void write_shared_tree(const SourceTree& tree)
{
    tree.write("engine/components/a.h", component_h);
    tree.write("engine/nodes/n.h", node_h);
    tree.write("engine/utils/types.h", types_h);
    tree.write("engine/core/events.h", events_h);
    tree.make_folder("engine/data/source");
}

struct ProgramText
{
    const char* name;
    const char* program;
    const char* output; // the program's (first) output file
    std::string quiet;
    std::string verbose;
};

const std::string tail = "parse complete\ntranslating into code...\ntranslating complete\n";

std::vector<ProgramText> program_texts()
{
    return {
        {"brannoc", brannoc_program, "engine/data/components_data.h", "parsing a.h\n" + tail,
         "parsing a.h\nClass: A\n[property] m_a\n" + tail},
        {"fennick", fennick_program, "engine/data/source/nodes_data.cpp", "parsing n.h\n" + tail,
         "parsing n.h\nClass: WaitNode\n[hold] m_time\n" + tail},
        {"ostrell", ostrell_program, "engine/data/enums_data.h", tail, "Enum: E\na\nb\n" + tail},
        {"dravik", dravik_program, "engine/data/events_data.h", "parsing events.h\n" + tail,
         "parsing events.h\nClass: LogicUpdate\n" + tail},
    };
}

// Verbose mode needs exactly "--verbose" as the first argument; everything else is ignored.
TEST(GeneratorRun, CommandLine)
{
    struct Case
    {
        std::vector<std::string> args;
        bool verbose;
    };
    const Case cases[] = {
        {{}, false},
        {{"--Verbose"}, false},
        {{"-v"}, false},
        {{"--verbose "}, false},
        {{"verbose"}, false},
        {{"x", "--verbose"}, false},
        {{"--verbose"}, true},
        {{"--verbose", "extra"}, true},
        {{"--verbose", "--verbose"}, true},
    };
    SourceTree tree;
    write_shared_tree(tree);
    for (const ProgramText& p : program_texts())
    {
        for (const Case& c : cases)
        {
            RunResult run = tree.run(p.program, c.args);
            EXPECT_EQ(run.exit_code, 0) << p.name;
            EXPECT_EQ(run.out, c.verbose ? p.verbose : p.quiet)
                << p.name << " " << (c.args.empty() ? "" : c.args[0]);
        }
    }
}

void run_all(const SourceTree& tree)
{
    for (const char* program : {brannoc_program, fennick_program, ostrell_program, dravik_program})
        ASSERT_EQ(tree.run(program).exit_code, 0) << program;
}

// A second run over unchanged headers touches no file, headers with inserted markers
// included; a deleted output is written again.
TEST(GeneratorRun, SecondRunChangesNoFile)
{
    SourceTree tree;
    write_shared_tree(tree);
    tree.write("game/components/b.h", "class B : public Component\n{\n};\n");
    tree.write("game/nodes/m.h", "class MoveNode\n{\n};\n");
    run_all(tree);
    const std::map<std::string, std::string> first = tree.files();
    ASSERT_EQ(first.at("game/components/b.h"), "class B : public Component\n{\n\n\tCOMPONENT\n};\n");
    ASSERT_EQ(first.at("game/nodes/m.h"), "class MoveNode\n{\n\n\tNODE\n};\n");
    ASSERT_EQ(first.size(), 12u);

    tree.age_files();
    const std::map<std::string, long long> aged = tree.times();
    run_all(tree);

    EXPECT_EQ(tree.files(), first);
    EXPECT_EQ(tree.times(), aged);

    for (const char* output : {"engine/data/components_data.h", "engine/data/source/components_data.cpp",
                               "engine/data/renderables_data.h", "engine/data/source/nodes_data.cpp",
                               "engine/data/enums_data.h", "engine/data/events_data.h"})
        std::filesystem::remove(tree.path(output));
    run_all(tree);
    EXPECT_EQ(tree.files(), first);
}

// Files without an extension (a README, a Makefile) in any scanned folder are skipped: every
// program exits 0 and writes the same outputs as without them.
TEST(GeneratorRun, FilesWithoutExtensionAreSkipped)
{
    SourceTree plain;
    write_shared_tree(plain);
    plain.write("game/components/b.h", "class B : public Component\n{\n    COMPONENT\n};\n");
    plain.write("game/nodes/deep/m.h", "class MoveNode\n{\n    NODE\n};\n");
    run_all(plain);

    SourceTree extra;
    write_shared_tree(extra);
    extra.write("game/components/b.h", "class B : public Component\n{\n    COMPONENT\n};\n");
    extra.write("game/nodes/deep/m.h", "class MoveNode\n{\n    NODE\n};\n");
    const char* const folders[] = {"engine/components", "game/components", "engine/nodes", "game/nodes",
                                   "game/nodes/deep",   "engine/utils",    "engine/core"};
    for (const char* folder : folders)
    {
        extra.write(std::string(folder) + "/README", "notes\n");
        extra.write(std::string(folder) + "/Makefile", "all:\n");
    }
    for (const ProgramText& p : program_texts())
    {
        RunResult run = extra.run(p.program);
        EXPECT_EQ(run.exit_code, 0) << p.name << ": " << run.err;
        EXPECT_EQ(run.out, plain.run(p.program).out) << p.name;
    }
    std::map<std::string, std::string> outputs = extra.files();
    for (const char* folder : folders)
    {
        EXPECT_EQ(outputs[std::string(folder) + "/README"], "notes\n");
        outputs.erase(std::string(folder) + "/README");
        outputs.erase(std::string(folder) + "/Makefile");
    }
    EXPECT_EQ(outputs, plain.files());
}

// A changed output is replaced whole and keeps its permissions; a new one gets the ordinary
// creation mode.
TEST(GeneratorRun, RewrittenOutputKeepsItsPermissions)
{
    SourceTree tree;
    write_shared_tree(tree);
    tree.write("engine/data/enums_data.h", "stale\n");
    std::filesystem::permissions(tree.path("engine/data/enums_data.h"), std::filesystem::perms(0600));

    ASSERT_EQ(tree.run(ostrell_program).exit_code, 0);
    ASSERT_EQ(tree.run(dravik_program).exit_code, 0);

    EXPECT_EQ(tree.read("engine/data/enums_data.h"),
              "#pragma once\nENUM_NAMES(E, a, b)\nENUM_VALUES(E, 0, 1)\n\n");
    EXPECT_EQ(tree.mode("engine/data/enums_data.h"), 0600u);
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(tree.mode("engine/data/events_data.h"), 0666u & ~mask);
}

// An output that cannot be written is reported and the exit code is not 0; the other
// outputs are still written.
TEST(GeneratorRun, FailedOutputWriteIsReported)
{
    for (const ProgramText& p : program_texts())
    {
        SourceTree tree;
        write_shared_tree(tree);
        tree.make_folder(p.output); // a folder where the file should be

        RunResult run = tree.run(p.program);

        EXPECT_NE(run.exit_code, 0) << p.name;
        EXPECT_EQ(run.err.find(std::string(p.name) + ": error: cannot write " + p.output + ": "), 0u)
            << run.err;
        EXPECT_TRUE(std::filesystem::is_directory(tree.path(p.output))) << p.name;
        EXPECT_EQ(run.out, p.quiet) << p.name;
        if (p.name == std::string("brannoc"))
        {
            EXPECT_TRUE(tree.exists("engine/data/renderables_data.h"));
        }
    }
}

// A write cut short (here by a file size limit) never reaches the file it replaces: the old
// text stays whole and no temporary file is left behind.
TEST(GeneratorRun, ShortWriteLeavesTheOldFileWhole)
{
    SourceTree tree;
    std::string header = "// " + std::string(4000, '/') + "\nclass Big : public Component\n{\n";
    for (int i = 10; i < 40; ++i)
        header += "    [property] int m_value_" + std::to_string(i) + ";\n";
    header += "};\n";
    tree.write("engine/components/big.h", header);
    tree.write("engine/data/source/components_data.cpp", "old\n");

    RunResult run = tree.run(brannoc_program, {}, {.file_size_limit = 600});

    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find("brannoc: error: cannot insert the COMPONENT marker into engine/components/big.h: "
                           "cannot write the temporary file engine/components/.big.h."),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("brannoc: error: cannot write engine/data/source/components_data.cpp: "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(tree.files(), (std::map<std::string, std::string>{
                                {"engine/components/big.h", header},
                                {"engine/data/source/components_data.cpp", "old\n"},
                                {"engine/data/components_data.h",
                                 "#pragma once\n#include \"big.h\"\n\nREGISTER_COMPONENT(Big)\n\n"},
                                {"engine/data/renderables_data.h",
                                 "#pragma once\n#include \"graphics_utils.h\"\n\nALL_RENDERABLES()\n"},
                            }));
}

// On a terminal the colours are ANSI escapes: 7 the default, 11 bright cyan, 14 bright
// yellow, 15 bright white (the terminal turns each line feed into CR LF).
TEST(GeneratorRun, ColoursOnlyOnATerminal)
{
    SourceTree tree;
    write_shared_tree(tree);
    tree.write("engine/components/none.h", "struct S {};\n");

    RunResult run = tree.run(brannoc_program, {"--verbose"}, {.terminal = true});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "\x1b[0mparsing a.h\r\n"
                       "\x1b[0;96mClass: \x1b[0;93mA\r\n"
                       "\x1b[0;96m[property] \x1b[0;93mm_a\r\n"
                       "\x1b[0mparsing none.h\r\n"
                       "\x1b[0;97mthere is no component\r\n"
                       "\x1b[0mparse complete\r\n"
                       "translating into code...\r\n"
                       "translating complete\r\n");

    RunResult piped = tree.run(brannoc_program, {"--verbose"});
    EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
}

} // namespace
