#include "engine/utils/file_writer.h"

#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"

#include "../resources/temp_tree.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
mode_t permissions(const std::string& path)
{
    struct stat status;
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// A whole number from the environment, or fallback when the variable is unset or not a number.
int environment_number(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0 ? static_cast<int>(value) : fallback;
}

// A level-shaped document of about size bytes whose every byte tells which version it is.
std::string level_text(std::size_t size, char version)
{
    std::string text = "{\"version\": 1, \"Level\": [\"";
    text += std::string(size > text.size() + 4 ? size - text.size() - 4 : 1, version);
    text += "\"]}\n";
    return text;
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
    // that is a non-empty folder (the rename is refused). The warning names the cause.
    const std::pair<std::string, std::string> cases[] = {
        {tree.path("blocker/a.level"), "Not a directory"},
        {tree.path("missing/a.level"), "No such file or directory"},
        {tree.path("levels/folder.level"), "Is a directory"},
    };
    for (const auto& [path, cause] : cases)
    {
        ReportCapture capture;
        EXPECT_FALSE(write_file(path, "new contents")) << path;
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Could not open file for writing: " +
                                                            path + " (" + cause + ")"});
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

// Saves killed with SIGKILL at moments spread over a save leave the old or the new file whole;
// the next save removes the temporary files they left. The count and the size (in MiB) can be
// raised through ZELK_KILLED_SAVES and ZELK_KILLED_SAVE_MIB (tests/engine/utils/kill_saves.sh).
TEST(FileWriter, KilledSavesLeaveAWholeFileAndTheNextSaveRemovesTheirTemporaries)
{
    const int kills = environment_number("ZELK_KILLED_SAVES", 5);
    const std::size_t size = static_cast<std::size_t>(environment_number("ZELK_KILLED_SAVE_MIB", 1)) << 20;
    TempTree tree;
    tree.make_folder("levels");
    const std::string target = tree.path("levels/big.level");
    const std::string versions[] = {level_text(size, 'a'), level_text(size, 'b')};

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_file(target, versions[0]));
    const auto one_save = std::chrono::steady_clock::now() - start;

    int leftovers = 0;
    for (int kill_number = 0; kill_number < kills; ++kill_number)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Saves the two versions in turn until it is killed.
            for (int turn = 1;; ++turn)
                write_file(target, versions[turn % 2]);
        }
        // The child is under way once its first temporary file shows (on a loaded machine it may
        // not run for a while); from there the moment moves through three save durations, so
        // kills land in every step of a save.
        const auto waited = std::chrono::steady_clock::now();
        while (tree.list("levels").size() < 2 &&
               std::chrono::steady_clock::now() - waited < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(one_save * (1 + 3 * (kill_number % 8)) / 8);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        const std::string contents = tree.read("levels/big.level");
        EXPECT_TRUE(contents == versions[0] || contents == versions[1])
            << "kill " << kill_number << ": " << contents.size() << " bytes";
        leftovers += static_cast<int>(tree.list("levels").size()) - 1;

        ASSERT_TRUE(write_file(target, versions[kill_number % 2]));
        EXPECT_EQ(tree.list("levels"), std::vector<std::string>{"big.level"}) << "kill " << kill_number;
        EXPECT_EQ(tree.read("levels/big.level"), versions[kill_number % 2]);
    }
    // Most kills land while the temporary file exists; the test shows nothing if none did.
    EXPECT_GT(leftovers, 0);
}

// A temporary file of a running process is left alone, as are the temporary files of other
// targets and files that only look similar; this process's own from an earlier save goes.
TEST(FileWriter, ASaveRemovesOnlyStaleTemporariesOfItsOwnTarget)
{
    TempTree tree;
    const std::string own = ".a.level." + std::to_string(getpid()) + ".7.tmp";
    const std::string running = ".a.level." + std::to_string(getppid()) + ".3.tmp";
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        std::_Exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string stale = ".a.level." + std::to_string(dead) + ".1.tmp";
    const std::vector<std::string> kept = {
        ".b.level." + std::to_string(dead) + ".1.tmp",  ".a.level." + std::to_string(dead) + ".tmp",
        ".a.level.x" + std::to_string(dead) + ".1.tmp", ".a.level." + std::to_string(dead) + ".1.tmp.old",
        "a.level." + std::to_string(dead) + ".1.tmp",   running};
    tree.write("levels/" + own, "own");
    tree.write("levels/" + stale, "stale");
    for (const std::string& name : kept)
        tree.write("levels/" + name, "kept");

    ASSERT_TRUE(write_file(tree.path("levels/a.level"), "new"));

    std::vector<std::string> expected = kept;
    expected.push_back("a.level");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree.list("levels"), expected);
}
