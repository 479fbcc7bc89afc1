// Test fixture: a temporary folder tree (a resources/ tree or any other), removed with the object.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cstdlib>

class TempTree
{
public:
    TempTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelk-test-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
    }
    ~TempTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The absolute path of a path relative to the tree ("" gives the tree itself).
    std::string path(const std::string& relative = "") const
    {
        return relative.empty() ? m_root : m_root + "/" + relative;
    }

    // Writes a file, making its folders.
    void write(const std::string& relative, const std::string& contents = "") const
    {
        const std::filesystem::path file = path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }
    // Writes several empty files at once.
    void touch(const std::vector<std::string>& files) const
    {
        for (const std::string& file : files)
            write(file);
    }
    void make_folder(const std::string& relative) const
    {
        std::filesystem::create_directories(path(relative));
    }

    std::string read(const std::string& relative) const
    {
        std::ifstream file(path(relative), std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }

    // The names in one folder of the tree, sorted.
    std::vector<std::string> list(const std::string& relative = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path(relative)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_root;
};
