// The game's 52 component classes against their registration lists: registration order and names,
// creation from their pools, the JSON they write and read, and the events they connect.

#include "game/components/animation_cooldown.h"
#include "game/components/animation_on_collision.h"
#include "game/components/arrow.h"
#include "game/components/boss_life_bar.h"
#include "game/components/bush_particles.h"
#include "game/components/camera_logic.h"
#include "game/components/chest_logic.h"
#include "game/components/credits.h"
#include "game/components/drop.h"
#include "game/components/enemy_life.h"
#include "game/components/enemy_spawner.h"
#include "game/components/event_block.h"
#include "game/components/falling_tile.h"
#include "game/components/generate_bullets_on_destroy.h"
#include "game/components/generate_dialogue.h"
#include "game/components/hiding_obstacles.h"
#include "game/components/hub_manager.h"
#include "game/components/hud_editor.h"
#include "game/components/increase_vel_exp.h"
#include "game/components/interactive_gameplay.h"
#include "game/components/interest_point.h"
#include "game/components/knockback.h"
#include "game/components/level_change.h"
#include "game/components/menu_editor.h"
#include "game/components/minion_behavior.h"
#include "game/components/open_pause.h"
#include "game/components/player.h"
#include "game/components/respawn_on_fall.h"
#include "game/components/send_to_hud.h"
#include "game/components/send_to_the_hub.h"
#include "game/components/session_changer.h"
#include "game/components/sign_logic.h"
#include "game/components/slow_down_player.h"
#include "game/components/spawn_model.h"
#include "game/components/special_tiles_effects.h"
#include "game/components/timed_objects.h"
#include "game/components/token.h"
#include "game/components/translation_event.h"
#include "game/components/vendor.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/rigidbody.h"
#include "engine/core/component_records.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/reflection/factory_manager.h"

#include "engine/core/core_fixtures.h"
#include "game_fixtures.h"
#include "support/report_capture.h"
#include "support/subscription_counts.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ComponentPtr = std::unique_ptr<Component, ZelkDeleter>;

// The event types a component's connections are made to, in connection order, read from its
// disconnecters.
template <class T, class... E>
std::vector<std::string> connected_events(const Component& component)
{
    // The outer loop follows the disconnecters, so the result keeps connection order and repeats
    // an event that is connected twice. The order of the candidate types E has no effect on it.
    std::vector<std::string> events;
    for (EventDisconnecter* disconnecter : component.m_disconnecters)
    {
        // The size tells whether any cast matched. The cast needs both the class T and the event
        // to fit, so a connection to an unlisted event, or one made for another class, becomes "?"
        // and fails the comparison instead of vanishing.
        const std::size_t before = events.size();
        ((dynamic_cast<SpecificEventDisconnecter<T, E>*>(disconnecter) != nullptr
              ? events.push_back(get_type_name<E>())
              : void()),
         ...);
        if (events.size() == before)
            events.push_back("?");
    }
    return events;
}

// Fixes the candidate events for every row. When a component starts to connect to another event
// type, add that type here, or its connection is reported as "?".
template <class T>
std::vector<std::string> events_of(const Component& component)
{
    return connected_events<T, LogicUpdate, LogicUpdateAlways, LogicUpdateEditor, OnCollisionStarted,
                            OnCollisionPersisted, OnCollisionEnded, ToggleSet, WindowResized>(component);
}

// What is expected of one component class, with the class itself hidden behind std::function
// members, so that a single vector can hold rows for unrelated classes and each test can loop over
// them.
struct ComponentRow
{
    std::string name;
    std::string keys;  // the serialized-member list
    // Entry i describes key i, so both lists must have the same length and order.
    std::string forms; // the value form of each key, in list order
    std::vector<std::string> connections;
    std::vector<std::string> required; // the Dependency type list
    std::function<bool(const Component*)> is_own_class;
    std::function<bool(const Component*)> in_pool;
    std::function<std::vector<std::string>(const Component&)> events;
    // Left empty for rows that pass no filler, so callers must test it before calling; calling an
    // empty std::function throws.
    std::function<void(Component&)> fill; // puts elements into the lists
};

