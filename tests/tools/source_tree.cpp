/*
 * Gives a test a scratch source tree on disk and runs a generator program in it as a child
 * process. The constructor makes two temporary folders: the tree that the file methods work on,
 * and a separate one for captured console text, so that a run's capture files don't appear in
 * files() or times(). run() forks, redirects the child's output, enters the tree and executes the
 * program, then collects its text and exit code. The destructor removes both folders.
 */
#include "source_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string make_temp_folder()
{
    std::string pattern = (fs::temp_directory_path() / "zelk_tools_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards; that
    // takes a writable buffer.
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    return pattern;
}

std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing file gives an empty string, just as an empty one does.
    text << in.rdbuf();
    return text.str();
}

} // namespace

SourceTree::SourceTree() : m_root(make_temp_folder()), m_capture(make_temp_folder()) {}

SourceTree::~SourceTree()
{
    std::error_code ec;
    // Without the owner's rights on the root its entries can't be removed, so they are restored
    // first. Errors go to ec because an exception must not leave a destructor.
    fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_root, ec);
    fs::remove_all(m_capture, ec);
}

void SourceTree::write(const std::string& relative, const std::string& text) const
{
    fs::path target = path(relative);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << relative;
}

void SourceTree::make_folder(const std::string& relative) const
{
    fs::create_directories(path(relative));
}

std::string SourceTree::read(const std::string& relative) const
{
    return read_whole(path(relative));
}

bool SourceTree::exists(const std::string& relative) const
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is missing still counts as
    // existing.
    return fs::exists(fs::symlink_status(path(relative), ec));
}

mode_t SourceTree::mode(const std::string& relative) const
{
    struct stat info = {};
    ::lstat(path(relative).c_str(), &info);
    // Drops the file type bits: 0100644 becomes 0644. A missing path leaves info zeroed and gives
    // 0.
    return info.st_mode & 07777;
}

std::map<std::string, std::string> SourceTree::files() const
{
    std::map<std::string, std::string> result;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root))
        if (entry.is_regular_file() && !entry.is_symlink())
            result[fs::relative(entry.path(), m_root).string()] = read_whole(entry.path().string());
    return result;
}

std::map<std::string, long long> SourceTree::times() const
{
    std::map<std::string, long long> result;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root))
    {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        struct stat info = {};
        ::stat(entry.path().c_str(), &info);
        result[fs::relative(entry.path(), m_root).string()] =
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    }
    return result;
}

void SourceTree::age_files() const
{
    // 2001-09-09: long before any run of the test.
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    // Afterwards times() gives 1000000000000000000 for these files, so one that a later run
    // rewrites stands out even if its text is unchanged.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root))
        if (entry.is_regular_file() && !entry.is_symlink())
            ::utimensat(AT_FDCWD, entry.path().c_str(), past, 0);
}

RunResult SourceTree::run(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options) const
{
    // exit_code stays -1 when no terminal can be opened, a value that a finished child can't
    // produce.
    RunResult result;
    const std::string out_path = m_capture + "/stdout";
    const std::string err_path = m_capture + "/stderr";

    // The terminal's far end is opened before the fork, so it is never closed while the
    // child may still write to it.
    int master = -1;
    int slave = -1;
    if (options.terminal)
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
            (slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY)) < 0)
        {
            ADD_FAILURE() << "no pseudo terminal";
            return result;
        }
    }

    // argv points into these strings, so words must stay alive and unchanged until execv.
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = ::fork();
    if (child == 0)
    {
        int out = options.terminal ? slave : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit leaves without running the test process's exit handlers or flushing its copied
        // stdio buffers. 127 reports a failed setup or a failed execv.
        if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
            ::chdir(m_root.c_str()) != 0)
            ::_exit(127);
        if (master >= 0)
        {
            ::close(master);
            ::close(slave);
        }
        // The limit and the ignored signal both survive execv. The limit also covers the capture
        // files.
        if (options.file_size_limit > 0)
        {
            // An oversized write then fails with EFBIG instead of killing the program.
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                                   static_cast<rlim_t>(options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    // The parent's own copy must be closed, or the read below would never see the end. Reading
    // comes before waitpid because a child that fills the terminal's buffer would block until
    // someone reads.
    if (options.terminal)
    {
        ::close(slave);
        // Read until the child has closed the terminal (EIO on Linux).
        char buffer[4096];
        for (;;)
        {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                result.out.append(buffer, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }

    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 3 stays 3; death by signal 11 becomes 139, as shells report it.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A terminal's text was already gathered above; the file is read only now that the child has
    // ended.
    if (master >= 0)
        ::close(master);
    else
        result.out = read_whole(out_path);
    result.err = read_whole(err_path);
    return result;
}
