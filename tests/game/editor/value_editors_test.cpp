/*
 * Runs the inspector editors of gameplay values through ImGui frames without a user, checking
 * which rows they log and what typed or clicked input does to the value behind them. Table-driven
 * cases pair a draw lambda with expected rows, or with a field to type into and a predicate on the
 * result. Input tests draw a frame first, open the nodes on the path to a field, then send input
 * to its ImGui ID. The last two tests draw whole components of a scene object and also watch the
 * editor's shared undo history, which they empty before drawing.
 */
#include "engine/components/rigidbody.h"
#include "engine/core/core_fixtures.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_probe.h"
#include "engine/editor/member_editors.h"
#include "game/components/enemy_life.h"
#include "game/components/knockback.h"
#include "game/components/player.h"
#include "game/gameplay/bow.h"
#include "game/gameplay/drop_generator.h"
#include "game/gameplay/life.h"
#include "game/gameplay/marker.h"
#include "game/gameplay/movement.h"
#include "game/gameplay/sword.h"
#include "game/gameplay/vine.h"

#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using ValueEditorTest = EditorProbe;

// The rows the particle editor draws, in order.
const std::vector<std::string> particle_rows = {
    "Max Particles",  "Emit Rate",      "Life Time",     "Life Time Variance",
    "Speed",          "Speed Variance", "Direction",     "Direction Variance",
    "Size Start",     "Size End",       "Size Variance", "Rot Start",
    "Rot End",        "Rot Variance",   "Color Start",   "Color End",
    "Color Variance", "Gravity",        "Texture",       "Emit Shape",
    "Emit Shape Size"};