// Captures T in the lambdas and in the events_of pointer, after which the row needs no template
// argument. The name comes from the type itself, so only the keys, forms and connections are
// written by hand.
template <class T>
ComponentRow row(std::string keys, std::string forms, std::vector<std::string> connections,
                 std::function<void(T&)> fill = nullptr)
{
    ComponentRow made;
    made.name = get_type_name<T>();
    made.keys = std::move(keys);
    made.forms = std::move(forms);
    made.connections = std::move(connections);
    made.is_own_class = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    made.in_pool = [](const Component* c) { return pool_of<T>().owns(dynamic_cast<const T*>(c)); };
    made.events = &events_of<T>;
    // Wrapping without this check would make every row's fill look set, and calling it would then
    // throw from the empty inner function. The static_cast inside is unchecked: fill may only be
    // given a component of the row's own class.
    if (fill)
        made.fill = [fill](Component& c) { fill(static_cast<T&>(c)); };
    return made;
}

// The game classes, in the order they are listed (the order the generator finds them).
std::vector<ComponentRow> game_rows()
{
    // Row order matters, as it is compared with the registration order. Connections must follow
    // the order in which the component connects them, with an event repeated for each handler, as
    // in Player. Key order matters only in that the forms must match it.
    std::vector<ComponentRow> rows = {
        row<AnimationCooldown>("m_cooldown", "number", {"LogicUpdate"}),
        row<AnimationOnCollision>(
            "m_collisions_to_check, m_animation_number", "list of integers, integer", {"OnCollisionStarted"},
            [](AnimationOnCollision& c) {
                // The enum values are saved as numbers, hence the form "list of integers". With
                // elements present, the form of each element gets checked too.
                c.m_collisions_to_check = {CollisionGroup::player, CollisionGroup::enemy};
            }),
        row<Arrow>("m_max_speed, m_start_speed, m_acceleration, m_time_alive, m_range, m_angle, "
                   "m_destroyed_particles, m_upgraded, m_explosion",
                   "number, number, number, number, number, number, Archetype, boolean, Archetype",
                   {"LogicUpdate", "OnCollisionStarted"}),
        row<BossLifeBar>("m_bar_pos, m_bar_sc, m_bar_background, m_bar_life", "vec2, vec2, Texture, Texture",
                         {"LogicUpdate"}),
        row<BushParticles>("m_burst_amount, m_particle_tex, m_sound", "unsigned, Texture, Sound",
                           {"OnCollisionStarted"}),
        row<CameraLogic>("m_distance, m_height, m_zoom_coef, m_rotation, m_lerp_coef",
                         "number, number, number, number, number", {"LogicUpdate"}),
        row<ChestLogic>("m_force_y, m_force, m_time_until_drop, m_infinite, m_effect, m_drops",
                        "number, number, number, boolean, Sound, nested",
                        {"OnCollisionStarted", "LogicUpdate"}),
        row<Credits>("m_max_time, m_time_idle, m_text_size, m_font, m_texture",
                     "number, number, vec2, Font, Texture", {"LogicUpdate"}),
        row<RaveltoLogo>("m_max_timer", "number", {"LogicUpdate"}),
        row<Drop>("m_dropType, m_dropped_ammo, m_heals, m_sound, m_particles, m_magnetism_active, "
                  "m_max_time, m_acc_drop, m_dist_drop, m_vel_drop, m_peak_drop, m_dist_y",
                  "integer, unsigned, unsigned, Sound, Archetype, boolean, number, number, number, number, "
                  "number, number",
                  {"OnCollisionStarted", "LogicUpdate"}),
        row<EnemyLife>("m_life, m_hps, m_drops, m_effect, m_sound, m_particle",
                       "nested, integer, nested, Archetype, Sound, nested",
                       {"LogicUpdate", "OnCollisionStarted"}),
        row<BossLife>(
            "m_life, m_hps, m_effect, m_sound, m_particle, m_minion_seed, m_kamika_seed, m_beefy_seed, "
            "m_ranged_seed, m_icy_seed, m_cactus_seed, m_maxion_seed, m_knockback_seed",
            "nested, integer, Archetype, Sound, nested, Archetype, Archetype, Archetype, Archetype, "
            "Archetype, Archetype, Archetype, Archetype",
            {"LogicUpdate", "OnCollisionStarted"}),
        row<EnemySeed>("m_enemy", "Archetype", {"OnCollisionStarted"}),
        row<EnemySpawner>("m_time_until_spawn, m_time_between_enemies, m_number_of_enemies, "
                          "m_increase_per_round, m_enemies_to_spawn, m_drops, m_win_level",
                          "number, number, integer, integer, list of Archetype, nested, Level",
                          {"LogicUpdate"}, [](EnemySpawner& c) { c.m_enemies_to_spawn.resize(2); }),
        row<EventBlock>("m_call_begin_event, m_call_end_event, m_activate_without_event, "
                        "m_collision_dependant, m_use_time, m_blocking_time",
                        "boolean, boolean, boolean, boolean, boolean, number", {"LogicUpdate"}),
        row<ActivateEventBlock>("m_event_blocks_name, m_collisions, m_deactivate, m_only_once",
                                "list of strings, list of integers, boolean, boolean",
                                {"OnCollisionPersisted"},
                                [](ActivateEventBlock& c)
                                {
                                    c.m_event_blocks_name = {"door"};
                                    c.m_collisions = {CollisionGroup::player};
                                }),
        row<Falling_Tile>("m_speed_fall, m_speed_recover, m_min_height, m_time_up, m_time_down",
                          "number, number, number, number, number", {"LogicUpdate", "OnCollisionStarted"}),
        row<GenerateBulletsOnDestroy>("m_bullet_archetype, m_number_of_bullets, m_force_bullets, m_sound",
                                      "Archetype, unsigned, number, Sound", {"OnCollisionStarted"}),
        row<GenerateDialogue>("m_render_requests, m_show_on_collision", "list of nested, boolean",
                              {"OnCollisionStarted"},
                              [](GenerateDialogue& c) { c.m_render_requests.resize(2); }),
        row<ThornLogic>("m_hide_time, m_visible_time, m_offset_time", "number, number, number",
                        {"LogicUpdate"}),
        row<PoppingWall>("m_ghost, m_visible, m_data, m_update_particles",
                         "boolean, boolean, nested, boolean", {"LogicUpdate"}),
        row<HUBManager>(
            "m_bridge_1, m_bridge_2, m_bridge_3, m_return_point_1, m_return_point_2, m_blocking_rock_1",
            "reference, reference, reference, reference, reference, reference", {"LogicUpdate"}),
        row<HUD_editor>("m_hearts, m_hud_items, m_token_font, m_heart_image",
                        "list of nested, list of nested, Font, Texture",
                        {"LogicUpdate", "LogicUpdateEditor"}),
        row<IncreaseVelExp>("m_life_time, m_percentage", "number, number", {"LogicUpdate"}),
        row<InteractiveButtonGameplay>("m_event_id", "unsigned", {"OnCollisionStarted"}),
        row<InteractiveArenaGameplay>("m_event_start_id, m_event_finish_id", "unsigned, unsigned",
                                      {"LogicUpdate", "OnCollisionStarted", "OnCollisionEnded"}),
        row<ActivateWithGameplay>("", "", {}),
        row<ActivateBridge>("m_event_id, m_active_position, m_transition_time, m_transitioning",
                            "unsigned, vec3, number, boolean", {"LogicUpdate"}),
        row<ActivateArenaWall>("m_event_id, m_ghost, m_visible, m_data", "unsigned, boolean, boolean, nested",
                               {"LogicUpdate"}),
        row<InterestPoint>("m_weight", "unsigned", {"OnCollisionStarted", "OnCollisionEnded"}),
        row<Knockback>("m_items_to_knock", "list of nested", {"LogicUpdate", "OnCollisionStarted"},
                       [](Knockback& c) { c.m_items_to_knock.resize(2); }),
        row<MaxionLongKnockback>("m_knock_speed", "number", {"OnCollisionStarted"}),
        row<LevelChange>("m_next_level, m_fade_in, m_fade_out, m_closed", "Level, number, number, boolean",
                         {"LogicUpdate", "OnCollisionStarted"}),
        row<MenuEditor>("m_menu", "nested", {"LogicUpdate", "LogicUpdateEditor"}),
        row<MinionBehavior>(
            "m_patrol_area, m_range, m_min_range, m_atk_range, m_charge_time, m_dash_speed, m_patrol_speed, "
            "m_chase_speed, m_accelleration, m_max_turn, m_cooldown",
            "number, number, number, number, number, number, number, number, number, number, number",
            {"LogicUpdate"}),
        row<OpenPause>("", "", {"LogicUpdate"}),
        row<Player>(
            "m_movement, m_vine, m_sword, m_bow, m_marker, m_life, m_potion, m_knockback_time, m_hurt_sound",
            "nested, nested, nested, nested, nested, nested, nested, number, Sound",
            {"OnCollisionStarted", "OnCollisionStarted"}, [](Player& c) { c.m_sword.m_attacks.resize(1); }),
        row<RespawnOnFall>("m_distance_to_edge, m_sound", "number, Sound",
                           {"LogicUpdate", "LogicUpdate", "OnCollisionStarted"}),
        row<SendToHud>("", "", {"LogicUpdate"}),
        row<SendToHUB>("m_next_session, m_where_should_it_come_from, m_fade_on_enter, m_fade_in, m_fade_out",
                       "SessionDataResource, Level, boolean, number, number",
                       {"LogicUpdate", "OnCollisionStarted"}),
        row<WelcomeToHub>("", "", {}),
        row<SessionChanger>("m_next_session, m_fade_in, m_fade_out, m_closed",
                            "SessionDataResource, number, number, boolean",
                            {"LogicUpdate", "OnCollisionStarted"}),
        row<SignLogic>("m_animation_speed", "number", {"OnCollisionStarted", "OnCollisionEnded"}),
        row<SlowDownPlayer>("m_sound, m_slowDown_time, m_slowDown_percentage", "Sound, number, integer",
                            {"LogicUpdate", "OnCollisionStarted"}),
        row<SpawnModel>("m_spawn_at_parent, m_spawn_pos, m_archetype_to_spawn", "boolean, vec3, Archetype",
                        {"LogicUpdate"}),
        row<SpecialTilesEffects>("m_speed_reduction_on_mud, m_deceleration_on_ice", "number, number",
                                 {"LogicUpdate"}),
        row<TimedDestoyer>("m_time", "number", {"LogicUpdate"}),
        row<CollisionDestroyer>("m_groups", "list of integers", {"OnCollisionStarted"},
                                [](CollisionDestroyer& c) { c.m_groups = {CollisionGroup::hazard_kill}; }),
        row<TimedEnlarging>("m_final_size, m_time", "vec3, number", {"LogicUpdate"}),
        row<Token>("m_max_time, m_acc_token, m_dist_token, m_vel_token, m_peak_token, m_dist_y, m_rot_vel_y, "
                   "m_type, m_sound",
                   "number, number, number, number, number, number, number, integer, Sound",
                   {"OnCollisionStarted", "LogicUpdate"}),
        row<TranslationEvent>("m_active_position, m_inactive_position, m_transition_time, m_ghost, "
                              "m_activated, m_transitioning",
                              "vec3, vec3, number, boolean, boolean, boolean", {"LogicUpdate"}),
        row<Vendor>("m_jump_force, m_time_between_jumps, m_selling_box, m_no_more_potions",
                    "vec3, number, nested, nested",
                    {"OnCollisionStarted", "OnCollisionPersisted", "LogicUpdate"}),
    };
    // Only these two rows have dependencies, so they are set by name here rather than through
    // another parameter of row(). Every other row keeps an empty list.
    for (ComponentRow& r : rows)
    {
        if (r.name == "CameraLogic")
            r.required = {"Camera", "Collider"};
        if (r.name == "Player")
            r.required = {"Rigidbody"};
    }
    return rows;
}

