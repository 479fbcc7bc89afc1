// The buttons: registration by short name, their saved form, the flow buttons' dispatch, the
// exit confirmation by mouse and gamepad, the upgrade shop and the settings buttons.
#include "ui_fixture.h"

#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/json_resources.h"
#include "game/components/menu_editor.h"
#include "game/core/game.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"
#include "game/systems/buttons.h"

#include "engine/resources/temp_tree.h"

#include <imgui.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace
{
class ButtonsTest : public UiTest
{
protected:
    // A button of class T in m_menu.
    template <class T>
    T* add(glm::vec2 position = glm::vec2(0.0f))
    {
        T* button = engine_new<T>();
        button->m_owner = &m_menu;
        button->m_position = position;
        m_menu.m_buttons.push_back(button);
        return button;
    }
    Menu m_menu;
};

// Runs the test in another working folder, the button's "zelk.config" being read from there.
class WorkingFolder
{
public:
    // The old folder is stored by the initialiser, before the body changes it; the other way
    // round, the destructor would "restore" the new folder.
    explicit WorkingFolder(const std::string& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // The restoring is done in a destructor so that it also happens when an ASSERT leaves the test
    // early. The working folder belongs to the whole process and would otherwise affect later
    // tests.
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }
    // A copy would restore the folder a second time when destroyed, possibly in the middle of a
    // test.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

const char* const all_names[] = {"Start",       "Tutorial",    "Continue",         "LoadLevel",  "Resume",
                                 "Options",     "SelectLevel", "Volume",           "Return",     "Exit",
                                 "Dummy",       "Upgrade",     "UpgradeConfirmed", "ShowTokens", "Fullscreen",
                                 "ScreenRatio", "VolumeSlider"};
} // namespace

TEST_F(ButtonsTest, EveryClassIsMadeByItsShortNameAndANameRegistersOnce)
{
    for (const char* name : all_names)
    {
        std::unique_ptr<Serializable> made(FactoryManager<Serializable>::create(name));
        // The factory hands out a Serializable, so the cast checks that the name really leads to a
        // button. The assertion below guards the member reads that follow.
        auto* button = dynamic_cast<Button*>(made.get());
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->type_name(), name);
        EXPECT_EQ(button->m_kind_name, name);
        EXPECT_TRUE(button->m_interactuable);
        EXPECT_FALSE(button->m_change_inter || button->m_hovered || button->m_clicked || button->m_selected);
    }
    // A try block is used and not EXPECT_THROW because the message is checked too: it has to name
    // the class that was registered twice.
    try
    {
        FactoryManager<Serializable>::register_factory<ButtonLogic::Start>("Start");
        FAIL() << "a second registration must throw";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Start Already Registered");
    }
    std::unique_ptr<Serializable> exit(FactoryManager<Serializable>::create("Exit"));
    auto* exit_button = static_cast<ButtonLogic::Exit*>(exit.get());
    EXPECT_FALSE(exit_button->m_prompt.m_draw || exit_button->m_yes_button.m_draw ||
                 exit_button->m_no_button.m_draw);
    // The choice starts on "NO", so confirming without moving it first does not leave the game.
    EXPECT_EQ(exit_button->m_choice, &exit_button->m_no_button);
}

