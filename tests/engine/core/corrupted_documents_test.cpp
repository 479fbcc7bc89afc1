// Shipped levels and archetypes with one reference broken: the read must fail with one clear
// error, release every object it had made exactly once and leave nothing behind (the sanitizers of
// the test build check the releases, the leak checker what is left).
#include "fuzz/document_inputs.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include "engine/utils/json_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
Json::Value shipped(const std::string& file)
{
    std::ifstream stream(source_root / file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    Json::Value document;
    EXPECT_TRUE(parse_json(text.str(), document, file)) << file;
    return document;
}

bool is_level(const std::string& file)
{
    return file.find(".level") != std::string::npos;
}

Json::Value& table_of(Json::Value& document, const std::string& file)
{
    return is_level(file) ? document["Level"][1] : document[1];
}

// Changes the last digit of a number, as a one-character slip in the file would.
Json::UInt64 slipped(Json::UInt64 number)
{
    return number - number % 10 + (number % 10 + 1) % 10;
}

// Reads the document as the game does (a level read into a scene; an archetype instantiated twice)
// and checks that every report is the read's refusal.
void expect_clean_refusal(const Json::Value& document, const std::string& file, const std::string& what)
{
    ReportCapture reports;
    const std::string text = json_to_string(document);
    if (is_level(file))
        document_inputs::level_input(text);
    else
        document_inputs::archetype_input(text);
    const std::string origin = is_level(file) ? " in level fuzz.level" : " in archetype fuzz.arch";
    ASSERT_FALSE(reports.texts().empty()) << file << ": " << what;
    for (const std::string& report : reports.texts())
    {
        EXPECT_EQ(report.rfind("error: Error during pointer deserialization: ", 0), 0u)
            << file << ": " << what;
        EXPECT_NE(report.find(origin), std::string::npos) << report;
    }
}

std::vector<std::string> shipped_documents()
{
    std::vector<std::string> files;
    for (const char* folder : {"resources/levels", "resources/archetypes"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_root / folder))
            files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

// Every table key of every archetype and a spread of those of every level (every tenth, so that
// each part of a level is hit: objects, components, behaviour trees, menus and their buttons).
TEST(CorruptedDocumentsTest, ASlippedTableKeyIsRefusedCleanly)
{
    for (const std::string& file : shipped_documents())
    {
        const Json::Value original = shipped(file);
        const Json::ArrayIndex count = table_of(const_cast<Json::Value&>(original), file).size();
        ASSERT_GT(count, 0u) << file;
        const Json::ArrayIndex step = is_level(file) ? 10 : 1;
        for (Json::ArrayIndex i = 0; i < count; i += step)
        {
            Json::Value document = original;
            Json::Value& key = table_of(document, file)[i]["Key"];
            key = slipped(key.asUInt64());
            expect_clean_refusal(document, file, "key " + std::to_string(i));
        }
    }
}

// The hub's first key slipped: the optimised game once crashed when the hub loaded.
// In the pause menu a reference of its second component slipped: the menu component read before it
// (with its buttons and the menu they point back at) goes with the failed read.
TEST(CorruptedDocumentsTest, TheHubAndThePauseMenuWithABrokenReferenceAreRefusedCleanly)
{
    Json::Value hub = shipped("resources/levels/Hub.level");
    Json::Value& key = hub["Level"][1][0]["Key"];
    key = slipped(key.asUInt64());
    expect_clean_refusal(hub, "resources/levels/Hub.level", "first key");

    Json::Value pause = shipped("resources/archetypes/pausemenu.arch");
    bool changed = false;
    for (Json::Value& entry : pause[1])
    {
        if (entry["Value"]["ID"] != "OpenPause")
            continue;
        Json::Value& owner = entry["Value"]["Value"]["Properties"]["owner"];
        owner = slipped(owner.asUInt64());
        changed = true;
    }
    ASSERT_TRUE(changed);
    expect_clean_refusal(pause, "resources/archetypes/pausemenu.arch", "OpenPause owner");
}