// Splits at commas and strips leading spaces only, so spaces inside an item survive: "list of
// nested, boolean" gives "list of nested" and "boolean".
std::vector<std::string> split_list(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    // The added comma closes the last item, which would otherwise be lost because items are stored
    // only when a comma is met.
    for (const char c : list + ",")
    {
        if (c != ',')
        {
            item += c;
            continue;
        }
        const std::size_t first = item.find_first_not_of(' ');
        // Blank items are dropped, so the empty key string of a row such as OpenPause gives an
        // empty vector and not one empty name.
        if (first != std::string::npos)
            items.push_back(item.substr(first));
        item.clear();
    }
    return items;
}

// Whether json has the saved form named by form ("number", "vec3", "list of integers", "Sound").
bool has_form(const Json::Value& json, const std::string& form)
{
    // rfind with position 0 can match only at the start, which makes it a prefix test. The prefix
    // is eight characters long, so substr(8) leaves the element form.
    if (form.rfind("list of ", 0) == 0)
    {
        std::string element = form.substr(8);
        // Only these two element names are plurals. Cutting the last letter gives "integer" or
        // "string", while "nested" and "Archetype" are already valid forms and must stay whole.
        if (element == "integers" || element == "strings")
            element.pop_back();
        // Null is accepted for a list, which matters for rows with list forms but no filler, such
        // as HUD_editor. An array, however, must have elements, since an empty one would prove
        // nothing about their form.
        if (json.isNull())
            return true;
        if (!json.isArray() || json.empty())
            return false;
        for (const Json::Value& item : json)
        {
            // The element form goes through this same function, so a list element obeys the same
            // strict rules as a single member.
            if (!has_form(item, element))
                return false;
        }
        return true;
    }
    // The exact stored type is compared because JsonCpp's isDouble() also accepts integers. A
    // float member written as an integer therefore fails, and signed and unsigned integers are
    // told apart below in the same way.
    if (form == "number")
        return json.type() == Json::realValue;
    if (form == "integer")
        return json.type() == Json::intValue;
    // An object reference is saved as an unsigned number, so it shares the check with plain
    // unsigned members.
    if (form == "unsigned" || form == "reference")
        return json.type() == Json::uintValue;
    if (form == "boolean")
        return json.isBool();
    if (form == "string")
        return json.isString();
    if (form == "vec2" || form == "vec3" || form == "vec4")
    {
        // The fourth character holds the length: for "vec3", '3' - '0' is 3, so exactly three
        // elements are needed.
        if (!json.isArray() || json.size() != static_cast<Json::ArrayIndex>(form[3] - '0'))
            return false;
        for (const Json::Value& item : json)
        {
            if (item.type() != Json::realValue)
                return false;
        }
        return true;
    }
    // Exactly these two members are allowed. Any form not recognised up to here, such as Sound or
    // Level, falls through to the resource check, and so would a mistyped form name in a row.
    if (form == "nested")
        return json.isObject() && json["Value"].isObject() && json["ID"].isString() && json.size() == 2;
    // A resource class.
    return json.isObject() && json.isMember("Resource Name") && json.size() == 1;
}

