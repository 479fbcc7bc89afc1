// Menus: gamepad and mouse navigation, the pause, the menu editor's frame steps and drawing, the
// saved form with its buttons, and the pause opener.
#include "ui_fixture.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "engine/serialization/pointer_document.h"
#include "game/components/menu_editor.h"
#include "game/components/open_pause.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"
#include "game/systems/buttons.h"

namespace
{
// Drives menus without a window or real devices: a test scripts the stick, the pad buttons or the
// cursor, calls update by hand, and then reads the menu's fields or the render queue. Input stays
// as scripted until it is changed, so one press can span several updates.
class MenuTest : public UiTest
{
protected:
    // Sets both directions of the link, the button's owner and the entry in the menu's list.
    // Buttons are appended, so the order of the calls gives the indices the tests use below.
    template <class T>
    T* add(Menu& menu, glm::vec2 position = glm::vec2(0.0f))
    {
        T* button = engine_new<T>();
        button->m_owner = &menu;
        button->m_position = position;
        menu.m_buttons.push_back(button);
        return button;
    }
    // Gamepad updates with the stick held down until the selection moves; the updates it took.
    int updates_until_moved(Menu& menu)
    {
        // The count includes the update that moved the selection, so 13 means twelve updates
        // without effect and then a step. The limit of 40 leaves room for three such periods; -1
        // then says that the selection never moved.
        const std::uint32_t start = menu.m_selected_index;
        for (int n = 1; n <= 40; ++n)
        {
            menu.update();
            if (menu.m_selected_index != start)
                return n;
        }
        return -1;
    }
};
} // namespace

// Of the four buttons, 1 is disabled and 2 is hidden, which leaves 0 and 3 selectable. Starting at
// 3, the first step down wraps to 0 and the second passes over 1 and 2 to reach 3 again.
TEST_F(MenuTest, GamepadNavigationWrapsSkipsAndRepeatsEveryThirteenUpdates)
{
    ScriptedInput::present = true;
    Menu menu;
    menu.m_pauses_game = false;
    add<ButtonLogic::Dummy>(menu);
    add<ButtonLogic::Dummy>(menu)->m_interactuable = false;
    add<ButtonLogic::Dummy>(menu)->m_draw = false;
    add<ButtonLogic::Dummy>(menu);
    menu.m_selected_index = 3;
    ScriptedInput::axes[1] = -1.0f; // down
    EXPECT_EQ(updates_until_moved(menu), 13);
    EXPECT_EQ(menu.m_selected_index, 0u) << "down from the last selectable wraps to the first";
    EXPECT_EQ(updates_until_moved(menu), 13);
    EXPECT_EQ(menu.m_selected_index, 3u) << "hidden and disabled buttons are skipped";
    // With the stick centred, the selection stays on index 3 while the button there is swapped and
    // pressed.
    ScriptedInput::axes[1] = 0.0f;

    // Within the 13 updates after a stick step, "a" is not taken.
    ButtonLogic::LoadLevel* target = engine_new<ButtonLogic::LoadLevel>();
    target->m_level_name = "forest.level";
    // Taking a button out of the list by hand means freeing it by hand, before the slot is
    // overwritten and the pointer lost.
    engine_delete(menu.m_buttons[3]);
    menu.m_buttons[3] = target;
    // The menu keeps the selection twice, as an index and as a pointer. Replacing only the list
    // entry could leave this pointer on the deleted button.
    menu.m_selected_button = target;
    press(pad_a);
    // This is the first update after the stick step, so the press must have no effect yet. The
    // twelve that follow make 13, and by then the held press has loaded the level.
    menu.update();
    EXPECT_EQ(engine_state().m_run_state, run_state_running);
    for (int i = 0; i < 12; ++i)
        menu.update();
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);

    // Nothing selectable: the step ends after one pass.
    for (Button* button : menu.m_buttons)
        button->m_interactuable = false;
    release_all();
    // Fourteen updates are one more than the repeat period, so at least one navigation step
    // happens while no button qualifies. A search that ran until it found a button would hang
    // here.
    ScriptedInput::axes[1] = 1.0f;
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(menu.update());
    // The stick is still held, so the step is also tried on a list of size zero.
    Menu empty;
    for (int i = 0; i < 14; ++i)
        empty.update();
    EXPECT_FALSE(empty.update()) << "with a gamepad a menu without buttons is not drawn";
    ScriptedInput::present = false;
    EXPECT_TRUE(empty.update());
}

