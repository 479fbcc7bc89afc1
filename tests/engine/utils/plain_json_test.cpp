#include "engine/utils/plain_json.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
bool jsoncpp_reads(const std::string& text, Json::Value& target)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 256;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try
    {
        return reader->parse(text.data(), text.data() + text.size(), &target, &errors);
    }
    catch (const Json::Exception&)
    {
        return false;
    }
}

// The fast reader must give exactly jsoncpp's document (Json::Value's equality compares every
// node's type too: an int read as an unsigned one differs).
void expect_read_as_jsoncpp_reads(const std::string& text)
{
    SCOPED_TRACE(text);
    Json::Value fast;
    ASSERT_TRUE(read_plain_json(text, fast));
    Json::Value reference;
    ASSERT_TRUE(jsoncpp_reads(text, reference));
    EXPECT_EQ(fast, reference);
    EXPECT_EQ(fast.toStyledString(), reference.toStyledString());
}
} // namespace

TEST(PlainJson, ReadsPlainJsonExactlyAsJsoncppDoes)
{
    const std::string cases[] = {
        R"({"a" : {"b" : [1, 2.5, -3, true, false, null, "x"]}, "c" : {}, "d" : []})",
        " \t\r\n[ ] \n",
        R"("a string root")",
        "42",
        // The short escapes, raw control and non-ASCII bytes, "\u" escapes with surrogates (a
        // lone low one too) and a NUL.
        "[\"q\\\" s\\\\ sl\\/ \\b\\f\\n\\r\\t\", \"raw\ttab \x01 \xc3\xa9\", "
        "\"\\u00e9\\u20ac\\ud83d\\ude00\\udc00\\u0000z\"]",
        R"({"k\ney" : 1, "" : 2})",
        // Integers at the edges of the signed and unsigned ranges; beyond them, doubles.
        "[9223372036854775807, 9223372036854775808, 18446744073709551615, 18446744073709551616]",
        "[-9223372036854775808, -9223372036854775809, -0, 0, 7]",
        "[0.1, 1e3, 1E-3, -2.5e+2, 0.10000000000000001, 123456789012345678901234567890]",
        // Reals at the ends of the normal range, zeros of either sign, and halfway cases.
        "[1.7976931348623157e308, -2.2250738585072014e-308, 0.0, -0.0, 0e500, 9007199254740993.0, "
        "1.00000000000000011102230246251565404236316680908203125]",
        // Keys that are copied rather than kept: one holding a NUL, one longer than a kept key.
        "{\"k\\u0000ey\" : 1, \"" + std::string(100, 'k') + "\" : 2, \"k\" : 3}",
        // A key given twice keeps its last value.
        R"({"a" : {"x" : 1}, "a" : [2]})",
    };
    for (const std::string& text : cases)
        expect_read_as_jsoncpp_reads(text);
}

// Keys are kept for the process up to a limit; the keys of a document with more distinct keys
// than that are read all the same, and its copies outlive it intact.
TEST(PlainJson, ReadsDocumentsWithMoreKeysThanAreKept)
{
    std::string text = "{";
    for (int i = 0; i < 6000; ++i)
        text += (i == 0 ? "\"key " : ", \"key ") + std::to_string(i) +
                "\" : {\"Value\" : " + std::to_string(i) + "}";
    text += "}";
    expect_read_as_jsoncpp_reads(text);
    Json::Value copy;
    {
        Json::Value read;
        ASSERT_TRUE(read_plain_json(text, read));
        copy = read;
    }
    EXPECT_EQ(copy["key 5999"]["Value"], Json::Value(5999));
    EXPECT_EQ(copy.size(), 6000u);
}

TEST(PlainJson, LeavesEverythingElseToJsoncpp)
{
    const std::string cases[] = {
        "",
        "   ",
        "{\"a\" : 1} // a comment",
        "{\"a\" : /* inside */ 1}",
        "[1, 2,]",
        "{\"a\" : 1,}",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[1e]",
        "[1e999]",
        // Out of the double's normal range: an overflow, an underflow to zero, subnormals.
        "[1.7976931348623159e308]",
        "[1e-400]",
        "[1e-310]",
        "[4.9e-324]",
        "[NaN]",
        "\xef\xbb\xbf{}",
        "{} trailing",
        "{\"a\" : 1",
        "[\"unterminated]",
        "[\"bad \\x escape\"]",
        "[\"\\u12\"]",
        "[\"\\ud83d alone\"]",
        "{a : 1}",
        "{\"a\" 1}",
        "[tru]",
        std::string(plain_json_depth_limit + 1, '[') + std::string(plain_json_depth_limit + 1, ']'),
    };
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text);
        Json::Value target("unchanged");
        EXPECT_FALSE(read_plain_json(text, target));
        EXPECT_EQ(target, Json::Value("unchanged"));
    }
    // The deepest nesting it reads.
    expect_read_as_jsoncpp_reads(std::string(plain_json_depth_limit, '[') +
                                 std::string(plain_json_depth_limit, ']'));
}

// Every JSON document the game ships is read by the fast reader, as jsoncpp reads it.
TEST(PlainJson, ReadsEveryShippedDocument)
{
    const std::filesystem::path root = std::filesystem::path(ZELK_SOURCE_ROOT);
    const std::string extensions[] = {".level", ".arch", ".session_data", ".tree",        ".table",
                                      ".biome", ".bank", ".bank_master",  ".editor_tree", ".sky"};
    int documents = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "resources"))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            std::find(std::begin(extensions), std::end(extensions), extension) == std::end(extensions))
            continue;
        SCOPED_TRACE(entry.path().string());
        std::string text;
        {
            std::ifstream file(entry.path(), std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        Json::Value fast;
        ASSERT_TRUE(read_plain_json(text, fast));
        Json::Value reference;
        ASSERT_TRUE(jsoncpp_reads(text, reference));
        EXPECT_EQ(fast, reference);
        ++documents;
    }
    EXPECT_GT(documents, 50);
}