// Goes through the factory by name, as loading by type name would, and wraps the result so that
// ZelkDeleter releases it. The component belongs to no object.
ComponentPtr create(const std::string& name)
{
    return ComponentPtr(FactoryManager<Component>::create(name));
}

using GameComponentJsonTest = GameResourcesTest;
} // namespace

TEST(GameComponentCatalogue, TheGameClassesRegisterFirstInTheReverseOfTheirListedOrder)
{
    const std::vector<ComponentRow> rows = game_rows();
    // Adding or removing a game class means changing this number along with the rows.
    ASSERT_EQ(rows.size(), 52u);
    const std::vector<std::string>& order = component_registration_order();
    // Other classes may register after the game's, so the list can be longer. The assertion also
    // keeps order[i] below within bounds.
    ASSERT_GE(order.size(), rows.size());
    // Registration 0 must be the last row, Vendor, and registration 51 the first,
    // AnimationCooldown.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(order[i], rows[rows.size() - 1 - i].name) << "registration " << i;
    // Each class has to be creatable both as a Component and as a Serializable, so both registries
    // are checked.
    for (const ComponentRow& r : rows)
    {
        EXPECT_EQ(FactoryManager<Component>::registry().count(r.name), 1u) << r.name;
        EXPECT_EQ(FactoryManager<Serializable>::registry().count(r.name), 1u) << r.name;
    }
}

