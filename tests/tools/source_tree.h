// Test fixture of the generator tests: a temporary source tree of small headers in which a
// generator program is run as its own process, with its console text captured.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

inline const char* const brannoc_program = BRANNOC_PROGRAM;
inline const char* const fennick_program = FENNICK_PROGRAM;
inline const char* const ostrell_program = OSTRELL_PROGRAM;
inline const char* const dravik_program = DRAVIK_PROGRAM;

struct RunOptions
{
    // Largest file the program may write, in bytes (0: no limit); a larger write fails.
    long file_size_limit = 0;
    // Standard output is a terminal instead of a pipe.
    bool terminal = false;
};

struct RunResult
{
    int exit_code = -1;
    std::string out; // standard output
    std::string err; // standard error
};

class SourceTree
{
public:
    SourceTree();
    ~SourceTree();
    SourceTree(const SourceTree&) = delete;
    SourceTree& operator=(const SourceTree&) = delete;

    const std::string& root() const { return m_root; }
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    // Writes a file (creating its folders) or creates a folder, relative to the root.
    void write(const std::string& relative, const std::string& text) const;
    void make_folder(const std::string& relative) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    mode_t mode(const std::string& relative) const;

    // Every regular file of the tree (symbolic links not followed), by relative path.
    std::map<std::string, std::string> files() const;
    // The modification time of every regular file, in nanoseconds.
    std::map<std::string, long long> times() const;
    // Sets the modification time of every regular file to the same moment in the past.
    void age_files() const;

    // Runs a program with the tree's root as the working folder.
    RunResult run(const std::string& program, const std::vector<std::string>& args = {},
                  const RunOptions& options = {}) const;

private:
    std::string m_root;
    std::string m_capture; // a second folder for the captured console text
};
