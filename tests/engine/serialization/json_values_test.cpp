// The JSON form and read rule of every member type.
#include "serialization_fixtures.h"
#include "support/report_capture.h"

#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"
#include "engine/utils/types.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// A value from JSON text; "absent" stands for a missing key (the shared null value).
Json::Value json(const std::string& text)
{
    if (text == "absent")
        return Json::Value::nullSingleton();
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

// Writes into a fresh null entry, so the result shows the written form alone. Tests about writing
// over existing content call write_member directly.
template <class T>
Json::Value written(const T& value)
{
    Json::Value entry;
    write_member(value, entry);
    return entry;
}

// Start values of the scalar table; each row says what the member holds after the read.
constexpr float kept_float = 7.5f;
constexpr int kept_int = 7;
constexpr unsigned kept_unsigned = 7;
const std::string kept_string = "kept";

// One JSON value read by five member types. The as_ columns give the member after the read and the
// _ok columns the returned flag. Both are needed: a null and a value of the wrong kind leave the
// member alike, and only the flag tells them apart.
struct ScalarCase
{
    const char* json;
    float as_float;
    int as_int;
    unsigned as_unsigned;
    bool as_bool;
    std::string as_string;
    bool float_ok, int_ok, unsigned_ok, bool_ok, string_ok; // false: a value of the wrong kind was kept
};
} // namespace

TEST(JsonValuesTest, ScalarMembersReadOnlyValuesTheirTypeCanTake)
{
    // The less obvious rows: 2.9 is cut to 2 for the integers, while the string gets the double's
    // 17-digit text. -3 is refused by unsigned alone. 5000000000 is beyond both int and unsigned,
    // so those two keep 7, but float and bool still take it. "abc" suits only the string, and
    // arrays and objects suit none, even when empty.
    const ScalarCase cases[] = {
        {"absent", kept_float, kept_int, kept_unsigned, false, kept_string, true, true, true, true, true},
        {"null", kept_float, kept_int, kept_unsigned, false, kept_string, true, true, true, true, true},
        {"2", 2.0f, 2, 2, true, "2", true, true, true, true, true},
        {"0", 0.0f, 0, 0, false, "0", true, true, true, true, true},
        {"-3", -3.0f, -3, kept_unsigned, true, "-3", true, true, false, true, true},
        {"2.9", 2.9f, 2, 2, true, "2.8999999999999999", true, true, true, true, true},
        {"true", 1.0f, 1, 1, true, "true", true, true, true, true, true},
        {"5000000000", 5e9f, kept_int, kept_unsigned, true, "5000000000", true, false, false, true, true},
        {"\"abc\"", kept_float, kept_int, kept_unsigned, false, "abc", false, false, false, false, true},
        {"[]", kept_float, kept_int, kept_unsigned, false, kept_string, false, false, false, false, false},
        {"[1]", kept_float, kept_int, kept_unsigned, false, kept_string, false, false, false, false, false},
        {"{}", kept_float, kept_int, kept_unsigned, false, kept_string, false, false, false, false, false},
    };
    for (const ScalarCase& c : cases)
    {
        const Json::Value value = json(c.json);
        float f = kept_float;
        int i = kept_int;
        unsigned u = kept_unsigned;
        // A bool has no third state to start from, so a kept false and a read false look the same;
        // for them the returned flag is the evidence.
        bool b = false;
        std::string s = kept_string;
        EXPECT_EQ(read_member(f, value), c.float_ok) << c.json;
        EXPECT_EQ(read_member(i, value), c.int_ok) << c.json;
        EXPECT_EQ(read_member(u, value), c.unsigned_ok) << c.json;
        EXPECT_EQ(read_member(b, value), c.bool_ok) << c.json;
        EXPECT_EQ(read_member(s, value), c.string_ok) << c.json;
        // Exact comparison works here because each expected value is the nearest float to the JSON
        // number, and 5e9 has an exact float form.
        EXPECT_EQ(f, c.as_float) << c.json;
        EXPECT_EQ(i, c.as_int) << c.json;
        EXPECT_EQ(u, c.as_unsigned) << c.json;
        EXPECT_EQ(b, c.as_bool) << c.json;
        EXPECT_EQ(s, c.as_string) << c.json;
    }
}