TEST(GameComponentCatalogue, EachClassIsMadeByItsExactNameFromItsPool)
{
    for (const ComponentRow& r : game_rows())
    {
        SCOPED_TRACE(r.name);
        const ComponentPtr made = create(r.name);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(r.is_own_class(made.get()));
        EXPECT_TRUE(r.in_pool(made.get()));
        EXPECT_EQ(made->type_name(), r.name);
        // Creation alone sets no owner.
        EXPECT_EQ(made->m_owner, nullptr);
        // The second factory must draw on the same pool. Its result is cast back to Component
        // because in_pool takes that type.
        const std::unique_ptr<Serializable, ZelkDeleter> serializable(
            FactoryManager<Serializable>::create(r.name));
        EXPECT_TRUE(r.in_pool(dynamic_cast<Component*>(serializable.get())));

        // Lookup must be exact: for Arrow, the names "arrow", " Arrow" and "Arrow " all have to
        // give null. The lower-case variant is a real test because every listed name contains a
        // capital.
        std::string lower = r.name;
        // The cast to unsigned char is needed because std::tolower is undefined for negative char
        // values.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& wrong : {lower, " " + r.name, r.name + " "})
            EXPECT_EQ(FactoryManager<Component>::create(wrong), nullptr) << "'" << wrong << "'";
    }
    // Near misses and helper types. The registered names are TimedDestoyer and SendToHUB, so these
    // spellings must not be found.
    for (const char* other : {"HUD_UI", "Menu", "Knockback::KnockData", "TimedDestroyer", "Sendtohub"})
        EXPECT_EQ(FactoryManager<Component>::create(other), nullptr) << other;
}

