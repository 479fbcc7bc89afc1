// Replays the committed fuzz corpus of each loader under the test build's sanitizers: every input
// must finish without a crash and within one second. The corpus holds the shipped files, their
// truncations, single-byte mutations and what fuzzing found (tests/engine/core/fuzz_corpus/<loader>/
// for the level, archetype and session documents, tests/fuzz/corpus/<loader>/ for the others).
#include "fuzz/loader_inputs.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path corpus_root = source_root / "tests" / "engine" / "core" / "fuzz_corpus";
const std::filesystem::path loader_corpus_root = source_root / "tests" / "fuzz" / "corpus";

std::vector<std::filesystem::path> corpus(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void replay(const std::filesystem::path& folder, void (*input)(std::string_view), std::size_t least = 20,
            double seconds = 1.0)
{
    const std::vector<std::filesystem::path> files = corpus(folder);
    ASSERT_GE(files.size(), least) << folder;
    {
        // An empty input first, untimed: it makes what a loader makes once per process (the
        // window of the mesh and font loaders, the scratch folder).
        ReportCapture capture;
        input("");
    }
    for (const std::filesystem::path& file : files)
    {
        const std::string bytes = contents(file);
        ReportCapture capture; // the loaders' reports are expected; only crashes and time count
        const auto start = std::chrono::steady_clock::now();
        input(bytes);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), seconds) << file;
    }
}
} // namespace

TEST(FuzzReplayTest, LevelCorpus)
{
    replay(corpus_root / "level", document_inputs::level_input);
}

TEST(FuzzReplayTest, ArchetypeCorpus)
{
    replay(corpus_root / "archetype", document_inputs::archetype_input);
}

TEST(FuzzReplayTest, SessionCorpus)
{
    replay(corpus_root / "session", document_inputs::session_input);
}

// The other loaders' corpora, one test each. A mesh or a font goes through the software OpenGL
// driver, which takes longer than a second for some inputs under the sanitizers.
struct LoaderCorpus
{
    const char* loader;
    void (*input)(std::string_view);
    double seconds = 1.0;
};

class LoaderCorpusTest : public testing::TestWithParam<LoaderCorpus>
{
};

TEST_P(LoaderCorpusTest, Replays)
{
    replay(loader_corpus_root / GetParam().loader, GetParam().input, 5, GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Loaders, LoaderCorpusTest,
                         testing::Values(LoaderCorpus{"tree", loader_inputs::tree_input},
                                         LoaderCorpus{"table", loader_inputs::table_input},
                                         LoaderCorpus{"biome", loader_inputs::biome_input},
                                         LoaderCorpus{"tile_map", loader_inputs::tile_map_input},
                                         LoaderCorpus{"level_obj", loader_inputs::level_obj_input},
                                         LoaderCorpus{"mesh", loader_inputs::mesh_input, 10.0},
                                         LoaderCorpus{"font", loader_inputs::font_input, 10.0},
                                         LoaderCorpus{"bank", loader_inputs::bank_input},
                                         LoaderCorpus{"editor_settings",
                                                      loader_inputs::editor_settings_input},
                                         LoaderCorpus{"editor_layout", loader_inputs::editor_layout_input},
                                         LoaderCorpus{"animation", loader_inputs::animation_input},
                                         LoaderCorpus{"config", loader_inputs::config_input},
                                         LoaderCorpus{"json", loader_inputs::json_input}),
                         [](const testing::TestParamInfo<LoaderCorpus>& info)
                         { return std::string(info.param.loader); });

// The seeds are whole documents: they read without a report.
TEST(FuzzReplayTest, TheSeedsReadCleanly)
{
    using Input = void (*)(std::string_view);
    const std::vector<std::pair<std::string, Input>> loaders = {
        {"level", document_inputs::level_input},
        {"archetype", document_inputs::archetype_input},
        {"session", document_inputs::session_input}};
    for (const auto& [loader, input] : loaders)
    {
        ReportCapture capture;
        input(contents(corpus_root / loader / "seed"));
        EXPECT_EQ(capture.texts(), std::vector<std::string>{}) << loader;
    }
}
