// The game's value types: their saved keys and defaults, a round trip of a changed instance,
// copies that count their resource references, and which of them are made by type name.

#include "game/components/knockback.h"
#include "game/gameplay/bow.h"
#include "game/gameplay/drop_generator.h"
#include "game/gameplay/life.h"
#include "game/gameplay/marker.h"
#include "game/gameplay/movement.h"
#include "game/gameplay/render_request.h"
#include "game/gameplay/sword.h"
#include "game/gameplay/ui_element.h"
#include "game/gameplay/vine.h"

#include "engine/core/component.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_table.h"
#include "engine/serialization/json_values.h"

#include "game_fixtures.h"
#include "support/report_capture.h"

#include <functional>
#include <memory>

namespace
{
// Numbers compare as floats (members are floats written as doubles); every member of expected
// must be in actual with an equal value.
void expect_contains(const Json::Value& actual, const Json::Value& expected, const std::string& path)
{
    // The expected value decides the branch at each level. Objects and arrays recurse with a
    // longer path, so a failure reads like "Movement.m_particle_offset[2]"; strings, booleans and
    // null end in the text comparison. A failed ASSERT leaves only the current call, so the loops
    // of the callers go on to the remaining members.
    if (expected.isObject())
    {
        ASSERT_TRUE(actual.isObject()) << path;
        for (const std::string& key : expected.getMemberNames())
        {
            // Checked before indexing, because a const Json::Value gives null for a key it lacks.
            // Without this line a missing "m_attacks" would pass as equal to the expected null.
            ASSERT_TRUE(actual.isMember(key)) << path << "." << key;
            expect_contains(actual[key], expected[key], path + "." + key);
        }
    }
    else if (expected.isArray())
    {
        ASSERT_TRUE(actual.isArray()) << path;
        // Arrays must have the same length, while objects may hold more keys than expected. It has
        // to be an ASSERT, as the loop below indexes both arrays by the expected size.
        ASSERT_EQ(actual.size(), expected.size()) << path;
        for (Json::ArrayIndex i = 0; i < expected.size(); ++i)
            expect_contains(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
    }
    else if (expected.isDouble())
    {
        // Whole numbers come here too, since isDouble() holds for integers as well. Comparing as
        // floats lets the 0.2 of the table match a saved 0.2f, which as a double is about
        // 0.200000003 and would differ as text.
        ASSERT_TRUE(actual.isNumeric()) << path;
        EXPECT_FLOAT_EQ(actual.asFloat(), expected.asFloat()) << path;
    }
    else
        EXPECT_EQ(text_of(actual), text_of(expected)) << path;
}

// One value type with its concrete type hidden: the tests handle it only as a Serializable, and
// the three functions carry the knowledge of which class to build, fill or copy.
struct ValueRow
{
    std::string id;   // the type name, the "ID" of the value when it is nested
    // Must be complete: the test compares it with the keys of a saved instance and fails on an
    // extra key as well as on a missing one.
    std::string keys; // the saved keys, as the property list gives them
    // JSON text that may name only some of the keys. Movement, for example, lists m_dash_sound
    // among its keys but gives no default for it.
    std::string defaults;
    // Builds a fresh default instance at each call; the caller owns it.
    std::function<std::unique_ptr<Serializable>()> make;
    std::function<void(Serializable&)> fill; // puts elements into the lists
    // Runs the copy constructor of the concrete type, so the argument must be an instance made by
    // the same row.
    std::function<std::unique_ptr<Serializable>(const Serializable&)> copy;
};

// Builds the row of type T. T must be default constructible, copyable and derived from
// Serializable. The fill takes a T& so that a row can reach the members directly; the wrapper
// below turns it into a function on Serializable.
template <class T>
ValueRow row(std::string keys, std::string defaults, std::function<void(T&)> fill = nullptr)
{
    ValueRow made;
    // The name comes from a temporary instance, not from the caller, so the id follows what the
    // type itself reports. The temporary is gone at the end of the statement.
    made.id = T().type_name();
    made.keys = std::move(keys);
    made.defaults = std::move(defaults);
    made.make = [] { return std::make_unique<T>(); };
    made.fill = [fill](Serializable& value)
    {
        // Calling an empty std::function throws std::bad_function_call, and the rows without a
        // fill pass nullptr. With this check the tests can call fill on every row.
        if (fill)
            fill(static_cast<T&>(value));
    };
    // The cast back to T is unchecked. It is needed because copying through the Serializable
    // reference would not reach the members of T.
    made.copy = [](const Serializable& value) { return std::make_unique<T>(static_cast<const T&>(value)); };
    return made;
}

// The saved form of a resource reference that holds nothing. The rows splice it into their
// defaults.
const std::string no_resource = "{\"Resource Name\": null}";

// Builds the table anew at each call. The order of the rows matters, because the first test
// compares their ids with its own list in sequence. A new value type needs a row here and its name
// at the same place there.
std::vector<ValueRow> value_rows()
{
    // A nested {"ID": "ParticleEmitterData"} checks only the tag of that member, since further
    // keys in the saved object are accepted. An empty list is saved as null, as the Sword row
    // shows, so that row supplies a fill that adds two attacks. The defaults of HUD_UI and Menu
    // name real resources and hold only while the current manager has them.
    return {
        row<Movement>("m_max_speed, m_acc, m_dec, m_start_speed, m_step_sound, m_movement_particles, "
                      "m_dash_max_speed, m_dash_start_speed, m_dash_acc, m_dash_decc, m_dash_overtime, "
                      "m_dash_time, m_dash_cooldown, m_dash_hit_box, m_dash_part, m_dash_col_group, "
                      "m_dash_anim_mul, m_dash_sound, m_particle_offset",
                      "{\"m_max_speed\": 8.0, \"m_acc\": 40.0, \"m_dec\": 20.0, \"m_start_speed\": 4.0, "
                      "\"m_dash_max_speed\": 16.0, \"m_dash_start_speed\": 8.0, \"m_dash_acc\": 40.0, "
                      "\"m_dash_decc\": 0.2, \"m_dash_overtime\": 0.1, \"m_dash_time\": 0.25, "
                      "\"m_dash_cooldown\": 0.5, \"m_dash_col_group\": 0, \"m_dash_anim_mul\": 0.0, "
                      "\"m_particle_offset\": [0.0, 0.0, 0.0], \"m_step_sound\": " +
                          no_resource + ", \"m_dash_part\": {\"ID\": \"ParticleEmitterData\"}}"),
        row<Sword>("m_attacks, m_chain_time, m_cooldown_time, m_upgraded_force, m_swing_particles",
                   "{\"m_attacks\": null, \"m_chain_time\": 0.0, \"m_cooldown_time\": 0.0, "
                   "\"m_upgraded_force\": 30.0, \"m_swing_particles\": {\"ID\": \"ParticleEmitterData\"}}",
                   [](Sword& sword) { sword.m_attacks.resize(2); }),
        row<Attack>(
            "m_time, m_offset, m_f_offset, m_freeze_time, m_freeze_max_frames, m_max_speed, "
            "m_deceleration, m_init_speed, m_sword, m_upgraded_sword, m_sound, m_animation_multiplayer",
            "{\"m_time\": 0.0, \"m_offset\": [0.0, 0.0, 0.0], \"m_f_offset\": 0.0, \"m_freeze_time\": 0.5, "
            "\"m_freeze_max_frames\": 2, \"m_max_speed\": 0.0, \"m_deceleration\": 0.0, "
            "\"m_init_speed\": 0.0, \"m_sword\": " +
                no_resource + ", \"m_animation_multiplayer\": 0.0}"),
        row<Bow>("m_arrow, m_arrow_upgrade, m_offset, m_CD, m_pre_shoot, m_shot_sound, m_turret_part, "
                 "m_particle_offset",
                 "{\"m_arrow\": " + no_resource +
                     ", \"m_offset\": [0.0, 0.0, 0.0], \"m_CD\": 0.0, \"m_pre_shoot\": 0.0, "
                     "\"m_turret_part\": {\"ID\": \"ParticleEmitterData\"}, \"m_particle_offset\": [0.0, "
                     "0.0, 0.0]}"),
        row<Vine>("m_shoot_speed, m_max_distance, m_travel_speed_max, m_travel_speed_start, m_travel_acc, "
                  "m_travel_dec, m_speed_inf_min, m_speed_inf_max, m_speed_inf_speed_max, m_speed_inf_acc, "
                  "m_cooldown_time, m_toggle_input, m_vine_hitbox, m_cancel_gravity, m_animation_loop_frame, "
                  "m_vine_particles",
                  "{\"m_shoot_speed\": 100.0, \"m_max_distance\": 20.0, \"m_travel_speed_max\": 10.0, "
                  "\"m_travel_speed_start\": 5.0, \"m_travel_acc\": 40.0, \"m_travel_dec\": 0.0, "
                  "\"m_speed_inf_min\": 0.0, \"m_speed_inf_max\": 0.0, \"m_speed_inf_speed_max\": 0.0, "
                  "\"m_speed_inf_acc\": 0.0, \"m_cooldown_time\": 0.0, \"m_toggle_input\": false, "
                  "\"m_cancel_gravity\": false, \"m_animation_loop_frame\": 0, "
                  "\"m_vine_particles\": {\"ID\": \"ParticleEmitterData\"}}"),
        row<DropGenerator>(
            "m_drop_once, m_single_drop, m_coin_archs, m_spawn_value, m_heart_drop, m_heart_max, "
            "m_heart_chance, m_potion_drop, m_potion_max, m_potion_chance, m_ammo_drop, "
            "m_ammo_max, m_ammo_chance, m_enemy_seed, m_enemy_count",
            "{\"m_drop_once\": false, \"m_coin_archs\": [" + no_resource + ", " + no_resource + ", " +
                no_resource +
                "], \"m_spawn_value\": 0, \"m_heart_max\": 0, \"m_heart_chance\": 0.0, "
                "\"m_potion_max\": 0, \"m_potion_chance\": 0.0, \"m_ammo_max\": 0, "
                "\"m_ammo_chance\": 0.0, \"m_enemy_count\": 0}"),
        row<Life>("m_invincible_time, m_death_time, m_invencible, m_invincible_2_time",
                  "{\"m_invincible_time\": 1.0, \"m_death_time\": 1.0, \"m_invencible\": false, "
                  "\"m_invincible_2_time\": 2.0}"),
        row<Potion>("m_sound_drink", "{\"m_sound_drink\": " + no_resource + "}"),
        row<Marker>("m_cooldown, m_travel_speed_max, m_travel_acceleration, m_travel_speed_start",
                    "{\"m_cooldown\": 6.0, \"m_travel_speed_max\": 12.0, \"m_travel_acceleration\": 40.0, "
                    "\"m_travel_speed_start\": 8.0}"),
        row<Knockback::KnockData>(
            "m_force, m_dir_y, m_direction, m_collision_type, m_forward_dir, m_absolute_knock",
            "{\"m_force\": 0.0, \"m_dir_y\": 0.0, \"m_direction\": [0.0, 0.0, 0.0], "
            "\"m_collision_type\": 0, \"m_forward_dir\": false, \"m_absolute_knock\": false}"),
        row<RenderRequest>("m_pos, m_sc, m_rot, m_color, m_texture, m_font_size, m_text, m_font, m_font_c, "
                           "m_is_dialogue",
                           "{\"m_pos\": [0.0, 0.0], \"m_sc\": [0.0, 0.0], \"m_rot\": [0.0, 0.0, 0.0, 1.0], "
                           "\"m_color\": [1.0, 1.0, 1.0, 1.0], \"m_texture\": " +
                               no_resource +
                               ", \"m_font_size\": [1.0, 1.0], \"m_text\": \"\", \"m_font\": " + no_resource +
                               ", \"m_font_c\": [1.0, 1.0, 1.0, 1.0], \"m_is_dialogue\": false}",
                           [](RenderRequest& request) { request.m_text = "Hello"; }),
        row<HUD_UI>(
            "m_text, m_draw, m_position, m_scale, m_rotation, m_color_texture, m_color_font, m_texture, "
            "m_font, m_font_size",
            "{\"m_text\": \"\", \"m_draw\": true, \"m_position\": [0.0, 0.0], \"m_scale\": [0.1, 0.1], "
            "\"m_rotation\": [0.0, 0.0, 0.0, 0.0], \"m_color_texture\": [1.0, 1.0, 1.0, 1.0], "
            "\"m_color_font\": [1.0, 1.0, 1.0, 1.0], \"m_texture\": {\"Resource Name\": \"white.png\"}, "
            "\"m_font\": {\"Resource Name\": \"American Desktop.ttf\"}, \"m_font_size\": [1.0, 1.0]}"),
        row<Menu>(
            "m_pauses_game, m_buttons, m_text, m_draw, m_position, m_scale, m_rotation, m_color_texture, "
            "m_color_font, m_texture, m_font, m_hovered_sound, m_clicked_sound",
            "{\"m_pauses_game\": true, \"m_draw\": true, \"m_scale\": [0.1, 0.1], "
            "\"m_texture\": {\"Resource Name\": \"white.png\"}, \"m_hovered_sound\": " +
                no_resource + ", \"m_clicked_sound\": " + no_resource + "}"),
    };
}

using GameValuesTest = GameResourcesTest;
} // namespace

TEST_F(GameValuesTest, EachValueWritesExactlyItsKeysWithItsDefaults)
{
    // Written out a second time on purpose: a row that is dropped from the table, or a type that
    // changes its name, fails against this list instead of going unnoticed.
    const std::vector<std::string> ids = {
        "Movement",      "Sword",  "Attack", "Bow",    "Vine",
        "DropGenerator", "Life",   "Potion", "Marker", "Knockback::KnockData",
        "RenderRequest", "HUD_UI", "Menu"};
    std::vector<std::string> row_ids;
    for (const ValueRow& value : value_rows())
    {
        row_ids.push_back(value.id);
        SCOPED_TRACE(value.id);
        const std::unique_ptr<Serializable> made = value.make();
        const Json::Value saved = written(*made);
        // Catches keys that are saved but not listed, which the containment check on the next line
        // would let through.
        EXPECT_EQ(keys_of(saved), names_of(value.keys));
        // The id starts the path, so a mismatch is reported as, for example, "Life.m_death_time".
        expect_contains(saved, json(value.defaults), value.id);
    }
    EXPECT_EQ(row_ids, ids);
}

// Takes each value through fill, save, alter, read and copy. The changed document is the reference
// for both the read instance and its copy.
TEST_F(GameValuesTest, AChangedValueReadsBackWholeAndItsCopiesCountTheirResources)
{
    for (const ValueRow& value : value_rows())
    {
        SCOPED_TRACE(value.id);
        const std::unique_ptr<Serializable> original = value.make();
        // Filled before saving, as an empty list would leave no elements in the document to alter
        // and read back.
        value.fill(*original);
        const Json::Value changed = altered(written(*original));
        // A second, untouched instance does the reading. A member that from_json skipped would
        // keep its default here and show up as a difference in the text below.
        const std::unique_ptr<Serializable> read = value.make();
        read->from_json(changed);
        EXPECT_EQ(text_of(written(*read)), text_of(changed));

        // Taken once the read instance already holds its references, so any growth after this line
        // comes from the copy alone.
        const std::int64_t before = thing_references();
        const std::unique_ptr<Serializable> copy = value.copy(*read);
        // Each resource reference in the document must add one to the count. With three references
        // the count goes from before to before + 3; a copy that took the bare pointers without
        // counting would leave it at before.
        EXPECT_EQ(thing_references(), before + count_resource_references(changed));
        EXPECT_EQ(text_of(written(*copy)), text_of(changed));
    }
}

TEST_F(GameValuesTest, NestedValuesAreTaggedWithTheirTypeNames)
{
    Sword sword;
    sword.m_attacks.resize(1);
    const Json::Value saved = written(sword);
    // An element of a list is saved as a pair: "ID" holds the type name and "Value" the members.
    EXPECT_EQ(saved["m_attacks"][0]["ID"], "Attack");
    EXPECT_TRUE(saved["m_attacks"][0]["Value"].isMember("m_freeze_max_frames"));

    // Written as a bare list, without an owning value, to show that the tag comes from the element
    // and keeps the name of the enclosing class.
    std::vector<Knockback::KnockData> rules(1);
    Json::Value list;
    write_member(rules, list);
    EXPECT_EQ(list[0]["ID"], "Knockback::KnockData");

    // A list element read from a document starts from a new element's defaults.
    read_member(sword.m_attacks, json("[{\"Value\": {\"m_time\": 0.3}, \"ID\": \"Attack\"}, {}]"));
    // The list had one element and must now have two. The checks below index both, so a wrong size
    // has to stop the test here.
    ASSERT_EQ(sword.m_attacks.size(), 2u);
    EXPECT_FLOAT_EQ(sword.m_attacks[0].m_time, 0.3f);
    // The document gives only m_time for this element, so the freeze time is the default of 0.5.
    EXPECT_FLOAT_EQ(sword.m_attacks[0].m_freeze_time, 0.5f);
    // The empty object has neither "ID" nor "Value" and still yields an element, with the default
    // of 2 frames.
    EXPECT_EQ(sword.m_attacks[1].m_freeze_max_frames, 2u);
}

TEST_F(GameValuesTest, ReadingKeepsMembersWhoseValuesAreMissingOrOfTheWrongKind)
{
    ReportCapture reports;
    DropGenerator drops;
    // Differs from the default of 0, so a member that was kept can be told from one that was
    // reset.
    drops.m_spawn_value = 12;
    // Only the middle entry is set beforehand. The one-element list in the document then has to
    // fill entry 0, keep entry 1 and leave entry 2 empty.
    drops.m_coin_archs[1] = m_resources.get<Archetype>("thing");
    drops.from_json(json("{\"m_spawn_value\": \"many\", \"m_heart_chance\": [1], \"m_drop_once\": {}, "
                         "\"m_coin_archs\": [{\"Resource Name\": \"thing\"}], \"m_ammo_max\": -4}"));
    EXPECT_EQ(drops.m_spawn_value, 12u);
    EXPECT_FLOAT_EQ(drops.m_heart_chance, 0.0f);
    EXPECT_FALSE(drops.m_drop_once);
    // A negative number is not converted for an unsigned member: in 32 bits, -4 would become
    // 4294967292.
    EXPECT_EQ(drops.m_ammo_max, 0u);
    // A shorter coin list reads its elements in place and keeps the others.
    EXPECT_TRUE(drops.m_coin_archs[0]);
    EXPECT_TRUE(drops.m_coin_archs[1]);
    EXPECT_FALSE(drops.m_coin_archs[2]);

    Life life;
    // An array in place of the whole object, and below it a null in place of a member, both leave
    // the value as it was.
    life.from_json(json("[1, 2]"));
    life.from_json(json("{\"m_death_time\": null}"));
    EXPECT_FLOAT_EQ(life.m_death_time, 1.0f);
}

TEST_F(GameValuesTest, UiElementsTakeTheirDefaultResourcesFromTheManager)
{
    // These plain pointers are not counted, so they do not disturb the reference numbers checked
    // below.
    Texture* white = m_resources.table<Texture>().find("white.png");
    Font* font = m_resources.table<Font>().find("American Desktop.ttf");
    {
        HUD_UI item;
        Menu menu;
        EXPECT_EQ(item.m_texture.get(), white);
        EXPECT_EQ(menu.m_font.get(), font);
        // One reference from the item and one from the menu; the manager's own table does not
        // count as a holder.
        EXPECT_EQ(white->references(), 2);
        EXPECT_EQ(font->references(), 2);
    }
    // The block above has ended, so both elements have released their resources. An element built
    // without a manager must still construct, with empty references.
    set_current_resource_manager(nullptr);
    HUD_UI without_manager;
    EXPECT_FALSE(without_manager.m_texture);
    EXPECT_FALSE(without_manager.m_font);
}

// The factory hands out a plain pointer that the caller must free, hence the ZelkDeleter on both
// results.
TEST(GameValueFactories, OnlyMenuAndHudItemsAreMadeByTypeName)
{
    const std::unique_ptr<Serializable, ZelkDeleter> item(FactoryManager<Serializable>::create("HUD_UI"));
    const std::unique_ptr<Serializable, ZelkDeleter> menu(FactoryManager<Serializable>::create("Menu"));
    EXPECT_NE(dynamic_cast<HUD_UI*>(item.get()), nullptr);
    // An ASSERT, unlike the line above, because the next line dereferences the menu.
    ASSERT_NE(dynamic_cast<Menu*>(menu.get()), nullptr);
    EXPECT_TRUE(static_cast<Menu*>(menu.get())->m_pauses_game);
    // Each base type has its own factory, so a name known for Serializable is not found for
    // Component.
    EXPECT_EQ(FactoryManager<Component>::create("Menu"), nullptr);
    // The last two names are near misses: "UI_element" is not registered, and "hud_ui" shows that
    // the lookup distinguishes case.
    for (const char* name : {"Movement", "Sword", "Attack", "Bow", "Vine", "DropGenerator", "Life", "Potion",
                             "Marker", "Knockback::KnockData", "RenderRequest", "UI_element", "hud_ui"})
        EXPECT_EQ(FactoryManager<Serializable>::create(name), nullptr) << name;
}