TEST_F(GameComponentJsonTest, EachClassWritesItsOwnerAndExactlyItsKeysInTheirForms)
{
    for (const ComponentRow& r : game_rows())
    {
        SCOPED_TRACE(r.name);
        const ComponentPtr component = create(r.name);
        // Filling comes before writing, so that the saved lists have elements whose form can be
        // checked.
        if (r.fill)
            r.fill(*component);
        const Json::Value saved = written(*component);
        EXPECT_EQ(keys_of(saved), (std::set<std::string>{"Dependencies", "Properties"}));

        const Json::Value& dependencies = saved["Dependencies"];
        if (r.required.empty())
        {
            EXPECT_TRUE(dependencies.isNull());
        }
        else
        {
            // Only the number of dependencies is compared here, not which ones they are.
            EXPECT_EQ(dependencies.size(), r.required.size());
        }

        const Json::Value& properties = saved["Properties"];
        // Comparing whole sets catches a key that is missing as well as one that is extra. The
        // owner is added by hand because it is written for every component and the rows leave it
        // out.
        std::set<std::string> expected = names_of(r.keys);
        expected.insert("owner");
        EXPECT_EQ(keys_of(properties), expected);
        // Without an object the owner is saved as 0. The unsigned type is spelled out because
        // JsonCpp treats values of different types as unequal.
        EXPECT_EQ(properties["owner"], Json::Value(Json::UInt64(0)));

        const std::vector<std::string> keys = split_list(r.keys);
        const std::vector<std::string> forms = split_list(r.forms);
        // Stops the test before the loop could index past the shorter list of a mismatched row.
        ASSERT_EQ(keys.size(), forms.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_TRUE(has_form(properties[keys[i]], forms[i]))
                << keys[i] << " as " << forms[i] << ": " << properties[keys[i]].toStyledString();
    }
}

TEST_F(GameComponentJsonTest, AChangedComponentReadsBackWhole)
{
    for (const ComponentRow& r : game_rows())
    {
        SCOPED_TRACE(r.name);
        const ComponentPtr original = create(r.name);
        if (r.fill)
            r.fill(*original);
        const Json::Value saved = written(*original);
        // Object references are only read back inside a document; they keep their null here.
        Json::Value changed = saved;
        const std::vector<std::string> keys = split_list(r.keys);
        const std::vector<std::string> forms = split_list(r.forms);
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            // Every other member gets a new value, so one that is not read back shows up as a
            // difference from the changed document.
            if (forms[i] != "reference")
                changed["Properties"][keys[i]] = altered(saved["Properties"][keys[i]]);
        }
        // Reading into a fresh component means that nothing left over from the original can hide a
        // member that was not read.
        const ComponentPtr read = create(r.name);
        read->from_json(changed);
        EXPECT_EQ(text_of(written(*read)), text_of(changed));
        // The argument is a set of characters, not a word. Forms made only of "reference" entries,
        // as in HUBManager, and empty forms contain nothing else, so no member was altered and the
        // check below would fail. "number" already has a 'u' outside the set.
        if (r.forms.find_first_not_of("reference, ") != std::string::npos)
        {
            // Guards against altered() changing nothing, in which case the comparison above would
            // pass without proving anything.
            EXPECT_NE(written(*read), saved);
        }
    }
}