TEST_F(ButtonsTest, SavedFormsFollowTheirPropertyLists)
{
    ButtonLogic::Start start;
    const Json::Value saved = written(start);
    // The sets are compared whole, so a property added to the saved form fails here just as a lost
    // one does.
    EXPECT_EQ(keys_of(saved),
              (std::set<std::string>{"m_interactuable", "m_change_inter", "m_text", "m_draw", "m_position",
                                     "m_scale", "m_rotation", "m_font_size", "m_color_texture",
                                     "m_color_font", "m_texture", "m_font"}));
    EXPECT_EQ(start.type_name(), "Start");
    // The scale is a float widened to double. The literal 0.1 is a different double from 0.1f, so
    // the expected value takes the same route.
    EXPECT_EQ(saved["m_scale"][0].asDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(saved["m_texture"]["Resource Name"], "white.png");
    EXPECT_EQ(saved["m_font"]["Resource Name"], "American Desktop.ttf");

    // Which classes add m_owner, m_layer and their own members.
    EXPECT_TRUE(written(ButtonLogic::Resume()).isMember("m_owner"));
    EXPECT_FALSE(written(ButtonLogic::Return()).isMember("m_owner"));
    EXPECT_TRUE(written(ButtonLogic::Dummy()).isMember("m_layer"));
    EXPECT_FALSE(written(ButtonLogic::Exit()).isMember("m_layer"));
    // Start saves 12 keys. These counts pin how many Exit and Upgrade save in all, so a property
    // added to either list has to be counted here.
    EXPECT_EQ(keys_of(written(ButtonLogic::Exit())).size(), 14u);
    EXPECT_EQ(keys_of(written(ButtonLogic::Upgrade())).size(), 19u);

    ButtonLogic::VolumeSlider slider;
    const Json::Value volume = written(slider);
    EXPECT_TRUE(volume["m_volume_channel"].isInt());
    EXPECT_EQ(volume["m_volume_channel"].asInt(), -1);
    EXPECT_TRUE(volume["m_volume"].isDouble());
    // Reading is lenient about types: 2.7 is cut to 2, the number 0 becomes false, and the null
    // leaves x at 0 while y is still read.
    slider.from_json(json(R"({"m_volume_channel": 2.7, "m_interactuable": 0, "m_position": [null, 0.25]})"));
    EXPECT_EQ(slider.m_volume_channel, 2);
    EXPECT_FALSE(slider.m_interactuable);
    EXPECT_EQ(slider.m_position, glm::vec2(0.0f, 0.25f));
    // A null texture is written as null and read back as "keep".
    slider.m_texture.clear();
    ButtonLogic::VolumeSlider fresh;
    // The fresh slider already has its default texture, so reading the null must not clear it.
    fresh.from_json(written(slider));
    ASSERT_TRUE(fresh.m_texture);
    EXPECT_EQ(fresh.m_texture->m_name, "white.png");
}

TEST_F(ButtonsTest, LoadLevelDispatchesByTheTextAfterTheLastDot)
{
    EngineState& engine = engine_state();
    struct Case
    {
        const char* name;
        RunState state;
        const char* next_level;
        const char* session;
    };
    // For "a.b.level" the last dot gives "level" as the kind, but the level is looked up by the
    // full name. An unknown kind or an empty name does nothing and reports nothing.
    const Case cases[] = {
        {"Tutorial_01.level", run_state_change_level, "Tutorial_01.level", nullptr},
        {"a.b.level", run_state_change_level, "a.b.level", nullptr},
        {"Level_T.session_data", run_state_load_session, nullptr, "Level_T.session_data"},
        {"notes.txt", run_state_running, nullptr, nullptr},
        {"", run_state_running, nullptr, nullptr},
        {"level", run_state_running, nullptr, nullptr}, // its own extension, but no such level
    };
    for (const Case& c : cases)
    {
        // The engine state is shared by all the rows, so what the previous row queued is cleared
        // before the click.
        engine.m_run_state = run_state_running;
        engine.m_next_level.clear();
        engine.m_pending_session.clear();
        // Starting from a stopped clock shows both outcomes: a queued level or session sets the
        // scale to 1, and a click that leads nowhere leaves it at 0.
        time_and_input().m_time_scale = 0.0f;
        ButtonLogic::LoadLevel* button = add<ButtonLogic::LoadLevel>();
        button->m_level_name = c.name;
        button->on_click();
        EXPECT_EQ(engine.m_run_state, c.state) << c.name;
        EXPECT_EQ(static_cast<bool>(engine.m_next_level), c.next_level != nullptr) << c.name;
        if (c.next_level != nullptr && engine.m_next_level)
        {
            EXPECT_EQ(engine.m_next_level->m_name, c.next_level);
        }
        if (c.session != nullptr)
        {
            ASSERT_TRUE(engine.m_pending_session);
            EXPECT_EQ(engine.m_pending_session->m_name, c.session);
        }
        EXPECT_EQ(time_and_input().m_time_scale, c.state == run_state_running ? 0.0f : 1.0f) << c.name;
    }
    // Six clicks give one report, from the name "level": it passes as a level and then is not
    // found.
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{"error: level not loaded."}));
}

