// Replays the committed fuzz corpus of each document loader (level, archetype, session) under the
// test build's sanitizers: every input must finish without a crash and within one second. The
// corpus holds the shipped files, their truncations, single-byte mutations and every input that
// once crashed (tests/engine/core/fuzz_corpus/<loader>/).
#include "fuzz/document_inputs.h"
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

std::vector<std::filesystem::path> corpus(const std::string& loader)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus_root / loader))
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

void replay(const std::string& loader, void (*input)(std::string_view))
{
    const std::vector<std::filesystem::path> files = corpus(loader);
    ASSERT_GE(files.size(), 20u) << loader;
    for (const std::filesystem::path& file : files)
    {
        const std::string bytes = contents(file);
        ReportCapture capture; // the loaders' reports are expected; only crashes and time count
        const auto start = std::chrono::steady_clock::now();
        input(bytes);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 1.0) << file;
    }
}
} // namespace

TEST(FuzzReplayTest, LevelCorpus)
{
    replay("level", document_inputs::level_input);
}

TEST(FuzzReplayTest, ArchetypeCorpus)
{
    replay("archetype", document_inputs::archetype_input);
}

TEST(FuzzReplayTest, SessionCorpus)
{
    replay("session", document_inputs::session_input);
}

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