TEST_F(MenuTest, MouseHitsStrictlyInsideAndClicksOnce)
{
    Menu menu;
    menu.m_position = glm::vec2(0.5f, 0.0f);
    ButtonLogic::Resume* resume = add<ButtonLogic::Resume>(menu, glm::vec2(0.0f, 0.2f));
    resume->m_scale = glm::vec2(0.1f, 0.05f);
    struct Case
    {
        glm::vec2 cursor;
        bool hovered;
    };
    for (const Case& c : {Case{{0.55f, 0.22f}, true}, Case{{0.65f, 0.22f}, false}, Case{{0.6f, 0.2f}, false}})
    {
        point_at(c.cursor);
        menu.update();
        // The hit comes first in the list, so the two misses also prove that the hover flag and
        // the brighter alpha are taken back.
        EXPECT_EQ(resume->m_hovered, c.hovered) << c.cursor.x;
        EXPECT_FLOAT_EQ(resume->m_color_texture.a, c.hovered ? 0.8f : 0.6f);
    }
    // Stopped time is set up here so that the 1.0 checked after the click must come from closing
    // the menu.
    time_and_input().m_time_scale = 0.0f;
    click_at(glm::vec2(0.55f, 0.22f));
    menu.update();
    EXPECT_FALSE(menu.m_draw) << "the resume button closed the menu";
    EXPECT_FALSE(resume->m_hovered || resume->m_clicked || resume->m_selected);
    EXPECT_EQ(time_and_input().m_time_scale, 1.0f);
    // Closing only leaves this flag behind; the menu editor acts on it in its next frame, as the
    // following test shows.
    EXPECT_TRUE(menu.m_release_player);
}

TEST_F(MenuTest, TheMenuEditorWaitsAFrameAndReleasesThePlayerAfterResume)
{
    Player* player = add_player();
    MenuEditor* pause = add_object("pause")->add_component<MenuEditor>();
    ButtonLogic::Resume* resume = add<ButtonLogic::Resume>(pause->m_menu, glm::vec2(0.0f, 0.5f));
    pause->m_menu.m_draw = false;
    // One frame with the menu hidden comes first, so the opening below falls between two frames of
    // an editor that is already running.
    pause->on_logic_update(LogicUpdate());
    // Opened during a frame: first drawn and updated in the next one.
    pause->m_menu.m_draw = true;
    pause->on_logic_update(LogicUpdate());
    EXPECT_TRUE(render_queue.empty());
    pause->on_logic_update(LogicUpdate());
    // The pause takes hold in the same frame as the first drawing, not in the frame skipped before
    // it.
    EXPECT_EQ(time_and_input().m_time_scale, 0.0f);
    EXPECT_TRUE(player_frozen(*player));
    ASSERT_EQ(render_queue.size(), 2u) << "the menu and its one button";
    // The menu is queued ahead of its button, so entry 1 is the button.
    EXPECT_EQ(render_queue[1].m_pos, glm::vec2(0.0f, 0.5f));
    // A fully transparent menu draws only its buttons.
    render_queue.clear();
    pause->m_menu.m_color_texture.a = 0.0f;
    // The queue was emptied just before, so the single request left is the button's: an alpha of
    // zero drops the menu's own request.
    pause->draw_menu();
    EXPECT_EQ(render_queue.size(), 1u);

    click_at(glm::vec2(0.0f, 0.5f));
    pause->on_logic_update(LogicUpdate());
    EXPECT_FALSE(pause->m_menu.m_draw);
    // Time runs again in the very frame of the click, while the player stays frozen until the
    // frame after.
    EXPECT_EQ(time_and_input().m_time_scale, 1.0f);
    EXPECT_TRUE(player_frozen(*player));
    pause->on_logic_update(LogicUpdate());
    EXPECT_FALSE(player_frozen(*player)) << "the next frame gives the player its default state";
    EXPECT_FALSE(pause->m_menu.m_release_player);
    (void)resume;
}