TEST_F(ButtonsTest, MenuOpenersHideTheirMenuOnlyOnceTheTargetIsFound)
{
    MenuEditor* options = add_object("optionsmenu")->add_component<MenuEditor>();
    // The target starts hidden, so its being drawn after the click is the button's doing.
    options->m_menu.m_draw = false;
    ButtonLogic::Options* open = add<ButtonLogic::Options>();
    open->on_click();
    EXPECT_FALSE(m_menu.m_draw);
    EXPECT_TRUE(options->m_menu.m_draw);
    EXPECT_FALSE(options->m_menu.m_input_armed);
    EXPECT_TRUE(m_reports->texts().empty());

    // A missing target is reported and the button's own menu stays on screen.
    ButtonLogic::Return* back = add<ButtonLogic::Return>();
    back->m_menu_to_return = "nowhere";
    // A braced list is evaluated from left to right and the loop keeps that order, which is the
    // order of the three reports expected below.
    for (Button* opener :
         std::initializer_list<Button*>{add<ButtonLogic::Volume>(), back, add<ButtonLogic::SelectLevel>()})
    {
        // The menu is shown again for each opener, so one that wrongly hid it could not affect the
        // next one's check.
        m_menu.m_draw = true;
        opener->on_click();
        EXPECT_TRUE(m_menu.m_draw) << opener->type_name();
    }
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{"error: Must include volumemenu.arch in scene!",
                                                            "error: Could't find that menu by name!",
                                                            "error: Must include levelmenu.arch in scene!"}));

    // Resume closes its menu and restores the time scale at once.
    m_menu.m_draw = true;
    time_and_input().m_time_scale = 0.0f;
    add<ButtonLogic::Resume>()->on_click();
    EXPECT_FALSE(m_menu.m_draw);
    EXPECT_TRUE(m_menu.m_release_player);
    EXPECT_EQ(time_and_input().m_time_scale, 1.0f);
}

