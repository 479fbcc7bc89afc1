/*
 * Checks the JSON file helpers by writing and reading real files in a temporary folder and
 * comparing both the resulting document and the captured warnings. The sample document plays two
 * parts: it is the content of the write-and-read-back test, and it prefills the target in the
 * failure tests, so a reader that clears or partly fills its target is caught. The captures are
 * created after the files are set up, so they count reports from the reading step alone.
 */
#include "engine/utils/json_io.h"

#include "../resources/temp_tree.h"
#include "support/report_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/value.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace
{
Json::Value sample_document()
{
    Json::Value document;
    document["name"] = "hub.level";
    document["version"] = 1u;
    document["scale"] = 0.1;
    // Indexing a missing member creates it as null, and the first append turns that null into an
    // array.
    document["list"].append(true);
    document["list"].append(Json::Value());
    document["list"].append(-7);
    return document;
}
} // namespace

TEST(JsonIo, WritesTheDefaultStreamWriterFormAndReadsItBack)
{
    TempTree tree;
    const Json::Value document = sample_document();
    ASSERT_TRUE(write_json_file(tree.path("a.level"), document));
    // Tabs per level, " : " between key and value, members in key order, 17 significant digits
    // and no final line break.
    EXPECT_EQ(tree.read("a.level"), "{\n\t\"list\" : \n\t[\n\t\ttrue,\n\t\tnull,\n\t\t-7\n\t],\n"
                                    "\t\"name\" : \"hub.level\",\n\t\"scale\" : 0.10000000000000001,\n"
                                    "\t\"version\" : 1\n}");
    Json::Value read;
    ReportCapture capture;
    ASSERT_TRUE(read_json_file(tree.path("a.level"), read));
    // Equal as documents; jsoncpp reads the unsigned 1 back as a signed 1, which its operator==
    // tells apart, so the texts are compared.
    EXPECT_EQ(json_to_string(read), json_to_string(document));
    EXPECT_EQ(capture.count(), 0u);
}

TEST(JsonIo, MissingFileOrFolderWarnsAndLeavesTheTarget)
{
    TempTree tree;
    tree.make_folder("folder.level");
    // A folder's path exists, so a reader that only checked for existence would get past it; both
    // paths must end in the same warning.
    for (const std::string& path : {tree.path("missing.level"), tree.path("folder.level")})
    {
        Json::Value target = sample_document();
        ReportCapture capture;
        EXPECT_FALSE(read_json_file(path, target));
        EXPECT_EQ(capture.texts(), std::vector<std::string>{"warning: Could not open file: " + path});
        EXPECT_EQ(target, sample_document());
    }
}

TEST(JsonIo, InvalidTextWarnsWithTheParserTextAndLeavesTheTarget)
{
    struct Case
    {
        std::string text;
        std::string parser_says;
    };
    const Case cases[] = {
        {"{\"Level\": [1, 2", "Missing ',' or ']' in array declaration"},
        {"", "value, object or array expected"},
        {"{\"a\" 1}", "Missing ':' after object member name"},
        {"[1, 2", "Missing ',' or ']' in array declaration"},
        {"{\"a\": tru}", "Syntax error: value, object or array expected."},
        // Deeper than the reader's stack limit of 256: refused, not recursed into.
        {std::string(300, '[') + std::string(300, ']'), "Exceeded stackLimit"},
    };
    TempTree tree;
    for (const Case& c : cases)
    {
        tree.write("bad.tree", c.text);
        Json::Value target = sample_document();
        ReportCapture capture;
        EXPECT_FALSE(read_json_file(tree.path("bad.tree"), target)) << c.text;
        // Ends the test here when nothing was reported, since texts()[0] below would index an
        // empty list.
        ASSERT_EQ(capture.count(), 1u);
        EXPECT_THAT(capture.texts()[0],
                    StartsWith("warning: Could not parse file: " + tree.path("bad.tree") + "\n"));
        EXPECT_THAT(capture.texts()[0], HasSubstr(c.parser_says));
        EXPECT_EQ(target, sample_document());
    }
}

TEST(JsonIo, NestingWithinTheStackLimitParses)
{
    Json::Value target;
    ReportCapture capture;
    // 200 levels stay under the limit of 256 that the 300-level case above exceeds, so moderate
    // nesting is not refused along with it.
    EXPECT_TRUE(parse_json(std::string(200, '[') + std::string(200, ']'), target, "nested"));
    EXPECT_TRUE(target.isArray());
    EXPECT_EQ(capture.count(), 0u);
}