TEST_F(GameComponentJsonTest, ValuesOfTheWrongKindLeaveEveryMemberAsItWas)
{
    // Reports raised by the bad documents are captured but not compared; this test is about the
    // member values alone.
    ReportCapture reports;
    for (const ComponentRow& r : game_rows())
    {
        SCOPED_TRACE(r.name);
        const ComponentPtr component = create(r.name);
        if (r.fill)
            r.fill(*component);
        const Json::Value saved = written(*component);
        // Two documents give every key a value of the wrong kind, once as text and once as an
        // object. The object version also reaches nested members, where an object is expected but
        // its only key is unknown.
        Json::Value text_members(Json::objectValue);
        Json::Value object_members(Json::objectValue);
        for (const std::string& key : split_list(r.keys))
        {
            text_members[key] = "text";
            object_members[key]["weird"] = 1;
        }
        // These are wrong in their overall shape: sections that are numbers, sections with
        // unsuitable contents, and roots that are not objects at all.
        const std::vector<std::string> documents = {"{\"Dependencies\": 5, \"Properties\": 7}",
                                                    "{\"Dependencies\": {\"a\": 1}, \"Properties\": [1, 2]}",
                                                    "[1, 2, 3]", "\"component\""};
        for (const std::string& text : documents)
            component->from_json(json(text));
        // This document has no Dependencies section, so reading must also cope with its absence.
        Json::Value wrong(Json::objectValue);
        wrong["Properties"] = text_members;
        component->from_json(wrong);
        wrong["Properties"] = object_members;
        component->from_json(wrong);
        // One component goes through all six documents before this single comparison, so a failure
        // names the class through the trace but not the document that caused it.
        EXPECT_EQ(text_of(written(*component)), text_of(saved));
    }
}