TEST_F(ButtonsTest, ContinueFollowsTheSessionOrLevelThatThePlayReached)
{
    // The session is entered in the table so that a progress file naming it can be resolved;
    // "gone.session_data" has no entry and ends in the report.
    m_resources.table<SessionDataResource>().insert("Hub.session_data", "resources/sessions/",
                                                    FileType::session_data, true);
    EngineState& engine = engine_state();
    // The current level and session are set so that two of the rows can name what is already open,
    // which Continue does not load again.
    engine.m_current_level = m_resources.get<Level>("forest.level");
    engine.m_current_session = m_resources.get<SessionDataResource>("Level_T.session_data");
    // Both marks have an alpha of 1/255, one step of an 8-bit channel, and differ only in red,
    // green and blue. Those three channels tell a spent Continue from one that started something.
    const Color spent{0.0f, 0.0f, 0.0f, 1.0f / 255.0f};
    const Color started{1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f};
    struct Case
    {
        const char* progress; // the progress file's text
        RunState state;
        const char* queued; // the level or session asked for
        Color colour;
        const char* report;
    };
    // The first row shows that only the first line counts and that its carriage return is dropped.
    // In the last row the name is empty, so the report has two spaces in a row.
    const Case cases[] = {
        {"Hub.session_data\r\nsecond line", run_state_load_session, "Hub.session_data", started, nullptr},
        {"Level_T.session_data", run_state_running, nullptr, spent, nullptr}, // the current session
        {"gone.session_data", run_state_running, nullptr, spent, "error: gone.session_data was not loaded!"},
        {"Tutorial_01.level", run_state_change_level, "Tutorial_01.level", started, nullptr},
        {"forest.level", run_state_running, nullptr, spent, nullptr}, // the current level
        {"", run_state_running, nullptr, spent, "error:  was not loaded!"},
    };
    // The tree is declared before in_folder and so is destroyed after it: the process has left the
    // folder by the time the tree goes.
    TempTree folder;
    const WorkingFolder in_folder(folder.path());
    // The session start-up opens is not what Continue resumes.
    folder.write("zelk.config", "Hub.session_data");
    ButtonLogic::Continue* button = add<ButtonLogic::Continue>();
    for (const Case& c : cases)
    {
        folder.write(progress_file(), c.progress);
        engine.m_run_state = run_state_running;
        engine.m_next_level.clear();
        engine.m_pending_session.clear();
        // One button serves all the rows, so the mark left by the previous click is painted over
        // first.
        button->m_color_texture = Color{1.0f, 1.0f, 1.0f, 1.0f};
        // A scale of 0.25 is neither stopped nor normal, so writing either 0 or 1 would be
        // noticed.
        time_and_input().m_time_scale = 0.25f;
        // A new collector for each row keeps the reports of earlier rows out of the comparison.
        m_reports.emplace();
        button->on_click();
        EXPECT_EQ(engine.m_run_state, c.state) << c.progress;
        // The level is looked at first and then the session; with neither queued the string is
        // empty, which stands for a row without a target.
        const std::string queued = engine.m_next_level        ? engine.m_next_level->m_name
                                   : engine.m_pending_session ? engine.m_pending_session->m_name
                                                              : "";
        EXPECT_EQ(queued, c.queued != nullptr ? c.queued : "") << c.progress;
        EXPECT_EQ(button->m_color_texture, c.colour) << c.progress;
        EXPECT_EQ(m_reports->texts(),
                  c.report != nullptr ? std::vector<std::string>{c.report} : std::vector<std::string>{})
            << c.progress;
        EXPECT_EQ(time_and_input().m_time_scale, 0.25f) << "the time scale is left alone";
    }
    // An absent file is reported differently from the empty one in the table, so the two cases
    // have to stay apart.
    std::filesystem::remove(folder.path(progress_file()));
    m_reports.emplace();
    button->on_click();
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{"error: You have lost the progress!"}));
    // The engine state outlives the test, so the references taken at the start are given back.
    engine.m_current_level.clear();
    engine.m_current_session.clear();
}

TEST_F(ButtonsTest, ContinuesColourMarkIsDrawnWithItsOwnAlphaHoveredOrNot)
{
    // The menu belongs to a MenuEditor here, not to the fixture, because draw_menu is called on
    // the editor.
    MenuEditor* start = add_object("start")->add_component<MenuEditor>();
    Menu& menu = start->m_menu;
    menu.m_color_texture.a = 0.0f;
    auto* button = engine_new<ButtonLogic::Continue>();
    button->m_owner = &menu;
    button->m_position = glm::vec2(0.0f, 0.5f);
    menu.m_buttons.push_back(button);
    auto* other = engine_new<ButtonLogic::Options>();
    other->m_owner = &menu;
    menu.m_buttons.push_back(other);
    TempTree folder;
    const WorkingFolder in_folder(folder.path());
    EngineState& engine = engine_state();
    engine.m_current_session = m_resources.get<SessionDataResource>("Level_T.session_data");
    // The progress file names the session that is already current, so the click below takes the
    // path that leaves the spent mark.
    folder.write(progress_file(), "Level_T.session_data");
    m_reports.emplace();
    button->on_click(); // nothing to resume: the mark of a spent Continue
    ASSERT_EQ(button->m_color_texture, (Color{0.0f, 0.0f, 0.0f, 1.0f / 255.0f}));
    // The mouse on the button, then away from it; the other button shows the menu's alphas.
    for (const glm::vec2 cursor : {glm::vec2(0.0f, 0.5f), glm::vec2(0.9f, -0.9f)})
    {
        point_at(cursor);
        menu.update();
        // The queue is emptied before drawing so that index 0 is Continue and index 1 is Options,
        // in the order in which they were added to the menu.
        render_queue.clear();
        start->draw_menu();
        ASSERT_EQ(render_queue.size(), 2u);
        // The usual alphas would be 0.8 hovered and 0.6 at rest. Either of them would make the
        // faint mark plainly visible, so the button's own alpha has to reach the request.
        EXPECT_EQ(render_queue[0].m_color.a, 1.0f / 255.0f) << cursor.y;
        EXPECT_EQ(button->m_color_texture.a, 1.0f / 255.0f) << cursor.y;
        EXPECT_EQ(render_queue[1].m_color.a, 0.6f) << cursor.y;
    }
    render_queue.clear();
    engine.m_current_session.clear();
}