TEST(JsonValuesTest, ScalarsAreWrittenInTheirJsonKinds)
{
    EXPECT_TRUE(written(1.5f).isDouble());
    EXPECT_TRUE(written(-4).isInt());
    // The stored type is checked, because isUInt() would accept a signed 4 as well.
    EXPECT_EQ(written(4u).type(), Json::uintValue);
    EXPECT_TRUE(written(true).isBool());
    // Any bytes, the length kept.
    const std::string bytes("a\0b\xff", 4);
    std::string read_back;
    // The four bytes include a zero and 0xff. Passed along as a C string, the value would end at
    // the zero and come back as "a".
    ASSERT_TRUE(read_member(read_back, written(bytes)));
    EXPECT_EQ(read_back, bytes);
}

TEST(JsonValuesTest, FloatIsWrittenAsTheWidenedDoubleAndReadsBackBitIdentical)
{
    const std::string text = json_to_string(written(0.1f));
    // Widening 0.1f to double is exact, and 17 significant digits identify a double. Reading the
    // text and narrowing it therefore leads to the same float, where a shorter text such as 0.1
    // would show another double.
    EXPECT_EQ(text, "0.10000000149011612");
    float read_back = 0.0f;
    ASSERT_TRUE(read_member(read_back, json(text)));
    const float expected = 0.1f;
    // The bytes are compared, since == would also accept values that differ in their bits, such as
    // 0.0 and -0.0.
    EXPECT_EQ(std::memcmp(&read_back, &expected, sizeof(float)), 0);
}

TEST(JsonValuesTest, EnumsAreSignedIntegersStoredUnchecked)
{
    EXPECT_EQ(json_to_string(written(LightType::spot)), "2");
    // The member starts as point, which is 1. 42 names no LightType and is stored all the same,
    // 2.9 is cut to 2, and an array, an object or null leaves the 1.
    const std::pair<const char*, int> cases[] = {{"3", 3},  {"42", 42}, {"2.9", 2},
                                                 {"[]", 1}, {"{}", 1},  {"null", 1}};
    for (const auto& [text, expected] : cases)
    {
        LightType type = LightType::point;
        read_member(type, json(text));
        EXPECT_EQ(static_cast<int>(type), expected) << text;
    }
}

TEST(JsonValuesTest, VectorsTakeEachUsableElementAndKeepTheRest)
{
    struct Case
    {
        const char* json;
        glm::vec3 expected;
        bool ok;
    };
    // Three different start values show not only that a component was kept but also that it was
    // kept in its own place.
    const glm::vec3 start(7.0f, 8.0f, 9.0f);
    // A null or missing element keeps its component without making the read fail; an element of
    // the wrong kind keeps it and returns false. So [null, 5, [1]] gives (7, 5, 9), and the false
    // is due to [1] alone. Elements after the third are ignored, and a short array is no failure.
    const Case cases[] = {
        {"absent", start, true},
        {"null", start, true},
        {"[]", start, true},
        {"[1, 2]", {1, 2, 9}, true},
        {"[1, 2, 3, 4]", {1, 2, 3}, true},
        {"[1, null, 3]", {1, 8, 3}, true},
        {"[null, 5, [1]]", {7, 5, 9}, false},
        {"[\"a\", 2, 3]", {7, 2, 3}, false},
        {"5", start, false},
        {"{\"x\": 1}", start, false},
    };
    for (const Case& c : cases)
    {
        glm::vec3 value = start;
        EXPECT_EQ(read_member(value, json(c.json)), c.ok) << c.json;
        EXPECT_EQ(value, c.expected) << c.json;
    }
    glm::vec2 short_vector(7.0f, 8.0f);
    // A single element sets the first component, and the second keeps its 8.
    read_vec2(short_vector, json("[1]"));
    EXPECT_EQ(short_vector, glm::vec2(1.0f, 8.0f));
    // An array built in code may hold later elements only: the earlier ones read as absent.
    Json::Value sparse(Json::arrayValue);
    sparse[2] = 5.0;
    // Index 4 lies past the three components, so this string is never looked at and the read still
    // succeeds.
    sparse[4] = "beyond";
    glm::vec3 value = start;
    EXPECT_TRUE(read_member(value, sparse));
    EXPECT_EQ(value, glm::vec3(7.0f, 8.0f, 5.0f));
}

