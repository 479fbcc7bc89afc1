// Ostrell: enum name and value tables from engine/utils/types.h.
#include "source_tree.h"

#include <gtest/gtest.h>

namespace
{

const char* const console_text = "parse complete\ntranslating into code...\ntranslating complete\n";

struct EnumCase
{
    const char* header;
    const char* blocks; // enums_data.h after its "#pragma once" line
};

TEST(Ostrell, EnumTables)
{
    const EnumCase cases[] = {
        // "=" replaces the value just given, "<<" shifts it; the next one counts on.
        {"enum E { a, b = 5, c, d = 1 << 3, e };\n",
         "ENUM_NAMES(E, a, b, c, d, e)\nENUM_VALUES(E, 0, 5, 6, 8, 9)\n\n"},
        {"enum class E {\n    a,\n    b\n};\n", "ENUM_NAMES(E, a, b)\nENUM_VALUES(E, 0, 1)\n\n"},
        {"enum E{ a, b };\n", "ENUM_NAMES(E, a, b)\nENUM_VALUES(E, 0, 1)\n\n"},
        // Every token after the name is an enumerator candidate, the underlying type too.
        {"enum class E : int\n{\n    a,\n    b\n};\n",
         "ENUM_NAMES(E, int, a, b)\nENUM_VALUES(E, 0, 1, 2)\n\n"},
        // A comment glued to an enumerator drops it; numbers are read from the token's start.
        {"enum E\n{\n    a,//first\n    b, // second\n    c = -1,\n    d = 0x10,\n    e = +7,\n    f\n};\n",
         "ENUM_NAMES(E, b, c, d, e, f)\nENUM_VALUES(E, 0, -1, 0, 7, 8)\n\n"},
        {"enum E { b=5, c };\n", "ENUM_NAMES(E, b=5, c)\nENUM_VALUES(E, 0, 1)\n\n"},
        // The last enum of the header comes first.
        {"// Shared enums.\n#pragma once\nenum A { x };\n\nenum B { y, z };\n",
         "ENUM_NAMES(B, y, z)\nENUM_VALUES(B, 0, 1)\n\nENUM_NAMES(A, x)\nENUM_VALUES(A, 0)\n\n"},
        // An enum without a body takes the following tokens until a body closes.
        {"enum class E;\nenum F { a };\n", "ENUM_NAMES(E, enum, F, a)\nENUM_VALUES(E, 0, 1, 2)\n\n"},
        // Tokens inside a block comment are scanned; only the opening and closing ones are not.
        {"/* enum */ X { a };\n", "ENUM_NAMES(X, a)\nENUM_VALUES(X, 0)\n\n"},
        {"/*note*/ enum E { a, */ b };\n", "ENUM_NAMES(E, a, b)\nENUM_VALUES(E, 0, 1)\n\n"},
        // The limits of 32 bits are values like any other.
        {"enum E { a = 2147483647, b = -2147483648, c = 1 << 30, d = -1 << 31, e };\n",
         "ENUM_NAMES(E, a, b, c, d, e)\nENUM_VALUES(E, 2147483647, -2147483648, 1073741824, -2147483648, "
         "-2147483647)\n\n"},
        {"enum E { a = 007, b = -0 };\n", "ENUM_NAMES(E, a, b)\nENUM_VALUES(E, 7, 0)\n\n"},
        {"struct S { int m_x; };\n", ""},
    };
    for (const EnumCase& c : cases)
    {
        SourceTree tree;
        tree.write("engine/utils/types.h", c.header);
        tree.make_folder("engine/data");

        RunResult run = tree.run(ostrell_program);

        EXPECT_EQ(run.exit_code, 0) << c.header;
        EXPECT_EQ(run.out, console_text) << c.header;
        EXPECT_EQ(run.err, "") << c.header;
        EXPECT_EQ(tree.files(), (std::map<std::string, std::string>{
                                    {"engine/utils/types.h", c.header},
                                    {"engine/data/enums_data.h", std::string("#pragma once\n") + c.blocks},
                                }))
            << c.header;
    }
}

TEST(Ostrell, VerboseReportsEnumsAndEnumerators)
{
    SourceTree tree;
    tree.write("engine/utils/types.h", "enum A { x };\nenum class B { y = 3, z };\n");
    tree.make_folder("engine/data");

    RunResult run = tree.run(ostrell_program, {"--verbose"});

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, std::string("Enum: A\nx\nEnum: B\ny\nz\n") + console_text);
}

TEST(Ostrell, MissingHeaderGivesTheFixedLine)
{
    SourceTree tree;
    tree.make_folder("engine/data");

    RunResult run = tree.run(ostrell_program);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, console_text);
    EXPECT_EQ(tree.read("engine/data/enums_data.h"), "#pragma once\n");
}

// A malformed enum is reported with its line, no output is written (an old one stays as it
// was) and the exit code is not 0.
TEST(Ostrell, MalformedEnumsWriteNothing)
{
    struct Case
    {
        const char* header;
        const char* problem;
    };
    const Case cases[] = {
        {"enum E { = 1, a };", ":1: malformed enum E: \"=\" before any enumerator"},
        {"enum E { a };\nenum F {\n << 2, b };", ":3: malformed enum F: \"<<\" before any enumerator"},
        {"enum E { a = b, c };", ":1: malformed enum E: the value \"b,\" is not a number"},
        {"enum E { a = (1), c };", ":1: malformed enum E: the value \"(1),\" is not a number"},
        {"enum E { a = -, c };", ":1: malformed enum E: the value \"-,\" is not a number"},
        {"enum E { a = };", ":1: malformed enum E: the value \"};\" is not a number"},
        {"enum E { a = 2147483648 };",
         ":1: malformed enum E: the value \"2147483648\" is outside the 32-bit range"},
        {"enum E { a = -2147483649 };",
         ":1: malformed enum E: the value \"-2147483649\" is outside the 32-bit range"},
        {"enum E { a = 99999999999999999999999 };",
         ":1: malformed enum E: the value \"99999999999999999999999\" is outside the 32-bit range"},
        {"enum E { a = 1 << 32 };", ":1: malformed enum E: the shift \"32\" is outside 0 to 31"},
        {"enum E { a = 1 << -1 };", ":1: malformed enum E: the shift \"-1\" is outside 0 to 31"},
        {"enum E { a = 1 << x };", ":1: malformed enum E: the shift \"x\" is not a number"},
        {"enum E { a = 3 << 30 };", ":1: malformed enum E: the value 3 << 30 is outside the 32-bit range"},
        {"enum E { a = 1 << 31 };", ":1: malformed enum E: the value 1 << 31 is outside the 32-bit range"},
        {"enum E {\n a = 2147483647,\n b };",
         ":3: malformed enum E: the enumerator b would get the value 2147483648, outside the 32-bit range"},
        {"enum { a };", ":1: malformed enum: an enum without a name"},
    };
    for (const Case& c : cases)
    {
        SourceTree tree;
        tree.write("engine/utils/types.h", c.header);
        tree.write("engine/data/enums_data.h", "old text\n");

        RunResult run = tree.run(ostrell_program);

        EXPECT_NE(run.exit_code, 0) << c.header;
        EXPECT_EQ(run.err, std::string("ostrell: error: engine/utils/types.h") + c.problem +
                               "; engine/data/enums_data.h is not written\n")
            << c.header;
        EXPECT_EQ(run.out, "") << c.header;
        EXPECT_EQ(tree.read("engine/data/enums_data.h"), "old text\n") << c.header;
    }
}

} // namespace