TEST_F(ButtonsTest, ReturnTakesGamepadBOnlyWhileItsMenuIsDrawn)
{
    MenuEditor* target = add_object("main")->add_component<MenuEditor>();
    target->m_menu.m_draw = false;
    ButtonLogic::Return* back = add<ButtonLogic::Return>();
    back->m_menu_to_return = "main";
    ScriptedInput::present = true;
    // The button stays pressed over both updates, so the first one doing nothing is due to the
    // hidden menu alone.
    press(pad_b);
    m_menu.m_draw = false;
    back->update();
    EXPECT_FALSE(target->m_menu.m_draw);
    m_menu.m_draw = true;
    back->update();
    EXPECT_TRUE(target->m_menu.m_draw);
    EXPECT_FALSE(m_menu.m_draw);
    // Once the press has been acted on, no clicked or selected state is left behind on the button.
    EXPECT_FALSE(back->m_clicked || back->m_selected);
}

TEST_F(ButtonsTest, ExitConfirmationByMouse)
{
    m_menu.m_position = glm::vec2(0.2f, 0.0f);
    ButtonLogic::Exit* exit = add<ButtonLogic::Exit>(glm::vec2(0.0f, 0.4f));
    ButtonLogic::Start* other = add<ButtonLogic::Start>();
    // m_change_inter marks the buttons that the confirmation disables while it is open and enables
    // again afterwards.
    other->m_change_inter = true;
    other->m_color_texture = Color{0.8f, 0.6f, 0.4f, 1.0f};
    exit->on_click();
    EXPECT_TRUE(exit->m_prompt.m_draw && exit->m_yes_button.m_draw && exit->m_no_button.m_draw);
    // The confirmation is placed from the menu's position plus the button's: (0.2, 0.4). The
    // prompt sits 0.1 above that, and the answers 0.05 below it and 0.05 to either side.
    EXPECT_EQ(exit->m_prompt.m_position, glm::vec2(0.2f, 0.5f));
    EXPECT_EQ(exit->m_no_button.m_position, glm::vec2(0.25f, 0.35f));
    EXPECT_EQ(exit->m_yes_button.m_position, glm::vec2(0.15f, 0.35f));
    EXPECT_EQ(exit->m_yes_button.m_text, "YES");
    ASSERT_TRUE(exit->m_prompt.m_texture);
    EXPECT_EQ(exit->m_prompt.m_texture->m_name, "button_template.png");
    EXPECT_FALSE(other->m_interactuable);
    // Every channel is halved, alpha included, so 0.8 becomes 0.4 and 1 becomes 0.5.
    EXPECT_EQ(other->m_color_texture, (Color{0.4f, 0.3f, 0.2f, 0.5f}));

    // Hovering "NO" draws it larger; the three requests sit one layer above the exit button.
    point_at(glm::vec2(0.25f, 0.35f));
    exit->update(); // the hover seen in one update shows in the next one's requests
    render_queue.clear();
    exit->update();
    // The requests come in the order prompt, "NO", "YES". The hovered "NO" has the higher alpha of
    // 0.8, and "YES" stays at 0.6.
    ASSERT_EQ(render_queue.size(), 3u);
    EXPECT_EQ(render_queue[0].m_text, "Are you sure?");
    EXPECT_EQ(render_queue[1].m_layer, exit->m_layer + 1);
    EXPECT_FLOAT_EQ(render_queue[1].m_sc.x, 0.06f);
    EXPECT_FLOAT_EQ(render_queue[1].m_color.a, 0.8f);
    EXPECT_FLOAT_EQ(render_queue[2].m_color.a, 0.6f);
    EXPECT_TRUE(exit->m_prompt.m_draw);

    // Clicking "NO" closes it and gives the colours back.
    click_at(glm::vec2(0.25f, 0.35f));
    exit->update();
    EXPECT_FALSE(exit->m_prompt.m_draw);
    EXPECT_TRUE(other->m_interactuable);
    // The colour has to come back exactly. If it stayed halved, each opening of the confirmation
    // would darken the button further.
    EXPECT_EQ(other->m_color_texture, (Color{0.8f, 0.6f, 0.4f, 1.0f}));
    // Answering leaves the menu's input disarmed.
    EXPECT_FALSE(m_menu.m_input_armed);

    // "YES" with no target quits; with a missing level it reports.
    exit->on_click();
    click_at(glm::vec2(0.15f, 0.35f));
    exit->update();
    // m_exit_to has not been set up to this point, and an answer of "YES" without a target asks
    // the engine to quit.
    EXPECT_EQ(engine_state().m_run_state, run_state_quit);
    exit->m_exit_to = "gone.level";
    // The click is still in place and the confirmation still open, so this update answers "YES"
    // again, now with a level to look for. A failed lookup leaves the prompt on screen.
    exit->update();
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{"error: gone.level not loaded."}));
    EXPECT_TRUE(exit->m_prompt.m_draw);
}

