// The game program itself, started as a player's desktop starts it: in a folder of its own with
// resources/ and "zelk.config", then ended from outside.
#include "engine/resources/temp_tree.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
// The leak checker names (and the suppressions match) the OpenGL driver's own allocations at exit
// only while the driver is loaded, and the game unloads it with its window; the test processes
// keep it loaded (keep_gl_driver_loaded). The game is given it preloaded, after the sanitizer's
// runtime, which must come first: then it is never unloaded.
std::string preloads_keeping_the_driver()
{
    std::string runtime;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libasan.so"))
                *static_cast<std::string*>(data) = info->dlpi_name;
            return 0;
        },
        &runtime);
    const char* driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    if (runtime.empty() || !std::filesystem::exists(driver))
        return {};
    return runtime + " " + driver;
}
#endif

// Starts the game in folder with its output in "output.txt" there.
pid_t start_game(const TempTree& folder)
{
#if defined(__SANITIZE_ADDRESS__)
    const std::string preloads = preloads_keeping_the_driver();
#endif
    const pid_t child = fork();
    if (child != 0)
        return child;
#if defined(__SANITIZE_ADDRESS__)
    if (!preloads.empty())
        setenv("LD_PRELOAD", preloads.c_str(), 1);
#endif
    if (chdir(folder.path().c_str()) == 0 && freopen("output.txt", "w", stdout) != nullptr &&
        freopen("output.txt", "a", stderr) != nullptr)
        execl(ZELK_GAME_PROGRAM, ZELK_GAME_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
}

// The child's wait status once it has ended, or nothing after the time given (then it is killed).
std::optional<int> wait_for(pid_t child, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return std::nullopt;
}

// SIGTERM (a desktop session ending) and SIGINT (Ctrl+C in a terminal) end the game as closing its
// window does: the loop quits, the engine shuts down, the profiler report is written and the
// program exits with 0 (in the test build, after the leak check found nothing).
TEST(GameProgram, AQuitSignalEndsTheGameInOrderAsClosingItsWindowDoes)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(strsignal(signal));
        TempTree folder;
        std::filesystem::copy(source_root / "resources", folder.path("resources"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(source_root / "zelk.config", folder.path("zelk.config"));
        const pid_t child = start_game(folder);
        ASSERT_GT(child, 0);
        // Running frames (or still starting: the request waits for the first frame). The signal
        // comes twice, as timeout(1) sends it (to the program and to its group): the second must
        // not cut the orderly exit short.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_EQ(kill(child, signal), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(kill(child, signal), 0);
        const std::optional<int> status = wait_for(child, std::chrono::seconds(120));
        const std::string output = folder.read("output.txt");
        ASSERT_TRUE(status.has_value()) << "the game did not end\n" << output;
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << output;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << output;
        // Written at the end of an orderly exit (empty when no scope was profiled).
        EXPECT_TRUE(folder.exists("profile_info.txt"));
    }
}
} // namespace
