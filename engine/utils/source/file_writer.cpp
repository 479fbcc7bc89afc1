#include "engine/utils/file_writer.h"

#include "engine/base/report.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The folder part of a path ("." when it has none) and its file name.
void split_path(const std::string& path, std::string& folder, std::string& name)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// A symbolic link is replaced by writing the file it points at; other paths stay as given.
std::string resolve_target(const std::string& path)
{
    struct stat link_status;
    if (lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return path;
    return resolved;
}

// The part of the target's name a temporary file carries: cut so that the temporary name
// stays within a file name's 255 bytes.
std::string temporary_stem(const std::string& name)
{
    return name.substr(0, 200);
}

// Reads a decimal number of at least one digit from text at at; false when there is none or it
// does not fit.
bool read_number(const std::string& text, size_t& at, unsigned long& number)
{
    const size_t start = at;
    number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    {
        if (number > (ULONG_MAX - 9) / 10)
            return false;
        number = number * 10 + static_cast<unsigned long>(text[at] - '0');
        ++at;
    }
    return at > start;
}

// The process id in a temporary file name of the target, ".<stem>.<pid>.<n>.tmp"; 0 when the
// entry is no such name.
pid_t temporary_owner(const std::string& entry, const std::string& stem)
{
    const std::string prefix = "." + stem + ".";
    const std::string suffix = ".tmp";
    if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    size_t at = prefix.size();
    unsigned long pid = 0;
    unsigned long serial = 0;
    if (!read_number(entry, at, pid) || at >= entry.size() || entry[at] != '.')
        return 0;
    ++at;
    if (!read_number(entry, at, serial) || at != entry.size() - suffix.size())
        return 0;
    if (pid == 0 || pid > static_cast<unsigned long>(INT_MAX))
        return 0;
    return static_cast<pid_t>(pid);
}

// Removes what earlier writes of this target left beside it: the temporary files of processes
// that no longer run (killed part-way through a write) and this process's own. A temporary file
// of a running process is left alone, as is any other file. Best effort: a folder that cannot
// be listed or a file that cannot be removed changes nothing for the write itself.
void remove_stale_temporaries(const std::string& folder, const std::string& name)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const std::string stem = temporary_stem(name);
    const pid_t self = getpid();
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing))
    {
        const std::string entry_name = entry->d_name;
        const pid_t owner = temporary_owner(entry_name, stem);
        if (owner == 0)
            continue;
        // kill with signal 0 only asks whether the process exists; EPERM means it does.
        if (owner == self || (kill(owner, 0) != 0 && errno == ESRCH))
            stale.push_back(folder + "/" + entry_name);
    }
    closedir(listing);
    for (const std::string& path : stale)
    {
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            unlink(path.c_str());
    }
}

// Creates a new, empty temporary file beside the target; -1 when that is impossible.
int create_temporary(const std::string& folder, const std::string& name, std::string& temporary)
{
    static unsigned counter = 0;
    const std::string stem = temporary_stem(name);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary =
            folder + "/." + stem + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool write_all(int fd, std::string_view contents)
{
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0)
    {
        const ssize_t written = write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The replaced file keeps the permission bits of the one it replaces; a new file gets the
// default of the process (0666 less the umask), as any created file would.
bool keep_permissions(int fd, const std::string& target)
{
    struct stat old_status;
    if (stat(target.c_str(), &old_status) != 0)
        return true;
    return fchmod(fd, old_status.st_mode & 07777) == 0;
}

// Makes the rename itself durable. File systems that cannot sync a folder say EINVAL; the
// rename is done all the same there.
bool sync_folder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

// Replaces the target's contents; returns 0 on success, otherwise the errno of the step that
// failed.
int replace_file(const std::string& target, std::string_view contents)
{
    std::string folder;
    std::string name;
    split_path(target, folder, name);
    if (name.empty())
        return EISDIR;

    remove_stale_temporaries(folder, name);
    std::string temporary;
    const int fd = create_temporary(folder, name, temporary);
    if (fd < 0)
        return errno != 0 ? errno : EEXIST;
    int error = 0;
    if (!write_all(fd, contents) || !keep_permissions(fd, target) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        unlink(temporary.c_str());
        return error;
    }
    return sync_folder(folder) ? 0 : errno;
}
} // namespace

bool write_file(const std::string& path, std::string_view contents)
{
    const int error = replace_file(resolve_target(path), contents);
    if (error == 0)
        return true;
    report_warning("Could not open file for writing: " + path + " (" + std::strerror(error) + ")");
    return false;
}