// Takes the first list by value, so it can be extended and returned while the caller's list stays
// as it was. Calls nest, which lets the Movement case place the particle rows twice, once after
// each particle title.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// Every value editor lists its rows in order under its title, reports no change, and with its
// node closed draws the title alone.
TEST_F(ValueEditorTest, EditorsDrawTheirRowsInOrderUnderTheirTitle)
{
    // The draw lambdas below capture these objects by reference, so they have to be declared
    // before the table and outlive it.
    Life life;
    Potion potion;
    Marker marker;
    Movement movement;
    Vine vine;
    Bow bow;
    Sword sword;
    // The list needs an element for the rows of an attack to be drawn; this one appears under the
    // index title "0".
    sword.m_attacks.resize(1);
    DropGenerator scattered;
    DropGenerator single;
    // This flag alone separates the two generators: with it set the editor shows "Item Drop",
    // without it the coin, heart, potion, ammo and enemy rows.
    single.m_drop_once = true;
    Knockback::KnockData rule;
    struct Case
    {
        const char* name;
        std::function<bool()> draw;
        std::vector<std::string> rows; // the title first
        // Rows that must not be drawn. They need their own list because the ordered comparison
        // accepts gaps between expected rows and so can't notice an extra one.
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"Life",
         [&] { return life.show_in_editor("life"); },
         {"life", "Inv. Time", "Death Time", "Invencible", "Inv. Time In Transition"},
         {}},
        {"Potion", [&] { return potion.show_in_editor("potion"); }, {"potion", "Sound Drink"}, {}},
        {"Marker",
         [&] { return marker.show_in_editor("marker"); },
         {"marker", "Cooldown", "Travel Speed Max", "Travel Speed Start", "Travel Acceleration"},
         {}},
        {"Movement",
         [&] { return movement.show_in_editor("movement"); },
         joined(joined({"movement", "Max Speed", "Acceleration", "Deceleration", "Start Speed", "Step Sound",
                        "Dash Sound", "Movement Particles"},
                       particle_rows),
                joined({"Dash Max Speed", "Dash Start Speed", "Dash Acceleration", "Dash Decceleration",
                        "Dash Time", "Dash Overtime", "Dash Cooldown", "Dash Collision Group",
                        "Dash Anim Multiplier", "Dash Hit Box", "Particle OffSet", "Dash Particles"},
                       particle_rows)),
         {}},
        {"Vine",
         [&] { return vine.show_in_editor("vine"); },
         joined({"vine", "Shoot Speed", "Max Distance", "Travel Speed Max", "Travel Start Speed",
                 "Travel Acceleration", "Travel Decceleration", "Speed Influence Min", "Speed Influence Max",
                 "Speed Influence Speed Max", "Speed Influence Acceleration", "Cooldown", "Toggle Input",
                 "Vine Hitbox", "Cancel gravity", "Animation Loop Time", "Vine Particles"},
                particle_rows),
         {}},
        {"Bow",
         [&] { return bow.show_in_editor("bow"); },
         joined({"bow", "Arrow", "Arrow Upgrade", "Offset", "Cooldown", "Pre_Shot", "Shot Sound",
                 "Shoot Particle offset", "Shoot Particles"},
                particle_rows),
         {}},
        {"Sword with one attack",
         [&] { return sword.show_in_editor("sword"); },
         joined({"sword",
                 "Attacks",
                 "Elements",
                 "0",
                 "Time",
                 "Offset",
                 "Forward Offset",
                 "Freeze Time",
                 "Freeze Frames",
                 "Speed",
                 "Deceleration",
                 "Initial speed",
                 "Collider",
                 "Upgraded Collider",
                 "Sound",
                 "Anim speed multiplayer",
                 "Chain time",
                 "Cooldown time",
                 "(UO) Area speed",
                 "Swing Particles"},
                particle_rows),
         {}},
        {"DropGenerator throwing a scatter",
         [&] { return scattered.show_in_editor(); },
         {"Drops",       "Drop Once",  "Coins",      "Total value", "Red coin",   "Blue coin",
          "Yellow coin", "Hearts",     "Archetype",  "Max amount",  "Max chance", "Potions",
          "Archetype",   "Max amount", "Max chance", "Ammo",        "Archetype",  "Max amount",
          "Max chance",  "Enemies",    "Archetype",  "Amount"},
         {"Item Drop"}},
        {"DropGenerator throwing one item",
         [&] { return single.show_in_editor(); },
         {"Drops", "Drop Once", "Item Drop"},
         {"Coins", "Hearts", "Enemies"}},
        {"KnockData",
         [&] { return rule.show_in_editor("rule"); },
         {"rule", "Force", "Force on Y", "Collision Group", "Use Forward Direction",
          "Use Constant Direction"},
         {"Constant Directoin"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool reported = false;
        // The rows are logged with the nodes open, while the lambda keeps the result of the latest
        // draw in reported.
        const std::vector<std::string> rows = logged_rows([&] { reported = c.draw(); });
        EXPECT_TRUE(rows_in_order(rows, c.rows));
        for (const std::string& row : c.absent)
            EXPECT_FALSE(has_row(rows, row)) << row;
        EXPECT_FALSE(reported);

        // Passing false logs the same editor with its node closed. The comparison is exact here,
        // so a single row besides the title fails the case.
        const std::vector<std::string> closed = logged_rows([&] { reported = c.draw(); }, false);
        EXPECT_EQ(closed, std::vector<std::string>{c.rows.front()});
        EXPECT_FALSE(reported);
    }
}

// A field typed into changes the value at once, and the editor still reports no change, so
// the inspector records no undo step for it.
TEST_F(ValueEditorTest, TypedFieldsChangeTheValueInPlaceWithoutReportingIt)
{
    Life life;
    Marker marker;
    Movement movement;
    Vine vine;
    Sword sword;
    DropGenerator drops;
    Knockback::KnockData rule;
    struct Case
    {
        const char* name;
        std::function<bool()> draw;
        // Paths from the window down to each node, outer node first: the dash particle case opens
        // "movement" and then "Dash Particles" inside it.
        std::vector<std::vector<const char*>> nodes; // to open first
        // A plain function pointer, which a lambda without captures converts to. The ID is thus
        // worked out only when c.field() is called, after the first frame and the opening of the
        // nodes, not while the table is built.
        ImGuiID (*field)();
        const char* text;
        // Exact float comparison works for the typed numbers because values such as 2.5, 0.75 and
        // -9.5 have exact binary forms. Several predicates also test a neighbouring member, to
        // catch an edit that lands in the wrong field.
        std::function<bool()> changed;
    };
    const Case cases[] = {
        {"Life",
         [&] { return life.show_in_editor("life"); },
         {{"life"}},
         [] {
             return id_of({"life", "Inv. Time In Transition"});
         },
         "2.5",
         [&] { return life.m_invincible_2_time == 2.5f; }},
        {"Marker",
         [&] { return marker.show_in_editor("marker"); },
         {{"marker"}},
         [] {
             return id_of({"marker", "Travel Speed Start"});
         },
         "3",
         [&] { return marker.m_travel_speed_start == 3.0f && marker.m_travel_acceleration == 40.0f; }},
        {"Movement",
         [&] { return movement.show_in_editor("movement"); },
         {{"movement"}},
         [] {
             return id_of({"movement", "Dash Time"});
         },
         "0.75",
         [&] { return movement.m_dash_time == 0.75f && movement.m_dash_overtime == 0.1f; }},
        {"Movement's dash particles",
         [&] { return movement.show_in_editor("movement"); },
         {{"movement"}, {"movement", "Dash Particles"}},
         [] {
             // Both particle editors of Movement have a "Gravity" row, and only the node path in
             // the ID tells them apart. The predicate therefore also requires the gravity of the
             // movement particles to stay at 0.
             return id_of({"movement", "Dash Particles", "Gravity"});
         },
         "-9.5",
         [&]
         {
             return movement.m_dash_part.m_emitter.m_gravity == -9.5f &&
                    movement.m_movement_particles.m_emitter.m_gravity == 0.0f;
         }},
        {"Vine's unsigned field",
         [&] { return vine.show_in_editor("vine"); },
         {{"vine"}},
         [] {
             // The ID label has the suffix "Unsigned", though the row is logged as "Animation Loop
             // Time". The field stores the magnitude of what is typed, so "-7" ends up as 7 rather
             // than wrapping round to a huge unsigned number.
             return id_of({"vine", "Animation Loop TimeUnsigned"});
         },
         "-7",
         [&] { return vine.m_animation_loop_frame == 7u; }},
        {"Sword",
         [&] { return sword.show_in_editor("sword"); },
         {{"sword"}},
         [] {
             return id_of({"sword", "(UO) Area speed"});
         },
         "12",
         [&] { return sword.m_upgraded_force == 12.0f; }},
        {"DropGenerator's hearts",
         [&] { return drops.show_in_editor(); },
         {{"Drops"}, {"Drops", "Hearts"}},
         [] {
             // "Max chance" occurs under potions, hearts and ammo alike, so the path has to go
             // through "Hearts"; the potion chance staying at 0 shows that the right one was hit.
             return id_of({"Drops", "Hearts", "Max chance"});
         },
         "0.25",
         [&] { return drops.m_heart_chance == 0.25f && drops.m_potion_chance == 0.0f; }},
        {"KnockData",
         [&] { return rule.show_in_editor("rule"); },
         {{"rule"}},
         [] {
             return id_of({"rule", "Force on Y"});
         },
         "4",
         [&] { return rule.m_dir_y == 4.0f && rule.m_force == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool reported = false;
        // The draw call stands left of the || on purpose: the other way round, short-circuiting
        // would skip drawing once a change had been reported. Keeping the old value means a report
        // in any one of the frames is noticed, not just in the last.
        const auto draw = [&] { reported = c.draw() || reported; };
        // ImGui creates a window the first time it is begun, so a frame has to run before a node's
        // open state can be stored in it.
        frame(draw);
        for (const auto& node : c.nodes)
            open_node(node);
        enter(c.field(), c.text, draw);
        EXPECT_TRUE(c.changed());
        EXPECT_FALSE(reported);
    }
}

// Follows the row through a whole cycle: hidden at first, shown once the box is ticked, edited,
// then hidden again. The stored direction must survive the last step.
TEST_F(ValueEditorTest, ConstantDirectionRowShowsOnlyWhileTheConstantDirectionIsUsed)
{
    Knockback::KnockData rule;
    bool reported = false;
    const auto draw = [&] { reported = rule.show_in_editor("rule") || reported; };
    frame(draw);
    open_node({"rule"});
    EXPECT_FALSE(has_row(logged_rows(draw), "Constant Directoin"));

    // Ticking the box sets m_absolute_knock and leaves m_forward_dir alone; the two direction
    // boxes are separate flags.
    press(id_of({"rule", "Use Constant Direction"}), draw);
    EXPECT_TRUE(rule.m_absolute_knock);
    EXPECT_FALSE(rule.m_forward_dir);
    EXPECT_TRUE(has_row(logged_rows(draw), "Constant Directoin"));
    // Component 2 is z in this zero-based count, so typing -1 turns (0, 0, 0) into (0, 0, -1).
    enter(component_id({"rule", "Constant Directoin"}, 2), "-1", draw);
    EXPECT_EQ(rule.m_direction, glm::vec3(0.0f, 0.0f, -1.0f));

    press(id_of({"rule", "Use Constant Direction"}), draw);
    EXPECT_FALSE(rule.m_absolute_knock);
    EXPECT_FALSE(has_row(logged_rows(draw), "Constant Directoin"));
    EXPECT_EQ(rule.m_direction, glm::vec3(0.0f, 0.0f, -1.0f)) << "hiding the row keeps the direction";
    EXPECT_FALSE(reported);
}

// The rule list of Knockback is drawn by the inspector walk as a list of rule editors: its size
// field appends all-zero rules and drops the last ones, each rule titled by its index.
TEST_F(ValueEditorTest, KnockbackRuleListResizesAndDrawsOneEditorPerRule)
{
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    Knockback* knockback = object->add_component<Knockback>();
    knockback->m_items_to_knock.resize(1);
    // A non-zero force marks the first rule, so the checks after growing and shrinking can tell
    // the kept rule from a freshly made one.
    knockback->m_items_to_knock[0].m_force = 6.0f;
    UndoHistory& history = editor().m_history;
    // The history belongs to the editor, not to this scene. Emptying both lists first means that
    // an action found later was recorded by this test.
    clear_actions(history.m_undo);
    clear_actions(history.m_redo);

    const auto draw = [&] { knockback->show_in_editor(); };
    frame(draw);
    open_node({"Knockback"});
    ImGuiID size = 0;
    frame(
        [&]
        {
            // ImGui hashes an ID together with the current ID stack, so the size field's ID has to
            // be computed inside a frame, under the same pushed address that the component's walk
            // uses.
            draw();
            ImGui::PushID(&knockback->m_header_open);
            size = ImGui::GetID("Size##items to knock");
            ImGui::PopID();
        });
    // Growing from 1 to 3 appends the rules at index 1 and 2; index 0 must keep its force of 6.
    enter(size, "3", draw);
    ASSERT_EQ(knockback->m_items_to_knock.size(), 3u);
    EXPECT_EQ(knockback->m_items_to_knock[0].m_force, 6.0f);
    for (const Knockback::KnockData& added : {knockback->m_items_to_knock[1], knockback->m_items_to_knock[2]})
    {
        EXPECT_EQ(added.m_force, 0.0f);
        EXPECT_EQ(added.m_dir_y, 0.0f);
        EXPECT_EQ(added.m_collision_type, CollisionGroup::basic);
        EXPECT_FALSE(added.m_forward_dir);
        EXPECT_FALSE(added.m_absolute_knock);
        EXPECT_EQ(added.m_direction, glm::vec3(0.0f));
    }
    EXPECT_FALSE(history.m_undo.empty()) << "the active size field is recorded";
    EXPECT_TRUE(rows_in_order(logged_rows(draw), {"Knockback", "items to knock", "Elements", "0", "Force",
                                                  "Use Constant Direction", "1", "Force", "2", "Force"}));

    // Shrinking from 3 to 1 removes from the end, so the marked rule at index 0 remains and no row
    // titled "1" may be left.
    enter(size, "1", draw);
    ASSERT_EQ(knockback->m_items_to_knock.size(), 1u);
    EXPECT_EQ(knockback->m_items_to_knock[0].m_force, 6.0f);
    const std::vector<std::string> rows = logged_rows(draw);
    EXPECT_TRUE(rows_in_order(rows, {"Elements", "0", "Force"}));
    EXPECT_FALSE(has_row(rows, "1"));
    // Emptied again so that the actions recorded here are not carried over into whatever uses the
    // shared history next.
    clear_actions(history.m_undo);
    clear_actions(history.m_redo);
}

// The inspector walks of the components draw their value members with the members' own
// editors, titled with the member's label; an edit inside one records no undo step.
TEST_F(ValueEditorTest, InspectorWalksDrawValueMembersWithTheirEditors)
{
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    Player* player = object->add_component<Player>();
    EnemyLife* enemy = object->add_component<EnemyLife>();
    UndoHistory& history = editor().m_history;
    clear_actions(history.m_undo);
    clear_actions(history.m_redo);

    // An empty frame is enough here: it sets up the window in which the two component nodes are
    // then opened.
    frame([] {});
    open_node({"Player"});
    open_node({"EnemyLife"});
    EXPECT_TRUE(rows_in_order(logged_rows([&] { player->show_in_editor(); }),
                              {"Player", "movement", "Max Speed", "vine", "Shoot Speed", "sword", "Attacks",
                               "bow", "Arrow", "marker", "Travel Speed Max", "life", "Inv. Time", "potion",
                               "Sound Drink", "knockback time", "hurt sound"}));
    EXPECT_TRUE(rows_in_order(
        logged_rows([&] { enemy->show_in_editor(); }),
        joined({"EnemyLife", "life", "Inv. Time", "hps", "Drops", "Drop Once", "effect", "sound"},
               particle_rows)));

    // Filled in by the draw lambda on each frame, so at least one frame has to run before it is
    // passed to enter.
    ImGuiID death_time = 0;
    const auto draw = [&]
    {
        player->show_in_editor();
        ImGui::PushID(&player->m_header_open);
        // Opens the nested "life" node by writing its state directly. This happens after the
        // component has been drawn, so it takes effect from the next frame on.
        ImGui::GetStateStorage()->SetInt(ImGui::GetID("life"), 1);
        ImGui::PushID("life");
        // Rebuilds the field's ID from the same stack as the walk: header address, then "life",
        // then the label. The ## prefix keeps a label out of sight but still part of the hash.
        death_time = ImGui::GetID("##Death Time");
        ImGui::PopID();
        ImGui::PopID();
    };
    frame(draw);
    open_node({"Player"});
    // With "Player" now open as well, this frame draws the life rows, so the field exists by the
    // time the text is entered.
    frame(draw);
    enter(death_time, "4", draw);
    EXPECT_EQ(player->m_life.m_death_time, 4.0f);
    // The value has changed, yet the history stays empty, in contrast to the list size field of
    // the previous test, whose edit is recorded.
    EXPECT_TRUE(history.m_undo.empty());
}
