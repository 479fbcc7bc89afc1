/*
 * Checks how links are saved, loaded and bound to blueprint variables. A link carries a flag, a
 * name and usually a local value; loading fills these and leaves the link unbound, while
 * link_to_variable looks the name up in the link's blueprint and, on success, makes get() go to
 * the variable instead of the local value. A lookup that fails in the blueprint clears the flag,
 * silently or with a report, so the binding tests compare the captured reports as well as the
 * fields. External links first go through the owner object to find another blueprint by name.
 */
#include "engine/behaviour_trees/link.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/resources/resource_reference.h"
#include "engine/resources/sound.h"
#include "engine/utils/color.h"

#include "engine/behaviour_trees/tree_fixtures.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <vector>

namespace
{
// Uses EXPECT because gtest's fatal ASSERT macros work only in functions returning void. A text
// that fails to parse therefore marks the test as failed, yet the caller still goes on with the
// returned value.
Json::Value parsed(const char* text)
{
    Json::Value value;
    EXPECT_TRUE(parse_json(text, value, "test"));
    return value;
}

// ---- JSON ------------------------------------------------------------------------------------------

TEST(LinkJsonTest, ArraysHoldLinkedNameAndLocalValue)
{
    // The array is read by position: flag, name, local value. 2.5 has an exact float form, so it
    // equals the parsed double.
    Link<float> speed(2.5f);
    speed.m_linked = true;
    speed.m_name = "speed";
    Json::Value value;
    speed.to_json(value);
    EXPECT_EQ(value, parsed(R"([true, "speed", 2.5])"));

    Link<std::vector<CollisionGroup>> groups;
    Json::Value empty_list;
    groups.to_json(empty_list);
    EXPECT_EQ(empty_list, parsed(R"([false, "", null])"));

    Link<ResourceHandler<Sound>> sound;
    Json::Value no_sound;
    sound.to_json(no_sound);
    EXPECT_EQ(no_sound, parsed(R"([false, "", {"Resource Name": null}])"));

    LinkExternal external;
    external.m_name = "alert";
    external.m_blueprint_name = "guard";
    Json::Value external_value;
    external.to_json(external_value);
    EXPECT_EQ(external_value, parsed(R"([false, "alert", "guard"])"));

    LinkIBlueprintVar variable;
    variable.m_linked = true;
    variable.m_name = "hp";
    Json::Value variable_value;
    variable.to_json(variable_value);
    EXPECT_EQ(variable_value, parsed(R"([true, "hp"])"));
}

TEST(LinkJsonTest, MissingNullAndWrongKindsKeepTheFields)
{
    // Each row gives the fields expected after reading into a link that starts as true, "old" and
    // 5. Elements are judged one by one: [null, "new"] keeps the flag and still takes the name,
    // and in [0, 3, 9] the numbers convert to false, "3" and 9.
    const struct
    {
        const char* json;
        bool linked;
        const char* name;
        int value;
    } cases[] = {
        {"null", true, "old", 5},
        {"[]", true, "old", 5},
        {R"([false])", false, "old", 5},
        {R"([null, "new"])", true, "new", 5},
        {R"([false, "new", [1]])", false, "new", 5},
        {R"([false, "new", {"a": 1}])", false, "new", 5},
        // Values the library cannot convert are kept instead of ending the read.
        {R"(["yes", {"x": 1}, "seven"])", true, "old", 5},
        {R"({"linked": false})", true, "old", 5},
        {R"([0, 3, 9])", false, "3", 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        Link<int> link(5);
        link.m_linked = true;
        link.m_name = "old";
        link.from_json(parsed(c.json));
        EXPECT_EQ(link.m_linked, c.linked);
        EXPECT_EQ(link.m_name, c.name);
        EXPECT_EQ(link.m_value, c.value);

        Link<Key> key(Key::space);
        key.m_linked = true;
        key.m_name = "old";
        key.from_json(parsed(c.json));
        EXPECT_EQ(key.m_name, c.name);
        // In the table 5 means the local value was kept, which for this link is Key::space;
        // otherwise the number read, 9 in the last row, becomes the key's value.
        EXPECT_EQ(static_cast<int>(key.m_value), c.value == 5 ? static_cast<int>(Key::space) : c.value);
    }
}

TEST(LinkJsonTest, ReadingNeverBinds)
{
    Blueprint blueprint;
    add_variable<int>(blueprint, "count").m_value = 4;
    Link<int> link(1);
    link.m_blueprint = &blueprint;
    link.from_json(parsed(R"([true, "count", 2])"));
    EXPECT_TRUE(link.m_linked);
    EXPECT_EQ(link.m_target, nullptr);
    // A link marked linked but not bound yet reads its own value.
    EXPECT_EQ(link.get(), 2);
}

// ---- Binding ---------------------------------------------------------------------------------------

TEST(LinkBindTest, BindsByNameAndTypeAndWritesThroughTheVariable)
{
    ReportCapture reports;
    Blueprint blueprint;
    BlueprintVar<int>& count = add_variable<int>(blueprint, "count");
    add_variable<float>(blueprint, "speed");

    Link<int> a(1);
    Link<int> b(2);
    a.m_blueprint = b.m_blueprint = &blueprint;
    a.link_to_variable("count");
    b.link_to_variable("count");
    a.link_to_variable("count"); // twice: the same state
    ASSERT_TRUE(a.m_linked);
    // get() hands out a reference into count, so 9 lands in the variable and b sees it, while a's
    // own value stays 1 for when it is unlinked.
    a.get() = 9;
    EXPECT_EQ(count.m_value, 9);
    EXPECT_EQ(b.get(), 9);
    EXPECT_EQ(a.m_value, 1);

    // A linked link saves its own value.
    Json::Value saved;
    a.to_json(saved);
    EXPECT_EQ(saved, parsed(R"([true, "count", 1])"));

    a.unlink();
    EXPECT_EQ(a.get(), 1);
    EXPECT_EQ(a.m_name, "count");
    a.link_to_variable("count");
    EXPECT_TRUE(a.m_linked);
    EXPECT_TRUE(reports.texts().empty());

    // No such name: unlinked silently, the name kept; case counts.
    a.link_to_variable("Count");
    EXPECT_FALSE(a.m_linked);
    EXPECT_EQ(a.m_name, "Count");
    EXPECT_TRUE(reports.texts().empty());

    // Another type: reported, unlinked, the local value used.
    a.link_to_variable("speed");
    EXPECT_FALSE(a.m_linked);
    EXPECT_EQ(a.m_target, nullptr);
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"error: Data was not of type T"});
}