TEST_F(ButtonsTest, ExitConfirmationOnTheGamepadWaitsAFifthOfASecond)
{
    ScriptedInput::present = true;
    // The wait is counted in real_delta_time, so the three updates below reach 0.1, 0.2 and 0.3 s.
    // The limit must be exceeded, not just met.
    real_delta_time = 0.1f;
    ButtonLogic::Exit* exit = add<ButtonLogic::Exit>();
    exit->m_exit_to = "forest.level";
    exit->on_click();
    press(pad_a);
    exit->update(); // 0.1 s
    exit->update(); // 0.2 s: not yet above
    EXPECT_TRUE(exit->m_prompt.m_draw);
    exit->update(); // the choice is still "NO": a answers no
    EXPECT_FALSE(exit->m_prompt.m_draw);
    EXPECT_EQ(engine_state().m_run_state, run_state_running);

    // This opens the confirmation again after the "NO", to take the other answer from the start.
    exit->on_click();
    release_all();
    press(pad_left);
    exit->update(); // the choice moves to "YES" and its timer restarts
    EXPECT_EQ(exit->m_choice, &exit->m_yes_button);
    EXPECT_TRUE(exit->m_yes_button.m_hovered);
    release_all();
    // Moving the choice restarted the timer, so these two updates only bring it to 0.2 s. The
    // third, with a held, is the first to be accepted.
    exit->update();
    exit->update();
    press(pad_a);
    exit->update();
    EXPECT_EQ(engine_state().m_run_state, run_state_change_level);
    ASSERT_TRUE(engine_state().m_next_level);
    EXPECT_EQ(engine_state().m_next_level->m_name, "forest.level");
    // real_delta_time is a global, so it is put back for the tests that follow.
    real_delta_time = 0.0f;
}