// The buttons are added out of height order, and several pointers lead to the same menu and the
// same button. This shows which links survive the read itself and which are only restored by
// enter_scene.
TEST_F(MenuTest, ASavedMenuReadsBackWithItsButtonsOwnedAndOrdered)
{
    ScenePtr source = make_scene();
    Object* object = source->m_object_manager->create_object();
    MenuEditor* editor = object->add_component<MenuEditor>();
    editor->m_menu.m_text = "main";
    for (float y : {-0.5f, 0.5f, 0.0f})
        add<ButtonLogic::Exit>(editor->m_menu, glm::vec2(0.0f, y))->m_exit_to = std::to_string(y);
    ButtonLogic::Upgrade* upgrade = add<ButtonLogic::Upgrade>(editor->m_menu, glm::vec2(0.0f, -0.9f));
    // Both fields point at the first exit button. A shared target has to be written once, so the
    // count below stays at three exits, and both fields must read back as one object.
    upgrade->m_sure = editor->m_menu.m_buttons[0];
    upgrade->m_yes = editor->m_menu.m_buttons[0];
    add<ButtonLogic::Start>(editor->m_menu, glm::vec2(0.0f, -0.95f));

    const Json::Value document = write_pointer_document(object);
    int exits = 0;
    int menus = 0;
    for (const Json::Value& entry : document[1])
    {
        exits += entry["Value"]["ID"] == "Exit";
        menus += entry["Value"]["ID"] == "Menu";
    }
    EXPECT_EQ(exits, 3);
    EXPECT_EQ(menus, 1);

    Object* read = nullptr;
    ASSERT_TRUE(read_pointer_document(read, document, "test menu"));
    ASSERT_NE(read, nullptr);
    // The object read belongs to the test. Holding it here releases it even when a later ASSERT
    // leaves the function early.
    const std::unique_ptr<Object, ZelkDeleter> owned(read);
    MenuEditor* copy = read->get_component<MenuEditor>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_menu.m_buttons.size(), 5u);
    // The editor holds its menu by value, while a button refers to its owner by pointer. The read
    // builds a separate menu for that pointer, so the owners are wrong until enter_scene runs.
    EXPECT_NE(copy->m_menu.m_buttons[0]->m_owner, &copy->m_menu) << "the read made a stand-in menu";
    EXPECT_EQ(copy->m_menu.m_buttons[4]->m_owner, nullptr) << "a start button saves no owner";
    // The cast is unchecked and relies on the read keeping the saved order, in which the upgrade
    // button is the fourth.
    auto* read_upgrade = static_cast<ButtonLogic::Upgrade*>(copy->m_menu.m_buttons[3]);
    EXPECT_EQ(read_upgrade->m_sure, read_upgrade->m_yes);
    EXPECT_EQ(read_upgrade->m_sure, copy->m_menu.m_buttons[0]);

    // This points every button at the editor's own menu and sorts them from top to bottom. The
    // checks by index above must come first, because the saved order is gone afterwards.
    copy->enter_scene();
    std::vector<float> heights;
    for (const Button* button : copy->m_menu.m_buttons)
    {
        EXPECT_EQ(button->m_owner, &copy->m_menu);
        heights.push_back(button->m_position.y);
    }
    EXPECT_EQ(heights, (std::vector<float>{0.5f, 0.0f, -0.5f, -0.9f, -0.95f}));
    // The whole list is compared, so an additional report fails the test as well.
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{"error: check out sounds from menu"}));
}

// The stand-in menu the read makes for the buttons' owner is released with the menu, also when its
// own entry lists no buttons (it used to be left to nobody).
TEST_F(MenuTest, TheStandInMenuOfTheButtonsGoesWithTheMenu)
{
    ScenePtr source = make_scene();
    Object* object = source->m_object_manager->create_object();
    MenuEditor* editor = object->add_component<MenuEditor>();
    add<ButtonLogic::Exit>(editor->m_menu, glm::vec2(0.0f, 0.5f));
    Json::Value document = write_pointer_document(object);
    for (Json::Value& entry : document[1])
    {
        if (entry["Value"]["ID"] == "Menu")
            entry["Value"]["Value"]["m_buttons"] = Json::Value();
    }

    Object* read = nullptr;
    ASSERT_TRUE(read_pointer_document(read, document, "test menu"));
    ASSERT_NE(read, nullptr);
    const std::unique_ptr<Object, ZelkDeleter> owned(read);
    MenuEditor* copy = read->get_component<MenuEditor>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_menu.m_buttons.size(), 1u);
    Menu* stand_in = copy->m_menu.m_buttons[0]->m_owner;
    ASSERT_NE(stand_in, nullptr);
    EXPECT_NE(stand_in, &copy->m_menu);
    EXPECT_EQ(copy->m_menu.m_read_copies, std::vector<Menu*>{stand_in});
}