TEST(JsonValuesTest, QuaternionsAndColoursAreFourRealsWithWLast)
{
    const glm::quat rotation(0.5f, 0.1f, 0.2f, 0.3f); // w, x, y, z
    // The constructor takes w first but the JSON holds x, y, z, w, so the 0.5 passed first is
    // written last. Mixing up the two orders would still give four valid numbers and a wrong
    // rotation.
    EXPECT_EQ(written(rotation),
              json("[0.10000000149011612, 0.20000000298023224, 0.30000001192092896, 0.5]"));
    // Starting from all zeros makes the 1 in w come from the JSON, not from a default rotation.
    glm::quat read_back(0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(read_member(read_back, json("[0, 0, 0, 1]")));
    EXPECT_EQ(read_back, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    EXPECT_EQ(written(Color{0.25f, 0.5f, 0.75f, 1.0f}), json("[0.25, 0.5, 0.75, 1.0]"));
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Two elements replace the first two channels, 0 included, and the last two keep their 1.
    read_vec4(color, json("[0, 0.5]"));
    EXPECT_EQ(color, (Color{0.0f, 0.5f, 1.0f, 1.0f}));
}

TEST(JsonValuesTest, WritingAVectorIntoALongerArrayReplacesItsFirstElementsOnly)
{
    Json::Value entry = json("[0, 0, 0, 0, 9]");
    write_vec3(glm::vec3(1.0f, 2.0f, 3.0f), entry);
    // The expected text needs 1.0 and not 1, because Json::Value tells reals from integers. The
    // untouched elements stay the integers 0 and 9.
    EXPECT_EQ(entry, json("[1.0, 2.0, 3.0, 0, 9]"));
}

TEST(JsonValuesTest, ListsAreWrittenElementByElementAndAnEmptyListAsNull)
{
    // Since a null keeps the member when it is read, an empty list saved this way does not empty a
    // list that already has elements.
    EXPECT_TRUE(written(std::vector<int>{}).isNull());
    EXPECT_EQ(written(std::vector<int>{5, -1}), json("[5, -1]"));
    EXPECT_EQ(written(std::vector<std::string>{"a", "b"}), json("[\"a\", \"b\"]"));
    EXPECT_EQ(written(std::vector<bool>{true, false}), json("[true, false]"));
    SerSettings loud;
    loud.m_gain = 2.0f;
    // Inside a list each nested value still carries its own "ID" and "Value" wrapper.
    EXPECT_EQ(written(std::vector<SerSettings>{loud}),
              json("[{\"ID\": \"SerSettings\", \"Value\": {\"m_gain\": 2.0, \"m_tag\": \"default\"}}]"));
    // A list written again into an entry that already holds one replaces it: a document saved
    // twice into the same value does not repeat its lists.
    Json::Value entry = json("[1, 2, 3]");
    write_member(std::vector<int>{5}, entry);
    EXPECT_EQ(entry, json("[5]"));
    write_member(std::vector<int>{}, entry);
    EXPECT_TRUE(entry.isNull());
    entry = json("[1, 2, 3, 4]");
    // Unlike a vector such as glm::vec3, which overwrites only its own elements, a fixed array
    // replaces the whole entry: the old 3 and 4 are gone.
    write_member(std::array<int, 2>{8, 9}, entry);
    EXPECT_EQ(entry, json("[8, 9]"));
}

TEST(JsonValuesTest, ListsAreReplacedByArraysAndKeptByAnythingElse)
{
    struct Case
    {
        const char* json;
        std::vector<int> expected;
        bool ok;
    };
    // An empty array empties the list, whereas null keeps it. Elements are made anew and not
    // merged with the old ones: [5, null, 7] gives 0 in the second place, not the former 2. An
    // element of the wrong kind keeps its slot with the default value and turns the result false,
    // so later elements do not move up.
    const Case cases[] = {
        {"absent", {1, 2}, true},
        {"null", {1, 2}, true},
        {"[]", {}, true},
        {"[5, null, 7]", {5, 0, 7}, true},
        {"[5, [], \"x\"]", {5, 0, 0}, false},
        {"3", {1, 2}, false},
        {"{}", {1, 2}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<int> list{1, 2};
        EXPECT_EQ(read_member(list, json(c.json)), c.ok) << c.json;
        EXPECT_EQ(list, c.expected) << c.json;
    }
    std::vector<std::string> names{"old"};
    // The unusable middle element becomes an empty string, and "c" stays third.
    read_member(names, json("[\"a\", {}, \"c\"]"));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "", "c"}));
    // A std::vector<bool> hands out proxy objects instead of bool references, so it cannot share
    // code that reads into a reference to the element.
    std::vector<bool> flags;
    read_member(flags, json("[true, 0, null, 2]"));
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false, true}));
}