TEST_F(ButtonsTest, UpgradeShopBuysWhatIsAffordableOnce)
{
    Game& game = game_record();
    // The record is process-wide: start from no purchases and put it back afterwards.
    const std::uint32_t saved_tokens = game.m_tokens;
    const bool saved_dash = game.m_dash_upgrade;
    const bool saved_vine = game.m_vine_upgrade;
    game.m_dash_upgrade = false;
    game.m_vine_upgrade = false;
    // Both upgrades share one set of confirmation parts, so an answer must act only on the upgrade
    // that opened it.
    ButtonLogic::Dummy* sure = add<ButtonLogic::Dummy>();
    ButtonLogic::Dummy* yes = add<ButtonLogic::Dummy>(glm::vec2(-0.5f, -0.5f));
    ButtonLogic::Dummy* no = add<ButtonLogic::Dummy>(glm::vec2(0.5f, -0.5f));
    ButtonLogic::Dummy* pop_up = add<ButtonLogic::Dummy>();
    for (ButtonLogic::Dummy* part : {sure, yes, no})
        part->m_draw = false;
    // Each upgrade points at the shared parts and has m_change_inter set, so it is among the
    // buttons disabled while the question is open.
    const auto seller = [&](const char* name, std::uint32_t cost)
    {
        ButtonLogic::Upgrade* upgrade = add<ButtonLogic::Upgrade>(glm::vec2(0.0f, 0.5f));
        upgrade->m_upgrade_name = name;
        upgrade->m_cost = cost;
        upgrade->m_sure = sure;
        upgrade->m_yes = yes;
        upgrade->m_no = no;
        upgrade->m_change_inter = true;
        return upgrade;
    };
    ButtonLogic::Upgrade* dash = seller("Dash", 10);
    ButtonLogic::Upgrade* vine = seller("Vine", 1);
    dash->m_pop_up = pop_up;
    // The whole menu is updated and not only the clicked upgrade, because the answers and the
    // other upgrade are buttons in the same list.
    const auto update_all = [&]
    {
        for (Button* button : m_menu.m_buttons)
            button->update();
    };

    struct Case
    {
        ButtonLogic::Upgrade* button;
        std::uint32_t tokens;
        bool bought;
        std::uint32_t left;
    };
    // Nine tokens do not pay for a cost of 10, and ten leave 0. The Vine row keeps its 5 tokens
    // although the cost is 1, so tokens alone do not decide. The successful purchase is last
    // because it stays in the record and would change the rows after it.
    for (const Case& c : {Case{dash, 9, false, 9}, Case{vine, 5, false, 5}, Case{dash, 10, true, 0}})
    {
        game.m_tokens = c.tokens;
        c.button->on_click();
        EXPECT_TRUE(yes->m_draw && no->m_draw && sure->m_draw);
        EXPECT_FALSE(c.button->m_interactuable);
        EXPECT_FLOAT_EQ(c.button->m_color_texture.a, 0.6f);
        yes->m_hovered = true;
        click_at(glm::vec2(-0.5f, -0.5f));
        update_all();
        // The mouse is released before the second update so that this one does not count as
        // another click.
        mouse_up();
        update_all(); // a bought upgrade disables its button again on the next update
        EXPECT_FALSE(yes->m_draw);
        EXPECT_EQ(game.m_tokens, c.left);
        EXPECT_EQ(game.m_dash_upgrade, c.bought);
        EXPECT_FALSE(game.m_vine_upgrade);
        EXPECT_TRUE(vine->m_interactuable);
        // The button comes back after a refused purchase, but stays disabled once its upgrade is
        // owned.
        EXPECT_EQ(dash->m_interactuable, !c.bought);
        EXPECT_FALSE(m_menu.m_input_armed);
        // Closing the question disarmed the menu's input, so it is armed again by hand for the
        // next row.
        m_menu.m_input_armed = true;
    }
    // The pop-up follows the hover of its upgrade button.
    dash->m_hovered = true;
    dash->update();
    EXPECT_TRUE(pop_up->m_draw);
    dash->m_hovered = false;
    dash->update();
    EXPECT_FALSE(pop_up->m_draw);

    ButtonLogic::ShowTokens* tokens = add<ButtonLogic::ShowTokens>();
    game.m_tokens = 42;
    tokens->update();
    EXPECT_EQ(tokens->m_text, "42");
    // The checks in this test are EXPECTs, which do not leave the function, so a failure above
    // still reaches these restoring lines.
    game.m_tokens = saved_tokens;
    game.m_dash_upgrade = saved_dash;
    game.m_vine_upgrade = saved_vine;
}