TEST(GameComponentConnections, EachClassConnectsItsHandlersInOrderAndTerminateUndoesThem)
{
    // All rows share this scene, but each works on an object of its own, so the subscription
    // counts do not mix.
    const ScenePtr scene = make_scene();
    for (const ComponentRow& r : game_rows())
    {
        SCOPED_TRACE(r.name);
        Object* object = scene->m_object_manager->create_object();
        // Dependencies are added before the first count, so that their own subscriptions are part
        // of the baseline and are not credited to the tested class.
        for (const std::string& required : r.required)
            object->add_component_by_name(required);
        const std::map<std::string, std::int64_t> before = subscription_counts(*object);

        object->add_component_by_name(r.name);
        // The component is taken from the back of the list, so this stops the test if something
        // else was added last.
        ASSERT_EQ(object->m_components.back().m_type_name, r.name);
        const Component& component = *object->m_components.back().m_component;
        EXPECT_EQ(r.events(component), r.connections);

        // The baseline plus one for each listed connection. A repeated event counts each time:
        // Player raises OnCollisionStarted by two. A missing entry starts at zero.
        std::map<std::string, std::int64_t> expected = before;
        for (const std::string& event : r.connections)
            ++expected[event];
        EXPECT_EQ(subscription_counts(*object), expected);

        object->remove_component_by_name(r.name);
        // Removal must take away exactly what the component added and leave the subscriptions of
        // its dependencies in place.
        EXPECT_EQ(subscription_counts(*object), before);
        object->destroy();
    }
    // Nothing is checked after this frame; it only has to run through once every object has been
    // told to go.
    step_frame(*scene);
}

// The rows hold only event names, so they cannot tell two handlers of the same event apart.
// Comparing the stored method pointers shows which handler was connected first.
TEST(GameComponentConnections, TwoHandlersOfOneEventConnectInTheirOrder)
{
    const ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    Player* player = object->add_component<Player>();
    RespawnOnFall* respawn = object->add_component<RespawnOnFall>();
    Vendor* vendor = object->add_component<Vendor>();

    using PlayerHit = SpecificEventDisconnecter<Player, OnCollisionStarted>;
    // The size is asserted before indexing. The casts that follow are unchecked and rely on the
    // event types in the rows for Player and RespawnOnFall.
    ASSERT_EQ(player->m_disconnecters.size(), 2u);
    EXPECT_TRUE(static_cast<PlayerHit*>(player->m_disconnecters[0])->m_method == &Player::on_hazard);
    EXPECT_TRUE(static_cast<PlayerHit*>(player->m_disconnecters[1])->m_method ==
                &Player::on_knockback_collision);

    using RespawnUpdate = SpecificEventDisconnecter<RespawnOnFall, LogicUpdate>;
    // The third entry is the OnCollisionStarted connection, so it must not be cast to
    // RespawnUpdate; only the first two are examined.
    ASSERT_EQ(respawn->m_disconnecters.size(), 3u);
    EXPECT_TRUE(static_cast<RespawnUpdate*>(respawn->m_disconnecters[0])->m_method ==
                &RespawnOnFall::on_logic_update);
    EXPECT_TRUE(static_cast<RespawnUpdate*>(respawn->m_disconnecters[1])->m_method ==
                &RespawnOnFall::on_logic_update_respawn);

    // Two from Player, one from RespawnOnFall and one from Vendor. The single OnCollisionPersisted
    // subscriber is Vendor's.
    EXPECT_EQ(object->subscriber_count<OnCollisionStarted>(), 4);
    EXPECT_EQ(object->subscriber_count<OnCollisionPersisted>(), 1);
    // Terminating takes away Vendor's one and Player's two, so 4 - 1 - 2 leaves the one from
    // RespawnOnFall, which shows that a component undoes only its own connections on a shared
    // object.
    vendor->terminate();
    player->terminate();
    EXPECT_EQ(object->subscriber_count<OnCollisionStarted>(), 1);
    EXPECT_EQ(object->subscriber_count<OnCollisionPersisted>(), 0);
}
