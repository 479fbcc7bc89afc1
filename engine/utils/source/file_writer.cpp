#include "engine/utils/file_writer.h"

#include "engine/core/report.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Creates a new, empty temporary file beside the target; -1 when that is impossible.
int create_temporary(const std::string& folder, const std::string& name, std::string& temporary)
{
    static unsigned counter = 0;
    // The stem is cut so that the temporary name stays within a file name's 255 bytes.
    const std::string stem = name.substr(0, 200);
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

bool replace_file(const std::string& target, std::string_view contents)
{
    std::string folder;
    std::string name;
    split_path(target, folder, name);
    if (name.empty())
        return false;

    std::string temporary;
    const int fd = create_temporary(folder, name, temporary);
    if (fd < 0)
        return false;
    bool done = write_all(fd, contents) && keep_permissions(fd, target) && fsync(fd) == 0;
    done = close(fd) == 0 && done;
    done = done && rename(temporary.c_str(), target.c_str()) == 0;
    if (!done)
    {
        unlink(temporary.c_str());
        return false;
    }
    return sync_folder(folder);
}
} // namespace

bool write_file(const std::string& path, std::string_view contents)
{
    if (replace_file(resolve_target(path), contents))
        return true;
    report_warning("Could not open file for writing: " + path);
    return false;
}
