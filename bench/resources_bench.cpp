// The resource scan against a bare recursive std::filesystem walk of the same generated tree of
// 10,000 files: the scan sorts each folder and enters every file into its tables, and should
// cost at most twice the walk.
#include "engine/resources/resource_manager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int top_folders = 10;
constexpr int sub_folders = 10;
constexpr int files_per_folder = 100;

// 10 folders of 10 sub-folders of 100 files each, of mixed types as a game's resources are.
class GeneratedTree
{
public:
    GeneratedTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelk-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        const char* extensions[] = {".png",  ".obj", ".level",         ".wav",
                                    ".arch", ".txt", ".anim.walk.fbx", ".jpg"};
        for (int top = 0; top < top_folders; ++top)
        {
            for (int sub = 0; sub < sub_folders; ++sub)
            {
                const std::string folder =
                    m_root + "/resources/group_" + std::to_string(top) + "/set_" + std::to_string(sub);
                std::filesystem::create_directories(folder);
                for (int file = 0; file < files_per_folder; ++file)
                    std::ofstream(folder + "/file_" + std::to_string(top * 1000 + sub * 100 + file) +
                                  extensions[file % 8]);
            }
        }
    }
    ~GeneratedTree() { std::filesystem::remove_all(m_root); }
    std::string resources() const { return m_root + "/resources"; }

private:
    std::string m_root;
};

const GeneratedTree& tree()
{
    static const GeneratedTree generated;
    return generated;
}

void scan_resources(benchmark::State& state)
{
    const std::string root = tree().resources();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto manager = std::make_unique<ResourceManager>(root);
        state.ResumeTiming();
        manager->scan_resources();
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * top_folders * sub_folders * files_per_folder);
}
BENCHMARK(scan_resources)->Unit(benchmark::kMillisecond);

void bare_filesystem_walk(benchmark::State& state)
{
    const std::string root = tree().resources();
    for (auto _ : state)
    {
        size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            files += entry.is_regular_file();
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * top_folders * sub_folders * files_per_folder);
}
BENCHMARK(bare_filesystem_walk)->Unit(benchmark::kMillisecond);
} // namespace
