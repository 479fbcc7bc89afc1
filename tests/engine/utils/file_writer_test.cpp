#include "engine/utils/file_writer.h"

#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"

#include "../resources/temp_tree.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
mode_t permissions(const std::string& path)
{
    struct stat status;
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}
} // namespace

TEST(FileWriter, CreatesAndReplacesFilesLeavingNoTemporary)
{
    TempTree tree;
    ReportCapture capture;
    EXPECT_TRUE(write_file(tree.path("a.level"), "first"));
    EXPECT_EQ(tree.read("a.level"), "first");
    EXPECT_TRUE(write_file(tree.path("a.level"), std::string("second\0with a null", 17)));
    EXPECT_EQ(tree.read("a.level"), std::string("second\0with a null", 17));
    EXPECT_TRUE(write_file(tree.path("a.level"), ""));
    EXPECT_EQ(tree.read("a.level"), "");
    EXPECT_EQ(tree.list(), std::vector<std::string>{"a.level"});
    EXPECT_EQ(capture.count(), 0u);
}

TEST(FileWriter, KeepsTheOldFilesPermissions)
{
    TempTree tree;
    tree.write("shared.session_data", "old");
    chmod(tree.path("shared.session_data").c_str(), 0640);
    ASSERT_TRUE(write_file(tree.path("shared.session_data"), "new"));
    EXPECT_EQ(permissions(tree.path("shared.session_data")), 0640u);
    EXPECT_EQ(tree.read("shared.session_data"), "new");
}

TEST(FileWriter, WritesThroughASymbolicLinkAndKeepsTheLink)
{
    TempTree tree;
    tree.write("real/a.level", "old");
    std::filesystem::create_symlink(tree.path("real/a.level"), tree.path("link.level"));
    ASSERT_TRUE(write_file(tree.path("link.level"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path("link.level")));
    EXPECT_EQ(tree.read("real/a.level"), "new");
}

TEST(FileWriter, FailedWritesAreReportedAndChangeNothing)
{
    TempTree tree;
    tree.write("blocker", "a regular file where a folder should be");
    tree.write("levels/kept.level", "old contents");
    tree.make_folder("levels/folder.level/inside");
    // Each fails even for root: a path through a regular file, a missing folder, and a target
    // that is a non-empty folder (the rename is refused).
    for (const std::string& path :
         {tree.path("blocker/a.level"), tree.path("missing/a.level"), tree.path("levels/folder.level")})
    {
        ReportCapture capture;
        EXPECT_FALSE(write_file(path, "new contents")) << path;
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{"warning: Could not open file for writing: " + path});
    }
    EXPECT_EQ(tree.read("blocker"), "a regular file where a folder should be");
    EXPECT_EQ(tree.read("levels/kept.level"), "old contents");
    EXPECT_EQ(tree.list("levels"), (std::vector<std::string>{"folder.level", "kept.level"}));
    EXPECT_EQ(tree.list("levels/folder.level"), std::vector<std::string>{"inside"});
}

TEST(FileWriterDeathTest, AWriterKilledPartWayLeavesTheOldFileAndOnlyAHiddenTemporary)
{
    TempTree tree;
    const std::string old_contents(10000, 'o');
    tree.write("levels/a.level", old_contents);
    const std::string target = tree.path("levels/a.level");
    // The file-size limit kills the writing process with SIGXFSZ once it has written 64 KiB of
    // the new contents.
    const auto write_under_limit = [&]
    {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        const rlimit small_files{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &small_files);
        write_file(target, std::string(1 << 20, 'n'));
        std::_Exit(0);
    };
    EXPECT_EXIT(write_under_limit(), testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(tree.read("levels/a.level"), old_contents);
    const std::vector<std::string> left = tree.list("levels");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1], "a.level");
    EXPECT_EQ(left[0].rfind(".a.level.", 0), 0u) << left[0];
    // The leftover is hidden from the resource scan.
    ResourceManager manager(tree.path());
    manager.scan_resources();
    ASSERT_EQ(manager.table<Level>().size(), 1u);
    EXPECT_NE(manager.table<Level>().find("a.level"), nullptr);
}