TEST_F(MenuTest, TheMenuEditorCreatesAndDeletesButtons)
{
    MenuEditor* editor = add_object("menu")->add_component<MenuEditor>();
    // The table pairs a name with a member function of the editor, called through a member
    // pointer. The indices used below depend on its order, so inserting or moving an entry means
    // adjusting this test.
    ASSERT_EQ(menu_button_creators.size(), 17u);
    EXPECT_STREQ(menu_button_creators[2].m_name, "Exit");
    (editor->*menu_button_creators[2].m_create)();
    (editor->*menu_button_creators[0].m_create)();
    ASSERT_EQ(editor->m_menu.m_buttons.size(), 2u);
    EXPECT_EQ(editor->m_menu.m_buttons[0]->type_name(), "Exit");
    EXPECT_EQ(editor->m_menu.m_buttons[0]->m_owner, &editor->m_menu);
    EXPECT_EQ(editor->m_menu.m_buttons[1]->type_name(), "Resume");
}

TEST_F(MenuTest, StartOpensAndClosesThePauseUnlessTheOptionsAreOpen)
{
    ScriptedInput::present = true;
    Player* player = add_player();
    Object* pause_object = add_object("pausemenu");
    MenuEditor* pause = pause_object->add_component<MenuEditor>();
    OpenPause* opener = pause_object->add_component<OpenPause>();
    // A new menu starts with m_draw set. The options menu therefore counts as open here, and the
    // pause menu has to be hidden by hand.
    MenuEditor* options = add_object("optionsmenu")->add_component<MenuEditor>();
    pause->m_menu.m_draw = false;

    // The scripted press stays in place for all three updates: the first is blocked by the options
    // menu, the second opens the pause, and the third closes it.
    press(pad_start);
    opener->on_logic_update(LogicUpdate());
    EXPECT_FALSE(pause->m_menu.m_draw) << "the options menu is open";
    options->m_menu.m_draw = false;
    opener->on_logic_update(LogicUpdate());
    EXPECT_TRUE(pause->m_menu.m_draw);
    EXPECT_TRUE(player_frozen(*player));
    opener->on_logic_update(LogicUpdate());
    EXPECT_FALSE(pause->m_menu.m_draw);
    EXPECT_FALSE(player_frozen(*player));

    // Holding b for half a second closes it too.
    release_all();
    pause->m_menu.m_draw = true;
    press(pad_b, 0.4f);
    opener->on_logic_update(LogicUpdate());
    EXPECT_TRUE(pause->m_menu.m_draw);
    // The limit is inclusive: 0.4 leaves the menu open and exactly 0.5 closes it.
    press(pad_b, 0.5f);
    opener->on_logic_update(LogicUpdate());
    EXPECT_FALSE(pause->m_menu.m_draw);
}

TEST_F(MenuTest, HoldingBWithThePauseClosedLeavesTheTimeScaleAndThePlayer)
{
    ScriptedInput::present = true;
    Player* player = add_player();
    Object* pause_object = add_object("pausemenu");
    MenuEditor* pause = pause_object->add_component<MenuEditor>();
    OpenPause* opener = pause_object->add_component<OpenPause>();
    add_object("optionsmenu")->add_component<MenuEditor>()->m_menu.m_draw = false;
    pause->m_menu.m_draw = false;
    // An armed menu must not be taken for an open one: the hold may act only while m_draw is set.
    pause->m_menu.m_input_armed = true; // a hidden menu stays armed

    // Slow motion and a frozen player (a hit-stop, a knock-back) while b is held for a dash.
    time_and_input().m_time_scale = 0.2f;
    freeze_player(*player);
    press(pad_b, 0.8f);
    for (int frame = 0; frame < 3; ++frame)
        opener->on_logic_update(LogicUpdate());
    EXPECT_FALSE(pause->m_menu.m_draw);
    EXPECT_EQ(time_and_input().m_time_scale, 0.2f);
    EXPECT_TRUE(player_frozen(*player));

    // Once the pause menu is open, the same hold closes it and gives everything back.
    pause->m_menu.m_draw = true;
    // The hold of 0.8 is still scripted, so only m_draw differs from the frames before. Closing
    // sets the time scale to 1.0 and does not return to the earlier 0.2.
    opener->on_logic_update(LogicUpdate());
    EXPECT_FALSE(pause->m_menu.m_draw);
    EXPECT_EQ(time_and_input().m_time_scale, 1.0f);
    EXPECT_FALSE(player_frozen(*player));
}
