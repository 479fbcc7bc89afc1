// Enum name and value tables: the committed tables of engine/utils/types.h and the lookups.
#include "support/report_capture.h"

#include "engine/serialization/enum_tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

// A flag enum declared outside types.h, with its own table lines.
enum class FxFlags
{
    none = 0,
    shown = 1,
    saved = 2,
    locked = 4
};
// Names and values pair up by position, so both lists must keep one order: position 3 holds
// "locked" with the value 4. A name inserted in one list alone would shift each later pair.
ENUM_NAMES(FxFlags, none, shown, saved, locked)
ENUM_VALUES(FxFlags, 0, 1, 2, 4)

namespace
{
// Joins the table's names with ", ", so one string comparison checks the spelling, the order and
// the number of names at once.
template <class E>
std::string joined_names()
{
    std::string joined;
    for (const std::string& name : get_enum_names<E>())
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

template <class E>
std::vector<int> values()
{
    // The copy into a vector gives the tables of all enums one type, whatever container the lookup
    // returns, so they fit the same column of TableCase.
    const auto& table = get_enum_values<E>();
    return std::vector<int>(table.begin(), table.end());
}

// Gives count consecutive integers from first: counted(3) is 0, 1, 2 and counted(10, 48) is 48 to
// 57.
std::vector<int> counted(int count, int first = 0)
{
    std::vector<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

struct TableCase
{
    const char* enum_name;
    std::string names;
    std::vector<int> values;
    std::string expected_names;
    std::vector<int> expected_values;
};

// Lists the expected codes in the order of the name table, not in numeric order, which is why 261
// stands last, next to "del". The runs hold 10, 26 and 25 codes and the loose list 11, so 72 codes
// must face 72 names.
std::vector<int> key_codes()
{
    std::vector<int> codes = counted(10, 48);
    for (int code : counted(26, 65))
        codes.push_back(code);
    for (int code : counted(25, 290))
        codes.push_back(code);
    for (int code : {32, 256, 257, 258, 340, 341, 342, 344, 345, 346, 261})
        codes.push_back(code);
    return codes;
}
} // namespace

TEST(EnumTablesTest, TheEnumsOfTheEngineHaveTheirNamesAndValues)
{
    const TableCase cases[] = {
        {"CollisionGroup", joined_names<CollisionGroup>(), values<CollisionGroup>(),
         "basic, _derived_from_parent, player, sword_attack, arrow_attack, hazard_low, hazard_mid, "
         "hazard_high, "
         "hazard_huge, hazard_kill, drop, player_dashing, player_fall, enemy, enemy_wall, bush, platform",
         counted(17)},
        {"LightType", joined_names<LightType>(), values<LightType>(), "directional, point, spot", counted(3)},
        {"TokenType", joined_names<TokenType>(), values<TokenType>(), "red, blue, yellow", counted(3)},
        {"DropType", joined_names<DropType>(), values<DropType>(),
         "playerAmmo, potion, health, collectible, vine, thorn", counted(6)},
        {"ControllerType", joined_names<ControllerType>(), values<ControllerType>(),
         "keyboard, mouse, controller", counted(3)},
        {"Ability", joined_names<Ability>(), values<Ability>(), "none, mushroom, vine, thorn, root, wallnut",
         counted(6)},
        {"ControllerButton", joined_names<ControllerButton>(), values<ControllerButton>(),
         "a, b, x, y, lb, rb, back, start, lt, rt, up, right, down, left", counted(14)},
        {"ControllerStick", joined_names<ControllerStick>(), values<ControllerStick>(), "left, right",
         counted(2)},
        {"MouseButton", joined_names<MouseButton>(), values<MouseButton>(), "left, right, middle",
         counted(3)},
        {"Key", joined_names<Key>(), values<Key>(),
         "num_0, num_1, num_2, num_3, num_4, num_5, num_6, num_7, num_8, num_9, a, b, c, d, e, f, g, h, i, "
         "j, k, l, m, "
         "n, o, p, q, r, s, t, u, v, w, x, y, z, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, "
         "f14, f15, "
         "f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, space, escape, enter, tab, left_shift, "
         "left_ctrl, "
         "left_alt, right_shift, right_ctrl, right_alt, del",
         key_codes()},
        {"PressType", joined_names<PressType>(), values<PressType>(), "down, up, triggered, released, held",
         counted(5)},
        {"RayCastType", joined_names<RayCastType>(), values<RayCastType>(), "single, multiple, mouse",
         counted(3)},
        {"CollisionTime", joined_names<CollisionTime>(), values<CollisionTime>(),
         "all, started, persisted, ended", counted(4)},
        {"Season", joined_names<Season>(), values<Season>(), "spring, autumn, winter, summer", counted(4)},
    };
    for (const TableCase& c : cases)
    {
        // Each failure prints the enum's name, because the line number alone is the same for every
        // row.
        EXPECT_EQ(c.names, c.expected_names) << c.enum_name;
        EXPECT_EQ(c.values, c.expected_values) << c.enum_name;
    }
    // The enum values themselves are the table's.
    EXPECT_EQ(static_cast<int>(CollisionGroup::platform), 16);
    EXPECT_EQ(static_cast<int>(Key::del), 261);
}

TEST(EnumTablesTest, SplittingRemovesEveryBlankAndIgnoresNamesBeyondTheSlots)
{
    // The slots start as "old", so a slot that the split left untouched would show up in the
    // comparison.
    std::vector<std::string> slots(3, "old");
    // Commas alone separate names, and a blank inside one is dropped too, so "hazard low" becomes
    // "hazardlow". The fourth name, "extra", finds only three slots and is ignored; the vector
    // does not grow.
    split_enum_names("basic,  _derived_from_parent , hazard low, extra", slots);
    EXPECT_EQ(slots, (std::vector<std::string>{"basic", "_derived_from_parent", "hazardlow"}));
}

TEST(EnumTablesTest, NamesAreFoundByValue)
{
    EXPECT_EQ(enum_to_name(Key::f1), "f1");
    EXPECT_EQ(enum_to_name(static_cast<Key>(32)), "space");
    // The lookup goes by value and not by index: 290 is f1, so 291 is f2, which stands at position
    // 37 of the table.
    EXPECT_EQ(enum_to_name(static_cast<Key>(291)), "f2");
    EXPECT_EQ(enum_to_name(FxFlags::locked), "locked");
    // A combination of flag bits has no position.
    EXPECT_EQ(enum_position(static_cast<FxFlags>(3)), std::nullopt);
    // A position is an index into the table, not the enum value. The two agree for saved (both 2),
    // but locked has the value 4 at position 3.
    EXPECT_EQ(enum_position(FxFlags::saved), 2u);
}

TEST(EnumTablesTest, AValueOutsideTheTableWarnsAndGivesTheFirstName)
{
    // The capture has to exist before the lookup, or the warning would be raised with nothing
    // collecting it.
    ReportCapture reports;
    // LightType has the values 0 to 2, so 7 matches no entry and the name at position 0 is
    // returned along with the warning.
    EXPECT_EQ(enum_to_name(static_cast<LightType>(7)), "directional");
    EXPECT_EQ(reports.texts(),
              std::vector<std::string>{"warning: get string from enum did not found the enum, impossible?"});
}
