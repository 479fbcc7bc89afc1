// The input, sound, animation, debug and menu nodes: keys and the gamepad driven headless through
// an ImGui context and a scripted pad, sounds on the silent audio device, animation entries of a
// Model, and the menu objects of a scene.
#include "engine/resources/resource_reference.h"
#include "game/nodes/input_nodes.h"
#include "game/nodes/menu_nodes.h"

#include "engine/audio/backend/audio.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/level.h"
#include "engine/core/object_manager.h"
#include "engine/platform/window.h"
#include "engine/pools/pool_registry.h"
#include "game/components/menu_editor.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/systems/buttons.h"

#include "engine/audio/audio_fixtures.h"
#include "game_node_world_fixture.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace
{
// Feeds the nodes made-up input and checks their results and the state they write. Keys and mouse
// buttons are set straight in the ImGui IO, and a pad made of static values stands behind the
// gamepad source, so no window or device is needed. No ImGui frame is ever begun here, so a key
// stays as a test left it until the test changes it. The sound, animation and menu tests use the
// same fixture but look at the audio state, a Model's entries and the MenuEditor objects found by
// name in the scene.
struct ScriptedPad
{
    static inline bool present = false;
    static inline float axes[4] = {};
    static inline int axis_count = 4;
};

class InputNodes : public GameNodeWorld
{
protected:
    InputNodes()
    {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr; // no imgui.ini shared by tests run side by side
        // The nodes read input through this pointer. It is good only while the ImGui context
        // lives, so the destructor clears it before destroying the context.
        time_and_input().m_io = &ImGui::GetIO();
        // The lambdas capture nothing and read the pad's static values, so a test changes the pad
        // just by writing to them. No button is ever down.
        m_previous_pad = set_gamepad_source({[] { return ScriptedPad::present; }, [](int) { return false; },
                                             [](int* count)
                                             {
                                                 *count = ScriptedPad::axis_count;
                                                 return static_cast<const float*>(ScriptedPad::axes);
                                             }});
        // The statics carry over from test to test. Only the presence is reset here, so a test
        // that changes the axis count has to put it back.
        ScriptedPad::present = false;
    }
    ~InputNodes() override
    {
        // The source is shared by the whole program, so the one found at the start is put back.
        set_gamepad_source(m_previous_pad);
        time_and_input().m_io = nullptr;
        ImGui::DestroyContext();
    }
    // A key pressed in this frame (down for no time yet).
    static void press(int key)
    {
        // ImGui takes a key as pressed in this frame when it is down with a duration of exactly 0;
        // a longer duration means it is held.
        ImGui::GetIO().KeysDown[key] = true;
        ImGui::GetIO().KeysDownDuration[key] = 0.0f;
    }

    GamepadSource m_previous_pad;
};

TEST_F(InputNodes, AbilityChoiceFollowsTheKeysPressedThisFrame)
{
    // Each side has its own ability, and root is neither of them, so an untouched value can be
    // told from a chosen one.
    InputCheckNode node;
    node.m_left_ability.m_value = Ability::vine;
    node.m_right_ability.m_value = Ability::thorn;
    node.m_current_ability.m_value = Ability::root;
    EXPECT_EQ(node.tick(), node_success);
    EXPECT_EQ(node.m_current_ability.m_value, Ability::root); // nothing pressed
    // This key chooses the right ability.
    press(69);
    node.tick();
    EXPECT_EQ(node.m_current_ability.m_value, Ability::thorn);
    // The first key is still down with a duration of 0, so both count as pressed in the same
    // frame.
    press(81);
    node.tick();
    EXPECT_EQ(node.m_current_ability.m_value, Ability::none); // both at once
    // One key is up and the other merely held, so neither counts as a new press and the ability
    // set before the tick must survive.
    ImGui::GetIO().KeysDown[69] = false;
    ImGui::GetIO().KeysDownDuration[81] = 0.5f; // held since an earlier frame
    node.m_current_ability.m_value = Ability::root;
    node.tick();
    EXPECT_EQ(node.m_current_ability.m_value, Ability::root);
}

TEST_F(InputNodes, InputNodeRunsItsChildWhileItsConditionHolds)
{
    InputNode node;
    std::vector<std::string> log;
    // The child returns running, a result the node does not give for its own condition, so seeing
    // it proves that the child was ticked.
    add_scripted(node, "child", {node_running}, log);
    node.m_what_kind.m_value = ControllerType::keyboard;
    node.m_type.m_value = PressType::down;
    node.m_key.m_value = Key::space;
    EXPECT_EQ(node.tick(), node_failure);
    press(32);
    EXPECT_EQ(node.tick(), node_running); // the child's result
    node.m_what_kind.m_value = ControllerType::mouse;
    node.m_m_button.m_value = MouseButton::right;
    EXPECT_EQ(node.tick(), node_failure);
    // Index 1 is the right button in ImGui.
    ImGui::GetIO().MouseDown[1] = true;
    EXPECT_EQ(node.tick(), node_running);
    node.m_what_kind.m_value = ControllerType::controller; // no pad
    EXPECT_EQ(node.tick(), node_failure);
    // A value outside the enum, as damaged data could hold, must end in failure and not in running
    // the child.
    node.m_what_kind.m_value = static_cast<ControllerType>(7);
    EXPECT_EQ(node.tick(), node_failure);
    node.m_what_kind.m_value = ControllerType::keyboard;
    // Space is still down, so the condition holds and the failure comes from the missing child
    // alone.
    node.m_children.clear();
    EXPECT_EQ(node.tick(), node_failure);
}

TEST_F(InputNodes, SticksReadTheirAxesWithoutADeadZone)
{
    StickInputNode node;
    // A leftover direction: it must be cleared even though the tick fails, or a reader would go on
    // moving by it.
    node.m_dir.m_value = glm::vec2(3.0f);
    EXPECT_EQ(node.tick(), node_failure); // no pad
    EXPECT_EQ(node.m_dir.m_value, glm::vec2(0.0f));
    ScriptedPad::present = true;
    ScriptedPad::axes[0] = 0.0f;
    ScriptedPad::axes[1] = 0.0f;
    // The right stick reads axes 2 and 3, the left one 0 and 1. A deflection of 0.01 is already
    // enough to succeed, and only exact rest fails.
    ScriptedPad::axes[2] = 0.01f;
    ScriptedPad::axes[3] = -0.5f;
    EXPECT_EQ(node.tick(), node_failure); // the left stick at rest
    node.m_stick.m_value = ControllerStick::right;
    EXPECT_EQ(node.tick(), node_success);
    EXPECT_EQ(node.m_dir.m_value, glm::vec2(0.01f, -0.5f));
    // The pad now reports two axes, so the right stick's indices lie past the end of what may be
    // read.
    ScriptedPad::axis_count = 2; // a pad without a right stick
    EXPECT_EQ(node.tick(), node_failure);
    // Static, and not reset by the fixture, so it would otherwise stay at 2 for later tests.
    ScriptedPad::axis_count = 4;
}

TEST_F(InputNodes, PlaySoundFadesWithThePlayersDistanceAndStopSoundEndsIt)
{
    BankTree banks;
    banks.scan();
    const ResourceHandler<Sound> sound = banks.manager().get<Sound>("long.wav");
    ASSERT_TRUE(sound);
    Object* owner = add_object("owner", glm::vec3(0.0f));
    Object* player = add_player(glm::vec3(0.0f));
    const AudioState& audio = audio_state();
    float volume = 0.0f;

    PlaySoundNode silent;
    attach(silent, owner);
    // Set to another value first, so that the 0.5 read below must come from the node.
    audio.channel_groups[channel_group_music].set_volume(1.0f);
    EXPECT_EQ(silent.tick(), node_failure);
    audio.channel_groups[channel_group_music].get_volume(&volume);
    EXPECT_EQ(volume, 0.5f); // set before the missing sound fails

    // At the player's place the volume is 10 and 9 units away it has dropped to 1. Changing the
    // volume multiplies that by the node's 0.5, giving 5. A 2D sound ignores the distance and
    // starts from 1, so 9 units away it plays at 1, or at 0.5 with the change.
    const struct
    {
        float distance;
        bool two_d;
        bool change;
        float expected;
    } cases[] = {{0.0f, false, false, 10.0f},
                 {9.0f, false, false, 1.0f},
                 {0.0f, false, true, 5.0f},
                 {9.0f, true, true, 0.5f},
                 {9.0f, true, false, 1.0f}};
    for (const auto& c : cases)
    {
        player->m_position = glm::vec3(c.distance, 0.0f, 0.0f);
        player->invalidate_transform();
        PlaySoundNode node;
        node.m_sound.m_value = sound;
        node.m_2D.m_value = c.two_d;
        node.m_change_volume.m_value = c.change;
        node.m_volume.m_value = 0.5f;
        attach(node, owner);
        EXPECT_EQ(node.tick(), node_success);
        const int channel = static_cast<int>(node.m_channel.m_value);
        // The lookup below throws for a channel that is missing, so this has to stop the test
        // first.
        ASSERT_TRUE(channel_exists(channel));
        audio.channel_map.at(channel).get_volume(&volume);
        EXPECT_FLOAT_EQ(volume, c.expected) << c.distance << c.two_d << c.change;

        StopSoundNode stop;
        // The play node leaves its channel number in m_channel, and this is how a stop node learns
        // which sound to end.
        stop.m_channel.m_value = node.m_channel.m_value;
        EXPECT_EQ(stop.tick(), node_success);
        // After the update the stopped channel is gone, so a second stop finds nothing and fails.
        audio_update();
        EXPECT_EQ(stop.tick(), node_failure);
    }
}

TEST_F(InputNodes, AnimationNodesStartPauseAndStopTheSelectedEntry)
{
    Object* owner = add_object("owner", glm::vec3(0.0f));
    Model* model = owner->add_component<Model>();
    model->m_animations.resize(2);
    // Paused in the middle, so that the test can tell resuming from starting over.
    model->m_animations[0].m_time = 5.0f;
    model->m_animations[0].m_paused = true;

    StartAnimationNode start; // loops entry 0 from where it is, at 24 frames per second
    attach(start, owner);
    EXPECT_EQ(start.tick(), node_success);
    EXPECT_TRUE(model->m_animate);
    EXPECT_TRUE(model->m_animations[0].m_loop);
    EXPECT_FALSE(model->m_animations[0].m_paused);
    EXPECT_EQ(model->m_animations[0].m_time, 5.0f);
    EXPECT_EQ(model->m_animations[0].m_animation_speed, 24.0f);

    StartAnimationNode once;
    once.m_loop.m_value = false;
    once.m_restart.m_value = true;
    once.m_index.m_value = 1;
    // The speed is a factor on 24 frames per second: 0.5 gives the 12 expected below.
    once.m_speed.m_value = 0.5f;
    model->m_animations[1].m_time = 3.0f;
    attach(once, owner);
    once.tick();
    EXPECT_EQ(model->m_selected_animation, 1u);
    EXPECT_FALSE(model->m_animations[1].m_loop);
    EXPECT_EQ(model->m_animations[1].m_time, 0.0f);
    EXPECT_EQ(model->m_animations[1].m_animation_speed, 12.0f);
    // With two entries the last valid index is 1. The selection must stay there and not point past
    // the end.
    once.m_index.m_value = 2; // no such entry: ignored
    once.tick();
    EXPECT_EQ(model->m_selected_animation, 1u);

    StopAnimationNode pause;
    attach(pause, owner);
    model->m_animations[1].m_time = 4.0f;
    EXPECT_EQ(pause.tick(), node_success);
    // Pausing marks only the entry and keeps its time, while the model itself goes on animating.
    EXPECT_TRUE(model->m_animations[1].m_paused);
    EXPECT_TRUE(model->m_animate);
    EXPECT_EQ(model->m_animations[1].m_time, 4.0f);
    StopAnimationNode stop;
    // With this set the node ends the animation for the whole model and rewinds the entry to 0.
    stop.m_stop.m_value = true;
    attach(stop, owner);
    stop.tick();
    EXPECT_FALSE(model->m_animate);
    EXPECT_EQ(model->m_animations[1].m_time, 0.0f);
}

TEST_F(InputNodes, DrawPlaneQueuesARedBoxEveryUpdate)
{
    Graphics& graphics = engine_state().m_graphics;
    // The list belongs to the engine state and may already hold boxes, so the test counts from
    // here and cuts it back to this size at the end.
    const std::size_t before = graphics.m_debug_boxes.size();
    DrawPlaneNode node;
    node.m_x.m_value = 4.0f;
    node.m_y.m_value = 2.0f;
    attach(node, add_object("owner", glm::vec3(1.0f, 2.0f, 3.0f)));
    // Two ticks must give two boxes, since each update queues its own.
    node.tick();
    node.tick();
    ASSERT_EQ(graphics.m_debug_boxes.size(), before + 2);
    const DebugBox& box = graphics.m_debug_boxes.back();
    EXPECT_EQ(box.m_position, glm::vec3(1.0f, 2.0f, 3.0f));
    // The node's x and y become the box's x and z extents, so the plane lies flat with a height of
    // 1.
    EXPECT_EQ(box.m_scale, glm::vec3(4.0f, 1.0f, 2.0f));
    EXPECT_EQ(box.m_color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    graphics.m_debug_boxes.resize(before);
}

TEST_F(InputNodes, MenuNodesOpenTheShopOnlyWhenNoOtherMenuIsOpen)
{
    Object* owner = add_object("owner", glm::vec3(0.0f));
    DrawMenuNode draw;
    draw.m_should_draw.m_value = true;
    attach(draw, owner);
    EXPECT_EQ(draw.tick(), node_success); // no upgrade menu: nothing happens

    // The nodes find these menus by the names of their objects, so the names must match exactly.
    MenuEditor* shop = add_object("upgrademenu", glm::vec3(0.0f))->add_component<MenuEditor>();
    MenuEditor* options = add_object("optionsmenu", glm::vec3(0.0f))->add_component<MenuEditor>();
    MenuEditor* pause = add_object("pausemenu", glm::vec3(0.0f))->add_component<MenuEditor>();
    shop->m_menu.m_draw = options->m_menu.m_draw = false;
    // One open menu is enough to keep the shop closed, even though drawing was asked for.
    pause->m_menu.m_draw = true;
    draw.tick();
    EXPECT_FALSE(shop->m_menu.m_draw);
    EXPECT_FALSE(draw.m_is_drawing.m_value);
    pause->m_menu.m_draw = false;
    draw.tick();
    EXPECT_TRUE(shop->m_menu.m_draw);
    EXPECT_TRUE(draw.m_is_drawing.m_value);

    // Every tick of the timing node now counts as one second.
    delta_time = 1.0f;
    TimeSinceLastCloseNode since;
    since.m_time_to_wait.m_value = 2.0f;
    attach(since, owner);
    EXPECT_EQ(since.tick(), node_success);
    // While the shop is open it also counts as recently closed, so the wait only begins once it
    // closes.
    EXPECT_TRUE(since.m_recently_closed.m_value);
    EXPECT_TRUE(since.m_menu_is_drawing.m_value);

    // Time stands still as it does in an open menu; resuming must bring back the normal scale.
    time_and_input().m_time_scale = 0.0f;
    ResumeMenuNode resume;
    resume.m_is_drawing.m_value = true;
    attach(resume, owner);
    EXPECT_EQ(resume.tick(), node_success);
    EXPECT_FALSE(shop->m_menu.m_draw);
    EXPECT_FALSE(resume.m_is_drawing.m_value);
    EXPECT_EQ(time_and_input().m_time_scale, time_and_input().m_normal_time_scale);

    std::vector<bool> recently;
    for (int i = 0; i < 3; ++i)
    {
        since.tick();
        recently.push_back(since.m_recently_closed.m_value);
    }
    // With a wait of 2 seconds and one second per tick, the mark holds for two ticks after closing
    // and falls at the third.
    EXPECT_EQ(recently, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(since.m_menu_is_drawing.m_value);
}

TEST_F(InputNodes, MenuNodesLightTheShopsButtonsAndResumeResetsThemAndReleasesThePlayer)
{
    TreeResources resources;
    resources.m_tree.make_folder("resources/archetypes");
    // The shop's buttons as its archetype first builds them: a caption, an upgrade, a resume.
    const auto add_buttons = [](MenuEditor& editor)
    {
        Button* buttons[] = {engine_new<ButtonLogic::Dummy>(), engine_new<ButtonLogic::Upgrade>(),
                             engine_new<ButtonLogic::Resume>()};
        float y = 0.5f;
        for (Button* button : buttons)
        {
            button->m_owner = &editor.m_menu;
            // The buttons sit at 0.5, 0 and -0.5, in the order of the list, so index 0 is the
            // caption.
            button->m_position.y = y;
            y -= 0.5f;
            editor.m_menu.m_buttons.push_back(button);
        }
        // The caption cannot be used, so the selection has to skip it and land on index 1.
        editor.m_menu.m_buttons[0]->m_interactuable = false;
        editor.m_menu.m_draw = false;
        return editor.m_menu.m_buttons;
    };
    // This menu serves only as the source of the archetype. It is destroyed at once, so that the
    // name finds the live shop created next and not this one.
    Object* first_built = add_object("upgrademenu", glm::vec3(0.0f));
    add_buttons(*first_built->add_component<MenuEditor>());
    ASSERT_TRUE(create_archetype(resources.m_manager, "upgrademenu.arch", first_built));
    first_built->destroy();
    m_scene->m_object_manager->destroy_pending();

    MenuEditor* shop = add_object("upgrademenu", glm::vec3(0.0f))->add_component<MenuEditor>();
    const std::vector<Button*> buttons = add_buttons(*shop);
    // Both other menus must exist closed, or the draw node would not open the shop.
    add_object("optionsmenu", glm::vec3(0.0f))->add_component<MenuEditor>()->m_menu.m_draw = false;
    add_object("pausemenu", glm::vec3(0.0f))->add_component<MenuEditor>()->m_menu.m_draw = false;
    const auto light_all = [&]
    {
        // Sets every mark on purpose, so that the ones still set after a tick show which buttons
        // the node left alone.
        for (Button* button : buttons)
            button->m_hovered = button->m_clicked = button->m_selected = true;
    };
    const auto lit = [&](std::size_t i)
    { return buttons[i]->m_hovered || buttons[i]->m_clicked || buttons[i]->m_selected; };
    Object* owner = add_object("owner", glm::vec3(0.0f));

    light_all();
    DrawMenuNode draw;
    draw.m_should_draw.m_value = true;
    attach(draw, owner);
    EXPECT_EQ(draw.tick(), node_success);
    EXPECT_TRUE(shop->m_menu.m_draw);
    // Opening clears the marks of the two usable buttons and passes over the caption.
    EXPECT_EQ((std::vector<bool>{lit(0), lit(1), lit(2)}), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shop->m_menu.m_selected_index, 1u);

    // A purchase disabled and hid the upgrade; the player was frozen while shopping.
    light_all();
    // These three changes differ from the state stored in the archetype, which is where resuming
    // gets the original values back from.
    buttons[1]->m_interactuable = false;
    buttons[1]->m_draw = false;
    buttons[2]->m_change_inter = true;
    add_player(glm::vec3(0.0f));
    // Frozen last, so that the release at the end can only come from the shop.
    freeze_player(*m_scene->m_player);
    ResumeMenuNode resume;
    attach(resume, owner);
    EXPECT_EQ(resume.tick(), node_success);
    EXPECT_FALSE(shop->m_menu.m_draw);
    EXPECT_TRUE(buttons[1]->m_interactuable);
    EXPECT_TRUE(buttons[1]->m_draw);
    // Resuming restores both buttons the purchase touched, while the caption stays unusable as it
    // was stored.
    EXPECT_FALSE(buttons[2]->m_change_inter);
    EXPECT_FALSE(buttons[0]->m_interactuable);
    // Only the upgrade's marks are cleared this time; the caption and the resume button keep
    // theirs.
    EXPECT_EQ((std::vector<bool>{lit(0), lit(1), lit(2)}), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(shop->m_menu.m_selected_index, 1u); // the first button both usable and shown
    // The fresh copy goes at the end of the frame, without buttons; the live menu is still found.
    const std::vector<Object*> pending = m_scene->m_object_manager->pending_destroy();
    ASSERT_EQ(pending.size(), 1u);
    // With an empty list, destroying the copy takes no buttons along, and the live menu's stay
    // valid.
    EXPECT_TRUE(pending[0]->get_component<MenuEditor>()->m_menu.m_buttons.empty());
    // The copy exists until the end of the frame, so the lookup by name must not return it
    // meanwhile.
    EXPECT_EQ(find_in_current_scene("upgrademenu"), shop->m_owner);
    // The node's tick alone does not free the player. That happens in the shop's next logic
    // update, so the closed menu still has to be updated once.
    EXPECT_TRUE(player_frozen(*m_scene->m_player));
    shop->on_logic_update(LogicUpdate());
    EXPECT_FALSE(player_frozen(*m_scene->m_player));
}
} // namespace
