/*
 * Checks that a file name is accepted silently when it stays in its folder, and otherwise refused
 * with exactly one warning that quotes the name and gives the reason.
 */
#include "engine/utils/name_check.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

TEST(NameCheck, AcceptsPlainFileNames)
{
    ReportCapture capture;
    // The last two hold consecutive dots without being ".." itself, so a plain search for two dots
    // would wrongly refuse them.
    for (const char* name : {"level_1.level", "a", ".hidden.arch", "Curse Casual.ttf", "...", "x..y"})
        EXPECT_TRUE(check_file_name(name)) << name;
    EXPECT_EQ(capture.count(), 0u);
}

TEST(NameCheck, RefusesNamesThatLeaveTheirFolder)
{
    struct Case
    {
        // A std::string built with an explicit length keeps the embedded null: 7 + 1 + 4 = 12
        // characters, where a C string would end at "a.level".
        std::string name;
        std::string warning;
    };
    const Case cases[] = {
        {"", "warning: Invalid file name \"\": it is empty"},
        {".", "warning: Invalid file name \".\": it names a folder"},
        {"..", "warning: Invalid file name \"..\": it names a folder"},
        {"../zelk.config", "warning: Invalid file name \"../zelk.config\": it contains '/'"},
        {"sub/level.level", "warning: Invalid file name \"sub/level.level\": it contains '/'"},
        {"..\\level.level", "warning: Invalid file name \"..\\level.level\": it contains '\\'"},
        {std::string("a.level\0.png", 12), "warning: Invalid file name \"" +
                                               std::string("a.level\0.png", 12) +
                                               "\": it contains a null character"},
    };
    for (const Case& c : cases)
    {
        ReportCapture capture;
        EXPECT_FALSE(check_file_name(c.name)) << c.name;
        EXPECT_EQ(capture.texts(), std::vector<std::string>{c.warning});
    }
}