TEST(LinkBindTest, LinksOverTypesWithoutVariablesNeverBind)
{
    ReportCapture reports;
    Blueprint blueprint;
    add_variable<int>(blueprint, "tint");
    Link<Color> colour(Color{1, 1, 1, 1});
    Link<Key> key(Key::a);
    colour.m_blueprint = key.m_blueprint = &blueprint;
    // The variable exists under that name, but as an int, so both lookups fail on the type, with
    // one report each.
    colour.link_to_variable("tint");
    key.link_to_variable("tint");
    EXPECT_FALSE(colour.m_linked);
    EXPECT_FALSE(key.m_linked);
    EXPECT_EQ(reports.count(), 2u);
}

TEST(LinkBindTest, WithoutBlueprintNothingChanges)
{
    ReportCapture reports;
    Link<float> link(3.0f);
    link.m_linked = true;
    link.m_name = "old";
    // The missing blueprint is noticed before anything is written, so even the old flag and name
    // survive; with a blueprint, a failed lookup would clear the flag and take the new name.
    link.link_to_variable("new");
    LinkExternal external;
    external.link_to_variable("x");
    external.link_to_blueprint_variable("x", nullptr);
    EXPECT_TRUE(link.m_linked);
    EXPECT_EQ(link.m_name, "old");
    EXPECT_EQ(reports.texts(),
              (std::vector<std::string>{"error: Blueprint not set", "error: Blueprint not set",
                                        "error: The other blueprint does not exist(node_link)"}));
}

TEST(LinkBindTest, ExternalLinksFindTheirBlueprintAmongTheOwners)
{
    ReportCapture reports;
    Object object;
    for (const char* name : {"guard", "alarm"})
    {
        ComponentEntry entry;
        entry.m_type_name = name;
        entry.m_blueprint.reset(new Blueprint);
        entry.m_blueprint->m_name = name;
        // The link reaches its siblings through this pointer: from its own blueprint to the
        // object, then to the component with the wanted name.
        entry.m_blueprint->m_owner = &object;
        object.m_components.push_back(std::move(entry));
    }
    Blueprint& guard = *object.m_components[0].m_blueprint;
    Blueprint& alarm = *object.m_components[1].m_blueprint;
    BlueprintVar<bool>& ringing = add_variable<bool>(alarm, "ringing");

    LinkExternal link;
    // The link sits in guard while the variable is in alarm, so a search of the link's own
    // blueprint would not find it.
    link.m_blueprint = &guard;
    link.link_to_variable("ringing"); // no blueprint name: nothing
    EXPECT_FALSE(link.m_linked);
    link.m_blueprint_name = "nobody";
    link.link_to_variable("ringing"); // no such blueprint: nothing, silently
    EXPECT_FALSE(link.m_linked);
    link.m_blueprint_name = "alarm";
    link.link_to_variable("ringing");
    EXPECT_TRUE(link.m_linked);
    EXPECT_EQ(link.get_variable(), &ringing);
    EXPECT_TRUE(reports.texts().empty());

    link.unlink();
    EXPECT_EQ(link.get_variable(), nullptr);
    LinkIBlueprintVar own;
    EXPECT_EQ(own.get_variable(), nullptr);
    EXPECT_EQ(reports.texts(), (std::vector<std::string>{"warning: cannot use unlinked pointers !!",
                                                         "warning: cannot use unlinked pointers !!"}));
    // Destroys the blueprints, which point back at object, while object is still whole. guard and
    // alarm must not be used after this.
    object.m_components.clear();
}
} // namespace