TEST_F(ButtonsTest, TheThornMarkFollowsTheBowAndThePurchase)
{
    Game& game = game_record();
    ButtonLogic::Upgrade* thorn = add<ButtonLogic::Upgrade>();
    thorn->m_upgrade_name = "Thorn";
    ButtonLogic::UpgradeConfirmed* mark = add<ButtonLogic::UpgradeConfirmed>();
    // The mark and its button are tied together only by having the same m_upgrade_name; the mark
    // finds the button during update().
    mark->m_upgrade_name = "Thorn";
    struct Case
    {
        bool enabled;
        bool bought;
        bool mark_drawn;
        bool button_enabled;
        const char* texture;
    };
    // Without the bow the mark shows "Candado.png" and the button is off. With it, the mark is
    // hidden until the purchase and the button is on. In each row the button is enabled exactly
    // when the mark is not drawn.
    for (const Case& c :
         {Case{false, false, true, false, "Candado.png"}, Case{true, false, false, true, "sold.png"},
          Case{true, true, true, false, "sold.png"}})
    {
        game.m_thorn_enabled = c.enabled;
        game.m_thorn_upgrade = c.bought;
        mark->update();
        // The pointer is not set by the test, so a correct value shows that the search by name
        // worked.
        EXPECT_EQ(mark->m_upgrade_button, thorn);
        EXPECT_EQ(mark->m_draw, c.mark_drawn);
        EXPECT_EQ(thorn->m_interactuable, c.button_enabled);
        ASSERT_TRUE(mark->m_texture);
        EXPECT_EQ(mark->m_texture->m_name, c.texture);
    }
    game.m_thorn_enabled = false;
    game.m_thorn_upgrade = false;
}

TEST_F(ButtonsTest, ScreenSizeAndVolumeChangeWhileHovered)
{
    ButtonLogic::ScreenRatio* ratio = add<ButtonLogic::ScreenRatio>();
    ratio->m_hovered = true;
    screen_resolution_index = 0;
    ImGuiIO& io = ImGui::GetIO();
    std::vector<std::string> shown;
    // From index 0 three steps up lead to "960x540" and three steps down return to "800x600". One
    // more step down wraps round to the last entry, "1900x1080".
    for (float wheel : {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f})
    {
        io.MouseWheel = wheel;
        ratio->update();
        shown.push_back(ratio->m_text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"960x720", "1024x768", "960x540", "1024x768", "960x720",
                                               "800x600", "1900x1080"}));
    // On the gamepad the held stick steps every 12 updates; the pad's arrow steps at once.
    io.MouseWheel = 0.0f;
    ScriptedInput::present = true;
    // The index and the timer are globals, so both are reset; otherwise the wheel steps above
    // would affect where and when the stick steps.
    screen_resolution_index = 0;
    screen_resolution_timer = 0.0f;
    ScriptedInput::axes[0] = 1.0f;
    int steps_at[2] = {};
    int found = 0;
    // Only the distance between two steps is measured, so the delay before the first one does not
    // matter. With fewer than two steps found, steps_at[1] stays 0 and the check fails.
    for (int update = 1; update <= 24 && found < 2; ++update)
    {
        const int before = screen_resolution_index;
        ratio->update();
        if (screen_resolution_index != before)
            steps_at[found++] = update;
    }
    EXPECT_EQ(steps_at[1] - steps_at[0], 12);
    ScriptedInput::axes[0] = 0.0f;
    press(pad_left);
    // The stick has moved the index off 0, so one step down is a plain subtraction and does not
    // wrap.
    const int before = screen_resolution_index;
    ratio->update();
    EXPECT_EQ(screen_resolution_index, before - 1);
    release_all();

    ButtonLogic::VolumeSlider* slider = add<ButtonLogic::VolumeSlider>();
    slider->m_hovered = true;
    slider->m_volume_channel = 2;
    press(pad_right, 3.0f);
    slider->update();
    // The volume ends at exactly 100 after the held press, the top of its range.
    EXPECT_EQ(slider->m_volume, 100.0f);
    release_all();
    slider->m_volume = 37.5f;
    slider->update();
    // The fraction is dropped, not rounded: 37.5 is shown as 37.
    EXPECT_EQ(slider->m_text, "Music: 37");
    slider->m_volume_channel = -1;
    slider->update();
    EXPECT_EQ(slider->m_text, "NONE: 37");
    // Channel -1 can be displayed, with the label "NONE", but clicking the slider on it is
    // reported as an error.
    slider->on_click();
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{"error: Wrong audio channel!"}));
    screen_resolution_index = 0;
}
