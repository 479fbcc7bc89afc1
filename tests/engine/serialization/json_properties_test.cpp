// Property-name lists and the JSON property walkers.
#include "serialization_fixtures.h"
#include "support/report_capture.h"

#include "engine/resources/resource_reference.h"
#include "engine/utils/json_io.h"

#include <gtest/gtest.h>

namespace
{
Json::Value json(const std::string& text)
{
    // Text that does not parse fails the test with the text shown, but does not stop it; the
    // caller still gets a value back.
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test")) << text;
    return value;
}

// Each call returns the position where the next one has to start, so the cuts form a chain through
// the list. The number of cuts comes from count and not from the list, which lets a test ask for
// more names than there are.
std::vector<std::string> cut_all(std::string_view list, int count)
{
    std::vector<std::string> names(count);
    std::size_t position = 0;
    for (std::string& name : names)
        position = cut_property_name(list, position, name);
    return names;
}
} // namespace

TEST(PropertiesTest, NamesAreCutAtCommasWithEveryBlankRemoved)
{
    const std::vector<std::string> jump{"m_jump_force", "m_time_between_jumps"};
    EXPECT_EQ(cut_all("m_jump_force, m_time_between_jumps", 2), jump);
    EXPECT_EQ(cut_all("m_jump_force,m_time_between_jumps", 2), jump);
    EXPECT_EQ(cut_all("   m_jump_force  ,    m_time_between_jumps   ", 2), jump);
    // Blanks inside a name go as well: "m_a b" is cut as "m_ab".
    EXPECT_EQ(cut_all("m_a b, c", 2), (std::vector<std::string>{"m_ab", "c"}));
    // Only the space counts as a blank; a tab stays part of the name and would then match no key
    // without it.
    EXPECT_EQ(cut_all("m_a,\tm_b", 2), (std::vector<std::string>{"m_a", "\tm_b"}));
    // Past the end of the list there is nothing left to cut.
    EXPECT_EQ(cut_all("m_a", 3), (std::vector<std::string>{"m_a", "", ""}));
}

TEST(PropertiesTest, WritingGivesOneKeyPerNameInTheMembersForms)
{
    const float speed = 0.25f;
    const bool loud = true;
    const std::vector<int> empty;
    Json::Value properties;
    // The uneven spacing after the commas must not reach the keys. The empty vector still gets its
    // key, with null as the value.
    write_properties(false, "m_speed, m_loud,m_levels", properties, speed, loud, empty);
    EXPECT_EQ(properties, json("{\"m_speed\": 0.25, \"m_loud\": true, \"m_levels\": null}"));
}

TEST(PropertiesTest, ReadingPairsNamesAndMembersByPositionAndKeepsWhatIsMissing)
{
    float speed = 1.0f;
    bool loud = false;
    std::string name = "kept";
    ReportCapture reports;
    // "m_loud" is missing, "m_other" is listed nowhere, and the list names one member too many.
    read_properties(false, "m_speed, m_loud, m_name, m_unused",
                    json("{\"m_speed\": 3, \"m_name\": \"x\", \"m_other\": 1}"), speed, loud, name);
    EXPECT_EQ(speed, 3.0f);
    EXPECT_FALSE(loud);
    EXPECT_EQ(name, "x");
    // Neither a missing key, nor an unknown key, nor a surplus name in the list is worth a report.
    EXPECT_EQ(reports.count(), 0u);

    // Properties that are not an object read as null.
    for (const char* text : {"null", "[1, 2]", "\"m_speed\"", "7"})
    {
        // The member is not reset between the rounds, so it must still hold the 3 from the read
        // above after each of the four texts.
        read_properties(false, "m_speed", json(text), speed);
        EXPECT_EQ(speed, 3.0f) << text;
    }
}

TEST(PropertiesTest, TheMacrosBuildTheListFromTheMembers)
{
    SerNode node;
    node.m_value = 4;
    node.m_label = "four";
    Json::Value value;
    node.to_json(value);
    // Texts are compared because Json::Value tells signed from unsigned numbers, which would make
    // equal-looking documents differ.
    EXPECT_EQ(json_to_string(value),
              json_to_string(json("{\"m_value\": 4, \"m_label\": \"four\", \"m_next\": 0, \"m_other\": 0}")));
}

TEST(PropertiesTest, ObjectReferencesAreLeftOutWhileAnArchetypeIsWritten)
{
    Object* owner = make_object("owner");
    SerMotor* motor = add_fixture_component<SerMotor>(owner);
    // The target lives on the stack and is only pointed at by the motor; it is not part of the
    // tree released at the end.
    Object target;
    motor->m_target = &target;
    motor->m_speed = 4.0f;

    // Every call writes into a fresh value, so a key from an earlier write cannot linger and hide
    // that the next write left it out.
    const auto properties_of = [&]
    {
        Json::Value value;
        motor->to_json(value);
        return value["Properties"];
    };
    EXPECT_TRUE(properties_of().isMember("m_target"));
    owner->set_saving_archetype(true);
    const Json::Value archetype_properties = properties_of();
    EXPECT_FALSE(archetype_properties.isMember("m_target"));
    EXPECT_EQ(archetype_properties["m_speed"], Json::Value(4.0));

    // Read while the flag is set, the reference keeps its value even when the JSON holds one.
    motor->from_json(json("{\"Properties\": {\"m_target\": 0, \"m_speed\": 5}}"));
    // The flag is set on the owner, and the motor's read obeys it: the 0 for the target is skipped
    // while the speed beside it is taken.
    EXPECT_EQ(motor->m_target, &target);
    EXPECT_EQ(motor->m_speed, 5.0f);
    owner->set_saving_archetype(false);
    // With the flag cleared, the same 0 is read as a null pointer and replaces the target.
    motor->from_json(json("{\"Properties\": {\"m_target\": 0}}"));
    EXPECT_EQ(motor->m_target, nullptr);
    release_tree(owner);
}

TEST(PropertiesTest, AComponentWithoutAnOwnerWritesAndReadsItsReferences)
{
    EXPECT_FALSE(saving_archetype(nullptr));
    // Taken straight from the pool, the motor belongs to no object. No tree will release it, so
    // the test has to delete it itself.
    SerMotor* motor = pool_of<SerMotor>().allocate();
    Json::Value value;
    motor->to_json(value);
    // The expected zero is built as unsigned, since a signed 0 would not compare equal to it.
    EXPECT_EQ(value["Properties"]["owner"], Json::Value(Json::UInt64(0)));
    EXPECT_TRUE(value["Properties"].isMember("m_target"));
    motor->from_json(json("{\"Properties\": {\"m_speed\": 9, \"m_target\": 0}}"));
    EXPECT_EQ(motor->m_speed, 9.0f);
    engine_delete(static_cast<Component*>(motor));
}

TEST(PropertiesTest, AListNamingFewerMembersThanTheWalkIsReportedOnce)
{
    ReportCapture reports;
    int a = 0, b = 0, c = 0;
    // The empty key with the value 2 is a trap: a walk that went on with empty names after "m_a"
    // would store 2 in b and c.
    read_properties(false, "m_a", json("{\"m_a\": 1, \"\": 2}"), a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    Json::Value written;
    write_properties(false, "m_a", written, a, b);
    EXPECT_EQ(written, json("{\"m_a\": 1}"));
    // One report comes from the read, although two members were left over there, and one from the
    // write.
    ASSERT_EQ(reports.count(), 2u);
    EXPECT_EQ(reports.texts()[0],
              "error: The property list \"m_a\" names fewer members than it is walked with; the "
              "others are left as they are");
}