TEST(JsonValuesTest, ListsOfNestedValuesMakeOneDefaultElementPerJsonElement)
{
    std::vector<SerSettings> list(3);
    // The "ID" is not compared with the type, so "Whatever" does no harm, and an element without
    // "Value" stays a default one. In the second element only the gain is given, and the tag keeps
    // its default.
    read_member(
        list,
        json("[{}, {\"Value\": {\"m_gain\": 2}}, {\"ID\": \"Whatever\", \"Value\": {\"m_tag\": \"x\"}}]"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], SerSettings());
    EXPECT_EQ(list[1].m_gain, 2.0f);
    EXPECT_EQ(list[1].m_tag, "default");
    EXPECT_EQ(list[2].m_tag, "x");
}

TEST(JsonValuesTest, KeyFramesReadTheirTimeAndThenTheirValue)
{
    using Frame = std::pair<float, glm::vec3>;
    using Turn = std::pair<float, glm::quat>;
    // Times and components all differ, so swapped fields or frames would not compare equal.
    const std::vector<Frame> frames{{0.0f, {1, 2, 3}}, {0.5f, {4, 5, 6}}, {1.5f, {-1, 0, 1}}};
    const Json::Value frames_json = written(frames);
    EXPECT_EQ(frames_json[1], json("{\"Key\": 0.5, \"Value\": [4.0, 5.0, 6.0]}"));
    std::vector<Frame> read_back;
    ASSERT_TRUE(read_member(read_back, frames_json));
    EXPECT_EQ(read_back, frames);

    // The old frame of nines must leave no trace: what the JSON lacks comes from a new frame, not
    // from the one formerly in that place.
    std::vector<Frame> partial{{9.0f, {9, 9, 9}}};
    read_member(partial,
                json("[{\"Value\": [1, 2, 3]}, {\"Key\": 2}, null, {\"Key\": [1], \"Value\": [1]}]"));
    // In order: no key gives the time 0, no value gives a zero vector, and a null element gives a
    // whole default frame. In the last one [1] is no usable time, so it stays 0, yet its value is
    // still read and [1] sets x alone.
    EXPECT_EQ(partial, (std::vector<Frame>{
                           {0.0f, {0, 0, 0}}, {2.0f, {0, 0, 0}}, {0.0f, {0, 0, 0}}, {0.0f, {1, 0, 0}}}));

    std::vector<Turn> turns;
    read_member(turns, json("[{\"Key\": 2}, {\"Key\": 1, \"Value\": [0, 1, 0, 0]}]"));
    ASSERT_EQ(turns.size(), 2u);
    // A turn without a value gets the identity rotation, w = 1, and not four zeros.
    EXPECT_EQ(turns[0], Turn(2.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    // The JSON's second number is y, which is the third argument of the constructor.
    EXPECT_EQ(turns[1], Turn(1.0f, glm::quat(0.0f, 0.0f, 1.0f, 0.0f)));
    // An empty key-frame list is written as null and reading null keeps the frames.
    EXPECT_TRUE(written(std::vector<Turn>{}).isNull());
    read_member(turns, json("null"));
    EXPECT_EQ(turns.size(), 2u);
}

TEST(JsonValuesTest, FixedArraysReadInPlaceAtMostTheirLength)
{
    struct Case
    {
        const char* json;
        int read; // elements changed, from the first
        bool ok;
    };
    // Seven elements fill the five places and the last two are dropped without a failure. An
    // object is refused even if its key looks like an index, as "0" does.
    const Case cases[] = {
        {"null", 0, true},
        {"[]", 0, true},
        {"[{\"Value\": {\"m_gain\": 3}}, {\"Value\": {\"m_gain\": 3}}, {\"Value\": {\"m_gain\": 3}}]", 3,
         true},
        {"[{\"Value\": {\"m_gain\": 3}}, {\"Value\": {\"m_gain\": 3}}, {\"Value\": {\"m_gain\": 3}}, "
         "{\"Value\": {\"m_gain\": 3}}, {\"Value\": {\"m_gain\": 3}}, {\"Value\": {\"m_gain\": 3}}, "
         "{\"Value\": {\"m_gain\": 3}}]",
         5, true},
        {"4", 0, false},
        {"{\"0\": {\"Value\": {\"m_gain\": 3}}}", 0, false}};
    for (const Case& c : cases)
    {
        // A fresh array for each row has the default gain 0.5 everywhere, so a 3 marks exactly the
        // elements that were read.
        std::array<SerSettings, 5> hearts;
        EXPECT_EQ(read_member(hearts, json(c.json)), c.ok) << c.json;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(hearts[i].m_gain, i < c.read ? 3.0f : 0.5f) << c.json << " element " << i;
    }
    // A fixed array is written at full length even when it holds only defaults; the null form
    // belongs to lists that can be empty.
    EXPECT_EQ(written(std::array<int, 3>{}).size(), 3u);
}

TEST(JsonValuesTest, NestedValuesAreTaggedAndReadInPlaceFromValue)
{
    SerSettings settings;
    settings.m_tag = "quiet";
    EXPECT_EQ(written(settings),
              json("{\"ID\": \"SerSettings\", \"Value\": {\"m_gain\": 0.5, \"m_tag\": \"quiet\"}}"));
    // A foreign "ID" does not stop the read, but the members must lie under "Value": {"m_tag":
    // "loud"} without that wrapper changes nothing.
    const std::pair<const char*, std::string> cases[] = {
        {"{\"ID\": \"Other\", \"Value\": {\"m_tag\": \"loud\"}}", "loud"},
        {"{\"m_tag\": \"loud\"}", "quiet"},
        {"null", "quiet"},
        {"[{\"m_tag\": \"loud\"}]", "quiet"},
        {"\"loud\"", "quiet"}};
    for (const auto& [text, tag] : cases)
    {
        // Each row starts from a copy tagged "quiet", which is not the default tag, so a value
        // reset to defaults would be noticed too.
        SerSettings read_back = settings;
        read_member(read_back, json(text));
        EXPECT_EQ(read_back.m_tag, tag) << text;
    }
}

// A resource manager with two levels, installed as the engine's while the test runs.
class ResourceReferenceTest : public testing::Test
{
protected:
    // Fills the table before the manager is installed. The levels named "7" and "true" exist so
    // that a JSON number or boolean has something to find.
    ResourceReferenceTest()
    {
        m_manager.table<Level>().insert("cave.level", "resources/levels/", FileType::level, true);
        m_manager.table<Level>().insert("hub.level", "resources/levels/", FileType::level, true);
        m_manager.table<Level>().insert("7", "resources/levels/", FileType::other, true);
        m_manager.table<Level>().insert("true", "resources/levels/", FileType::other, true);
        m_previous = set_current_resource_manager(&m_manager);
    }
    // The body of a destructor runs before the members are destroyed, so the former manager is
    // current again by the time m_manager goes away.
    ~ResourceReferenceTest() override { set_current_resource_manager(m_previous); }

    ResourceManager m_manager{"resources"};
    ResourceManager* m_previous = nullptr;
};

TEST_F(ResourceReferenceTest, HandlesAreWrittenByNameAndReadThroughTheManager)
{
    // A handle without a resource still writes its key, with null as the name.
    EXPECT_EQ(written(ResourceHandler<Level>()), json("{\"Resource Name\": null}"));
    ResourceHandler<Level> cave = m_manager.get<Level>("cave.level");
    EXPECT_EQ(written(cave), json("{\"Resource Name\": \"cave.level\"}"));

    struct Case
    {
        const char* json;
        const char* expected; // the name held afterwards, "" for none
    };
    // Two outcomes must be kept apart. When there is no name to look up, because it is null,
    // missing, an array or an object, the handle keeps what it holds. When there is a name but no
    // such level, the handle ends up empty.
    const Case cases[] = {{"{\"Resource Name\": null}", "cave.level"},
                          {"{}", "cave.level"},
                          {"absent", "cave.level"},
                          {"{\"Resource Name\": \"hub.level\"}", "hub.level"},
                          {"{\"Resource Name\": \"gone.level\"}", ""},
                          // The empty name is looked up like any other, and no level has it.
                          {"{\"Resource Name\": \"\"}", ""},
                          // An empty array or object is no name at all, nor is a filled one.
                          {"{\"Resource Name\": []}", "cave.level"},
                          {"{\"Resource Name\": {}}", "cave.level"},
                          {"{\"Resource Name\": {\"name\": \"hub.level\"}}", "cave.level"},
                          {"{\"Resource Name\": [\"hub.level\"]}", "cave.level"},
                          // Numbers and booleans are looked up by their JSON text.
                          {"{\"Resource Name\": 7}", "7"},
                          {"{\"Resource Name\": true}", "true"},
                          {"\"hub.level\"", "cave.level"},
                          {"[\"hub.level\"]", "cave.level"}};
    for (const Case& c : cases)
    {
        // Every row starts from a handle to cave.level, so "cave.level" in the table means that
        // nothing was changed.
        ResourceHandler<Level> handle = cave;
        read_member(handle, json(c.json));
        // The handle is tested before its name is read, and an empty handle counts as the empty
        // string.
        EXPECT_EQ(handle ? handle->m_name : std::string(), c.expected) << c.json;
    }

    // A read takes the held resource's reference back, so reading one name again changes no count.
    Level* hub = m_manager.table<Level>().find("hub.level");
    ASSERT_NE(hub, nullptr);
    // Both counts are taken before the handle below is copied from cave, so they serve as the
    // baseline for the checks that follow.
    const std::int64_t cave_references = cave->references();
    const std::int64_t hub_references = hub->references();
    ResourceHandler<Level> handle = cave;
    read_member(handle, json("{\"Resource Name\": \"hub.level\"}"));
    // The copy added a reference to cave and the read gave it back, which brings cave to its
    // baseline and puts hub one above its own.
    EXPECT_EQ(cave->references(), cave_references);
    EXPECT_EQ(hub->references(), hub_references + 1);
    read_member(handle, json("{\"Resource Name\": \"hub.level\"}"));
    // Taking the new reference without returning the held one would make this hub_references + 2.
    EXPECT_EQ(hub->references(), hub_references + 1);
    handle.clear();
    EXPECT_EQ(hub->references(), hub_references);

    std::vector<ResourceHandler<Level>> levels;
    // The elements of a list start as empty handles, so here a missing name and an unknown one end
    // the same way.
    read_member(levels,
                json("[{\"Resource Name\": \"hub.level\"}, {\"Resource Name\": \"gone.level\"}, {}]"));
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0]->m_name, "hub.level");
    EXPECT_FALSE(levels[1]);
    EXPECT_FALSE(levels[2]);
}
