/*
 * Implements what menu buttons do and how they are registered, created and saved. A click queues a
 * level or session for the engine, swaps one menu for another, changes the Game record, applies a
 * setting or opens a confirmation. A confirmation is answered in update on later frames, so
 * on_click and update act as two halves of one action and communicate through flags such as
 * m_draw, m_hovered and m_interactuable. The pending upgrade and the screen-size choice are shared
 * between button objects. Steps that change what a menu shows also clear its m_input_armed, so
 * that one press does not count twice.
 */
#include "game/systems/buttons.h"

#include "engine/audio/backend/audio.h"
#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/session.h"
#include "engine/platform/window.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "game/components/hub_manager.h"
#include "game/components/menu_editor.h"
#include "game/core/game.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

// Upgrade::on_click writes this and Upgrade::update reads it, possibly in a different button
// object, which could not see a member of the clicked one. It is not cleared after a sale; the
// next click on an upgrade overwrites it.
std::string pending_upgrade;
// Indexes screen_resolutions without a further check, so it must stay within 0..6; wrapped() keeps
// it there. It starts at 0, so the buttons first offer 800x600 whatever size the window really
// has.
int screen_resolution_index = 0;
float screen_resolution_timer = 0.0f;

// ---- Registration and saved form ------------------------------------------------------------------

// Every class, by its short name.
#define ZELK_BUTTON_CLASSES(X)                                                                               \
    X(Start)                                                                                                 \
    X(Tutorial)                                                                                              \
    X(Continue)                                                                                              \
    X(LoadLevel)                                                                                             \
    X(Resume)                                                                                                \
    X(Options)                                                                                               \
    X(SelectLevel)                                                                                           \
    X(Volume)                                                                                                \
    X(Return)                                                                                                \
    X(Exit)                                                                                                  \
    X(Dummy)                                                                                                 \
    X(Upgrade)                                                                                               \
    X(UpgradeConfirmed)                                                                                      \
    X(ShowTokens)                                                                                            \
    X(Fullscreen)                                                                                            \
    X(ScreenRatio)                                                                                           \
    X(VolumeSlider)

// The factory key is the class name turned into text, the same text that type_name() returns.
// Renaming a class therefore changes its key, and documents saved under the old "ID" no longer
// match it.
#define ZELK_REGISTER_BUTTON(Class) REGISTER_FACTORY_AS(Serializable, ButtonLogic::Class, #Class)
// Expands to one registration per entry of the list above. A class left out of that list can still
// be made by the menu editor, but it has no factory key here to be created by when a document is
// loaded.
ZELK_BUTTON_CLASSES(ZELK_REGISTER_BUTTON)
#undef ZELK_REGISTER_BUTTON

// The "Create Button" entries of the menu editor, one per class.
template <class T>
void MenuEditor::add_button()
{
    // The menu's list takes over the raw pointer. m_owner has to be set as well: Exit and
    // UpgradeConfirmed do nothing useful without it, and the buttons that open another menu hide
    // their own through it.
    T* button = engine_new<T>();
    button->m_owner = &m_menu;
    m_menu.m_buttons.push_back(button);
}

// Pairs the class name, as the entry's text, with a pointer to the add_button instance for that
// class. Naming the instance here also makes the compiler generate it, since the template's body
// is visible in this source file.
#define ZELK_BUTTON_CREATOR(Class)                                                                           \
    MenuButtonCreator                                                                                        \
    {                                                                                                        \
#Class, &MenuEditor::add_button < ButtonLogic::Class>                                                \
    }
// The array size is written out, so it has to grow with the list: an eighteenth entry does not
// compile while it says 17, whereas a removed entry would leave an empty creator at the end.
const std::array<MenuButtonCreator, 17> menu_button_creators = {
    ZELK_BUTTON_CREATOR(Resume),      ZELK_BUTTON_CREATOR(Continue), ZELK_BUTTON_CREATOR(Exit),
    ZELK_BUTTON_CREATOR(SelectLevel), ZELK_BUTTON_CREATOR(Options),  ZELK_BUTTON_CREATOR(Fullscreen),
    ZELK_BUTTON_CREATOR(ScreenRatio), ZELK_BUTTON_CREATOR(Volume),   ZELK_BUTTON_CREATOR(VolumeSlider),
    ZELK_BUTTON_CREATOR(Upgrade),     ZELK_BUTTON_CREATOR(Dummy),    ZELK_BUTTON_CREATOR(UpgradeConfirmed),
    ZELK_BUTTON_CREATOR(ShowTokens),  ZELK_BUTTON_CREATOR(Return),   ZELK_BUTTON_CREATOR(LoadLevel),
    ZELK_BUTTON_CREATOR(Start),       ZELK_BUTTON_CREATOR(Tutorial),
};
#undef ZELK_BUTTON_CREATOR

// The UI_element members every button saves, in their saved order.
#define BUTTON_DISPLAY                                                                                       \
    m_text, m_draw, m_position, m_scale, m_rotation, m_font_size, m_color_texture, m_color_font, m_texture,  \
        m_font

// One class's saved form: its property list, written and read by the walkers, and its "ID".
#define BUTTON_SAVED_FORM(Class, ...)                                                                        \
    void ButtonLogic::Class::to_json(Json::Value& value) const                                               \
    {                                                                                                        \
        WRITE_PROPERTIES(false, value, __VA_ARGS__);                                                         \
    }                                                                                                        \
    void ButtonLogic::Class::from_json(const Json::Value& value)                                             \
    {                                                                                                        \
        READ_PROPERTIES(false, value, __VA_ARGS__);                                                          \
    }                                                                                                        \
    std::string ButtonLogic::Class::type_name() const                                                        \
    {                                                                                                        \
        return #Class;                                                                                       \
    }

// One list per class serves both to_json and from_json, so a member added to a line is written and
// read together. Run-time state is left out: Exit lists neither its embedded answers nor m_choice,
// which on_click sets up again, and Upgrade omits the three sibling pointers that update looks up.
// The lists of Start, Tutorial, Return, LoadLevel and VolumeSlider do not contain m_owner.
BUTTON_SAVED_FORM(Start, m_interactuable, m_change_inter, BUTTON_DISPLAY)
BUTTON_SAVED_FORM(Tutorial, m_interactuable, m_change_inter, BUTTON_DISPLAY)
BUTTON_SAVED_FORM(Resume, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Continue, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Options, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(SelectLevel, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Fullscreen, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(ScreenRatio, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Volume, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(ShowTokens, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Exit, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner, m_exit_to)
BUTTON_SAVED_FORM(UpgradeConfirmed, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner, m_upgrade_name)
BUTTON_SAVED_FORM(Dummy, m_layer, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Upgrade, m_interactuable, m_change_inter, m_upgrade_name, m_cost, m_pop_up, m_sure, m_yes,
                  m_no, BUTTON_DISPLAY, m_owner)
BUTTON_SAVED_FORM(Return, m_interactuable, m_menu_to_return, m_change_inter, BUTTON_DISPLAY)
BUTTON_SAVED_FORM(LoadLevel, m_interactuable, m_change_inter, m_level_name, BUTTON_DISPLAY)
BUTTON_SAVED_FORM(VolumeSlider, m_interactuable, m_change_inter, BUTTON_DISPLAY, m_volume_channel, m_volume)

// The slots a class leaves empty.
#define ZELK_NOTHING(Class, slot)                                                                            \
    void ButtonLogic::Class::slot() {}
ZELK_NOTHING(Start, update)
ZELK_NOTHING(Start, show_settings)
ZELK_NOTHING(Tutorial, update)
ZELK_NOTHING(Tutorial, show_settings)
ZELK_NOTHING(Continue, update)
ZELK_NOTHING(Continue, show_settings)
ZELK_NOTHING(LoadLevel, update)
ZELK_NOTHING(Resume, update)
ZELK_NOTHING(Resume, show_settings)
ZELK_NOTHING(Options, update)
ZELK_NOTHING(Options, show_settings)
ZELK_NOTHING(SelectLevel, update)
ZELK_NOTHING(SelectLevel, show_settings)
ZELK_NOTHING(Volume, update)
ZELK_NOTHING(Volume, show_settings)
ZELK_NOTHING(Dummy, on_click)
ZELK_NOTHING(Dummy, update)
ZELK_NOTHING(Dummy, show_settings)
ZELK_NOTHING(ShowTokens, on_click)
ZELK_NOTHING(ShowTokens, show_settings)
ZELK_NOTHING(Fullscreen, show_settings)
ZELK_NOTHING(ScreenRatio, show_settings)
#undef ZELK_NOTHING

// ---- Shared steps -----------------------------------------------------------------------------------

namespace
{
// A resource of the current manager by name; null when there is none of that name.
template <class T>
ResourceHandler<T> resource(const std::string& name)
{
    // Without a current manager the result is an empty handle, the same as for an unknown name, so
    // callers need one test for both cases.
    ResourceManager* manager = current_resource_manager();
    return manager != nullptr ? manager->get<T>(name) : ResourceHandler<T>();
}

// Alpha is scaled along with the three colour channels. Callers that want a particular alpha must
// set it afterwards, as the exit confirmation does for a hovered answer.
Color scaled(const Color& color, float factor)
{
    return Color{color.r * factor, color.g * factor, color.b * factor, color.a * factor};
}

// Replaces the pending session and asks the outer loop to load it.
void load_session_handle(const ResourceHandler<SessionDataResource>& session)
{
    // Nothing is loaded during the click. The handle and the run state belong together: the state
    // tells the outer loop to load, and the handle tells it what. Callers check the handle first,
    // so an empty one is not queued.
    EngineState& engine = engine_state();
    engine.m_pending_session = session;
    engine.m_run_state = run_state_load_session;
}

ResourceHandler<Level> find_level(const std::string& name)
{
    return resource<Level>(name);
}

// The text after the name's last '.'; a name without one is its own extension.
std::string extension_of(const std::string& name)
{
    // Searching from the end means that only the last part counts: "Level_T.session_data" gives
    // "session_data" and "a.b.level" gives "level". A name ending in a dot gives an empty text,
    // and the bare name "level" gives "level".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Shows the menu of the named object, which does not take the opening click in the same frame,
// in place of the button's menu. A missing object (or one without a menu) is reported and the
// button's menu stays, so the player is never left without a menu to click.
void open_menu_object(Button& button, const std::string& name, const std::string& missing)
{
    // The lookup comes before any change to the menus, so a failed one leaves both as they were.
    MenuEditor* editor = menu_editor_named(name.c_str());
    if (editor == nullptr)
    {
        report_error(missing);
        return;
    }
    // Hiding comes before showing. If the named object is the one that holds this button, its menu
    // ends up visible; in the opposite order it would be hidden.
    if (button.m_owner != nullptr)
        button.m_owner->m_draw = false;
    editor->m_menu.m_draw = true;
    editor->m_menu.m_input_armed = false;
}

// Every m_change_inter button of the menu is disabled (scaled colour) or enabled again.
void set_change_inter(Menu& menu, bool enable, float factor)
{
    // The factor multiplies the current colour, so disabling and enabling must use reciprocal
    // factors and come in pairs. The exit confirmation uses 0.5 and then 2.0: a channel of 0.8
    // becomes 0.4 and returns to 0.8. Disabling twice in a row would leave 0.4 after one enabling.
    for (Button* button : menu.m_buttons)
    {
        if (!button->m_change_inter)
            continue;
        // The earlier value is not remembered, so enabling also turns on a button that was already
        // disabled before the confirmation opened, provided that its m_change_inter is set.
        button->m_interactuable = enable;
        button->m_color_texture = scaled(button->m_color_texture, factor);
    }
}

// Names are compared exactly, including case. An empty or unknown name matches none of the four
// and counts as not bought.
bool upgrade_bought(const std::string& name)
{
    const Game& game = game_record();
    return (name == "Dash" && game.m_dash_upgrade) || (name == "Vine" && game.m_vine_upgrade) ||
           (name == "Sword" && game.m_sword_upgrade) || (name == "Thorn" && game.m_thorn_upgrade);
}

// One step of a choice within 0..count-1, wrapping at both ends.
int wrapped(int value, int step, int count)
{
    // C++ keeps the sign of the dividend in a remainder, so count is added before the second one.
    // With count 7, value 0 and step -1: -1 % 7 is -1, plus 7 is 6, and 6 % 7 stays 6. Value 6 and
    // step 1 give 7 % 7 = 0. count must be greater than zero.
    return ((value + step) % count + count) % count;
}
} // namespace

// ---- Navigation and flow --------------------------------------------------------------------------

void ButtonLogic::Start::on_click()
{
    // The session is looked up before anything is reset, so a missing file costs the player no
    // progress: the error is reported and the current run remains as it was.
    const std::string name = "Level_T.session_data";
    ResourceHandler<SessionDataResource> session = resource<SessionDataResource>(name);
    if (!session)
    {
        report_error(name + " not loaded.");
        return;
    }
    // A new game: nothing of an earlier run carries over, the hub's earned bridges included.
    game_record().new_game();
    HUBManager::reset_progress();
    restore_time_scale();
    load_session_handle(session);
}

void ButtonLogic::Tutorial::on_click()
{
    // The time scale is restored before the level change is queued, so the tutorial does not begin
    // with the scale that was in force while the menu was open.
    restore_time_scale();
    queue_level_change(engine_state(), find_level("Tutorial_01.level"));
}

void ButtonLogic::LoadLevel::on_click()
{
    // The extension alone chooses the kind of resource. A name with some other extension, or an
    // empty one, falls through both branches and the click does nothing, without a report. In both
    // branches the resource is checked before the time scale is touched, so a failed load leaves
    // the menu's state alone.
    const std::string extension = extension_of(m_level_name);
    if (extension == "level")
    {
        ResourceHandler<Level> level = find_level(m_level_name);
        if (!level)
        {
            report_error(m_level_name + " not loaded.");
            return;
        }
        restore_time_scale();
        queue_level_change(engine_state(), level);
    }
    else if (extension == "session_data")
    {
        ResourceHandler<SessionDataResource> session = resource<SessionDataResource>(m_level_name);
        if (!session)
        {
            report_error(m_level_name + " not loaded.");
            return;
        }
        restore_time_scale();
        load_session_handle(session);
    }
}

void ButtonLogic::Continue::on_click()
{
    // The progress file holds the name of what to continue with. The button's colour then records
    // the outcome: "started" when a load has been queued, "spent" when the named resource is
    // missing or is already the current one. A file that cannot be read is reported and leaves the
    // colour unchanged.
    const std::optional<std::string> progress = read_zelk_config(progress_file());
    if (!progress)
    {
        report_error("You have lost the progress!");
        return;
    }
    const std::string& name = *progress;
    // The play writes the session reached there; a level name is read as a level. The marks
    // are drawn with their own alpha, which the menu's hover and selection leave alone.
    const Color spent{0.0f, 0.0f, 0.0f, 1.0f / 255.0f};
    const Color started{1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f};
    m_alpha_kept = true;
    EngineState& engine = engine_state();
    if (extension_of(name) == "session_data")
    {
        ResourceHandler<SessionDataResource> session = resource<SessionDataResource>(name);
        if (!session)
        {
            report_error(name + " was not loaded!");
            m_color_texture = spent;
            return;
        }
        // The comparison is by resource object and not by name. When the session is already the
        // current one, nothing is queued and the button is only marked as spent.
        if (engine.m_current_session.get() == session.get())
        {
            m_color_texture = spent;
            return;
        }
        load_session_handle(session);
        m_color_texture = started;
        return;
    }
    // A name with any extension other than "session_data" is looked up as a level, so an
    // unexpected name ends in the report below.
    ResourceHandler<Level> level = find_level(name);
    if (!level)
    {
        report_error(name + " was not loaded!");
        m_color_texture = spent;
        return;
    }
    if (engine.m_current_level.get() == level.get())
    {
        m_color_texture = spent;
        return;
    }
    queue_level_change(engine, level);
    m_color_texture = started;
}

void ButtonLogic::Resume::on_click()
{
    // The owner is tested separately at both places, so a button without a menu still restores the
    // time scale. With a menu, the player's release is requested last, after the menu is hidden
    // and time has been restored.
    if (m_owner != nullptr)
        m_owner->m_draw = false;
    restore_time_scale();
    if (m_owner != nullptr)
        m_owner->m_release_player = true;
}

void ButtonLogic::Options::on_click()
{
    open_menu_object(*this, "optionsmenu", "Must include optionsmenu.arch in scene!");
}

void ButtonLogic::SelectLevel::on_click()
{
    open_menu_object(*this, "levelmenu", "Must include levelmenu.arch in scene!");
}

void ButtonLogic::Volume::on_click()
{
    open_menu_object(*this, "volumemenu", "Must include volumemenu.arch in scene!");
}

void ButtonLogic::Return::on_click()
{
    open_menu_object(*this, m_menu_to_return, "Could't find that menu by name!");
}

void ButtonLogic::Return::update()
{
    // Requiring m_draw limits the shortcut to the menu that is open; otherwise one press of b
    // would trigger the Return buttons of hidden menus as well.
    if (!gamepad_present() || m_owner == nullptr || !m_owner->m_draw || !pad_just_pressed(pad_b))
        return;
    // The flags are set as they would be for an ordinary click while on_click runs, and are
    // cleared afterwards. Left set, they would still mark the button as clicked and selected when
    // its menu is opened again.
    m_hovered = false;
    m_clicked = true;
    m_selected = true;
    on_click();
    m_clicked = false;
    m_selected = false;
}

// ---- The exit confirmation ----------------------------------------------------------------------------

ButtonLogic::Exit::Exit() : Button("Exit")
{
    // The prompt's m_draw doubles as the "confirmation is open" flag that update tests, so it has
    // to start false.
    m_yes_button.m_draw = false;
    m_no_button.m_draw = false;
    m_prompt.m_draw = false;
    // m_choice points into this same object and must not be null, because read_answer dereferences
    // it without a test. A memberwise copy of an Exit would keep pointing at the source's answer
    // button.
    m_choice = &m_no_button;
}

void ButtonLogic::Exit::on_click()
{
    if (m_owner == nullptr)
        return; // the confirmation is placed by the owner menu
    m_prompt.m_draw = true;
    m_no_button.m_draw = true;
    m_yes_button.m_draw = true;
    // The embedded buttons are not entries of the menu's list, so the menu's position is added
    // here by hand. With button position (0.1, -0.2), menu position (0.3, 0.1) and scale (0.2,
    // 0.1), the prompt lands at (0.4, 0.0), NO at (0.5, -0.15) and YES at (0.3, -0.15). The
    // positions are computed once per click and do not follow a menu that moves later.
    const glm::vec2 p = m_position;
    const glm::vec2 s = m_scale;
    const glm::vec2 m = m_owner->m_position;
    m_prompt.m_position = glm::vec2(p.x + m.x, p.y + m.y + s.y);
    m_prompt.m_scale = glm::vec2(0.2f, 0.05f);
    m_no_button.m_position = glm::vec2(p.x + m.x + s.x / 2.0f, p.y + m.y - s.y / 2.0f);
    m_yes_button.m_position = glm::vec2(p.x + m.x - s.x / 2.0f, p.y + m.y - s.y / 2.0f);
    m_no_button.m_scale = glm::vec2(0.05f, 0.05f);
    m_yes_button.m_scale = glm::vec2(0.05f, 0.05f);
    m_prompt.m_text = "Are you sure?";
    m_no_button.m_text = "NO";
    m_yes_button.m_text = "YES";
    for (Dummy* part : {&m_prompt, &m_no_button, &m_yes_button})
    {
        part->m_font = resource<Font>("Roboto-Medium.ttf");
        part->m_texture = resource<Texture>("button_template.png");
    }
    m_prompt.m_color_texture = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    // The prompt's caption stays white on its dark box; the answers are pale boxes, written in the
    // exit button's own caption colour.
    m_no_button.m_color_font = m_color_font;
    m_yes_button.m_color_font = m_color_font;
    // NO is the preselected answer, so a gamepad player has to move the choice before a can
    // confirm leaving. The timer restarts so that the press that opened the question cannot answer
    // it: read_answer ignores a and b for the first 0.2 seconds.
    m_choice = &m_no_button;
    m_choice_timer = 0.0f;
    m_yes_button.m_hovered = false;
    // Halves the colour of the menu's other switchable buttons and blocks them while the question
    // is open. update undoes this with the factor 2.0 when the answer is no.
    set_change_inter(*m_owner, false, 0.5f);
}

void ButtonLogic::Exit::queue_confirmation() const
{
    const auto request_of = [&](const Dummy& part, bool answer)
    {
        RenderRequest request;
        request.m_pos = part.m_position;
        request.m_rot = part.m_rotation;
        request.m_texture = part.m_texture;
        request.m_font = part.m_font;
        request.m_text = part.m_text;
        request.m_font_c = part.m_color_font;
        // One layer above the exit button itself, since the render queue is sorted by layer.
        request.m_layer = m_layer + 1;
        request.m_sc = part.m_scale;
        request.m_color = part.m_color_texture;
        if (answer && part.m_hovered)
        {
            // scaled() also multiplies the alpha, so the next line sets it explicitly; the hovered
            // answer thus has exactly m_hovered_alpha. It is also drawn 1.2 times as large,
            // caption included.
            request.m_color = scaled(part.m_color_texture, m_hovered_alpha);
            request.m_color.a = m_hovered_alpha;
            request.m_sc = part.m_scale * 1.2f;
            request.m_font_size = part.m_font_size * 1.2f;
        }
        else if (answer)
        {
            request.m_font_size = part.m_font_size;
            request.m_color.a = part.m_clicked ? 1.0f : 0.6f;
        }
        render_queue.push_back(request);
    };
    request_of(m_prompt, false);
    request_of(m_no_button, true);
    request_of(m_yes_button, true);
}

ButtonLogic::Exit::Answer ButtonLogic::Exit::read_answer()
{
    if (gamepad_present())
    {
        // While a gamepad is present the mouse is not consulted. The timer spaces out both the
        // stick's repeats and the confirming presses: changing the choice sets it to 0, so an a or
        // b in the same frame or in the next 0.2 seconds is ignored. A d-pad press changes the
        // choice without waiting.
        m_choice_timer += real_delta_time;
        const bool stick = m_choice_timer > 0.2f && left_stick_axis(0) != 0.0f;
        const bool change = stick || pad_just_pressed(pad_left) || pad_just_pressed(pad_right);
        m_choice->m_hovered = false;
        if (change)
        {
            // With just two answers, left and right do the same thing: both switch to the other
            // one. The old choice has lost its hover above, and the new one receives it below, so
            // one answer is highlighted at a time.
            m_choice = m_choice == &m_no_button ? static_cast<Button*>(&m_yes_button) : &m_no_button;
            m_choice_timer = 0.0f;
        }
        m_choice->m_hovered = true;
        if (m_choice_timer > 0.2f && pad_just_pressed(pad_a))
        {
            m_choice_timer = 0.0f;
            return m_choice == &m_yes_button ? Answer::yes : Answer::no;
        }
        if (m_choice_timer > 0.2f && pad_just_pressed(pad_b))
        {
            m_choice_timer = 0.0f;
            return Answer::no;
        }
        return Answer::none;
    }
    const glm::vec2 cursor = cursor_ndc();
    const bool click = mouse_clicked();
    // Both answers get fresh flags on each pass, so leaving a box clears its hover. The test
    // against the box excludes its edge. If the boxes overlap and both are clicked, YES is tested
    // first and wins.
    for (Dummy* answer : {&m_no_button, &m_yes_button})
    {
        answer->m_hovered = strictly_inside(cursor, answer->m_position, answer->m_scale);
        answer->m_clicked = answer->m_hovered && click;
    }
    if (m_yes_button.m_clicked)
        return Answer::yes;
    return m_no_button.m_clicked ? Answer::no : Answer::none;
}

void ButtonLogic::Exit::update()
{
    if (!m_prompt.m_draw)
        return;
    // Queued before the input is read, so the highlight drawn in this frame reflects the flags of
    // the previous one, and a confirmation answered now is still drawn once more.
    queue_confirmation();
    const Answer answer = read_answer();
    if (answer == Answer::none || m_owner == nullptr)
        return;
    if (answer == Answer::no)
    {
        m_prompt.m_draw = false;
        m_no_button.m_draw = false;
        m_yes_button.m_draw = false;
        // The reciprocal of the 0.5 used in on_click, which brings the colours back to their
        // earlier values.
        set_change_inter(*m_owner, true, 2.0f);
        m_owner->m_input_armed = false;
        return;
    }
    EngineState& engine = engine_state();
    // An empty m_exit_to means quitting the program. A level that cannot be found is reported and
    // the confirmation stays open, so the player can still answer NO.
    if (m_exit_to.empty())
        engine.m_run_state = run_state_quit;
    else if (ResourceHandler<Level> level = find_level(m_exit_to))
    {
        restore_time_scale();
        queue_level_change(engine, level);
    }
    else
        report_error(m_exit_to + " not loaded.");
    m_owner->m_input_armed = false;
}

// ---- The upgrade shop -------------------------------------------------------------------------------

void ButtonLogic::Upgrade::on_click()
{
    // Recorded before the owner is tested, and before the confirmation can be answered, because
    // update decides by this name which upgrade to sell.
    pending_upgrade = m_upgrade_name;
    if (m_owner == nullptr)
        return;
    for (Button* button : m_owner->m_buttons)
    {
        // Hidden or already disabled buttons are skipped, so their alpha is not altered. The rest
        // are dimmed to 0.6 and cannot be clicked while the question is open.
        if (button->m_change_inter && button->m_draw && button->m_interactuable)
        {
            button->m_interactuable = false;
            button->m_color_texture.a = 0.6f;
        }
    }
    if (m_yes != nullptr && m_no != nullptr && m_sure != nullptr)
    {
        m_yes->m_draw = true;
        m_no->m_draw = true;
        m_sure->m_draw = true;
    }
    // Runs after the shop buttons are disabled and the answers are shown, so the selection is made
    // from the menu as the confirmation leaves it.
    select_first_button(*m_owner);
    // update treats a press on a hovered NO as the answer. Were the hover left set, the press that
    // opened the confirmation could close it again in the same frame.
    if (m_no != nullptr)
        m_no->m_hovered = false;
}

void ButtonLogic::Upgrade::close_confirmation()
{
    // The three parts are handled as a unit: if one is missing, none of them is hidden here.
    // m_owner is dereferenced further down without a test, so the caller must have checked it, as
    // update does.
    if (m_yes != nullptr && m_no != nullptr && m_sure != nullptr)
    {
        for (Button* part : {m_yes, m_no, m_sure})
        {
            part->m_draw = false;
            clear_flags(*part);
        }
        m_no->m_color_texture.a = 0.0f;
        m_yes->m_color_texture.a = 0.0f;
        m_color_texture.a = 0.6f;
        clear_flags(*this);
    }
    for (Button* button : m_owner->m_buttons)
    {
        if (button->m_kind_name == "Upgrade")
            clear_flags(*button);
        // An upgrade bought earlier has lost its m_change_inter in update and therefore stays
        // disabled. The one bought a moment ago may be enabled here, and its own next update
        // disables it again.
        if (button->m_change_inter)
            button->m_interactuable = true;
    }
}

void ButtonLogic::Upgrade::update()
{
    if (m_owner == nullptr)
        return;
    // The search repeats until at least one of the three is found, and then stops for good, so
    // upgrades added to the menu later are not picked up. The pointers are not owned and require
    // those buttons to outlive this one. With two buttons of the same upgrade name, the later one
    // in the list is kept.
    if (m_dash_button == nullptr && m_thorn_button == nullptr && m_sword_button == nullptr)
    {
        for (Button* button : m_owner->m_buttons)
        {
            if (button->m_kind_name != "Upgrade")
                continue;
            // The kind name is the sole check behind this cast, so no other button class may use
            // "Upgrade" as its kind.
            auto* upgrade = static_cast<Upgrade*>(button);
            if (upgrade->m_upgrade_name == "Dash")
                m_dash_button = upgrade;
            else if (upgrade->m_upgrade_name == "Sword")
                m_sword_button = upgrade;
            else if (upgrade->m_upgrade_name == "Thorn")
                m_thorn_button = upgrade;
        }
    }
    if (m_pop_up != nullptr)
        m_pop_up->m_draw = m_hovered;
    if (upgrade_bought(m_upgrade_name))
    {
        // Clearing m_change_inter as well is what makes this last: close_confirmation enables the
        // buttons that still have it set.
        m_interactuable = false;
        m_change_inter = false;
    }
    const bool pressed = pad_just_pressed(pad_a) || mouse_clicked();
    // Upgrade buttons can share one confirmation, so the first whose update sees the hovered YES
    // handles the press, even if another was clicked. That is why the sale goes by pending_upgrade
    // and not by this button's own name and cost. Closing the confirmation clears m_draw, which
    // keeps the others from selling a second time.
    if (m_yes != nullptr && m_yes->m_draw && m_yes->m_hovered && pressed)
    {
        Game& game = game_record();
        const auto pay = [&](const Upgrade* seller, bool& bought)
        {
            // The seller of the pending upgrade is the button that was clicked; without one in the
            // menu nothing can be bought.
            if (seller == nullptr || game.m_tokens < seller->m_cost)
                return;
            // Having exactly the price is enough: 10 tokens at a cost of 10 leave 0, and 12 leave
            // 2. The test above comes first because the count is unsigned, and subtracting a
            // larger cost would wrap to a huge number.
            bought = true;
            game.m_tokens -= seller->m_cost;
        };
        if (pending_upgrade == "Dash")
            pay(m_dash_button, game.m_dash_upgrade);
        else if (pending_upgrade == "Sword")
            pay(m_sword_button, game.m_sword_upgrade);
        else if (pending_upgrade == "Thorn")
            pay(m_thorn_button, game.m_thorn_upgrade);
        // Reached whether or not the payment succeeded; with too few tokens the confirmation
        // closes and nothing has changed in the record.
        close_confirmation();
        select_first_button(*m_owner);
        m_yes->m_clicked = false;
        m_owner->m_input_armed = false;
    }
    else if (m_no != nullptr && m_no->m_draw && m_no->m_hovered && pressed)
    {
        close_confirmation();
        select_first_button(*m_owner);
        m_no->m_clicked = false;
        m_owner->m_input_armed = false;
    }
}

void ButtonLogic::UpgradeConfirmed::load_textures()
{
    // An empty handle is looked up again on the next call, so a texture that becomes available
    // later is still found; once held, it is not looked up again.
    if (!m_sold_texture)
        m_sold_texture = resource<Texture>("sold.png");
    if (!m_locked_texture)
        m_locked_texture = resource<Texture>("Candado.png");
}

void ButtonLogic::UpgradeConfirmed::on_click()
{
    load_textures();
    m_texture = m_locked_texture;
}

void ButtonLogic::UpgradeConfirmed::update()
{
    load_textures();
    if (m_owner == nullptr)
        return;
    // These are the names for which the mark remembers its upgrade button. The vine's mark does
    // without it, since it finds what to disable by caption.
    const bool cached_kind =
        m_upgrade_name == "Dash" || m_upgrade_name == "Sword" || m_upgrade_name == "Thorn";
    if (m_upgrade_button == nullptr && cached_kind)
    {
        for (Button* button : m_owner->m_buttons)
        {
            if (button->m_kind_name == "Upgrade" &&
                static_cast<Upgrade*>(button)->m_upgrade_name == m_upgrade_name)
                m_upgrade_button = static_cast<Upgrade*>(button);
        }
    }
    const Game& game = game_record();
    if (m_upgrade_name == "Dash" || m_upgrade_name == "Vine" || m_upgrade_name == "Sword")
    {
        // Until the purchase this mark changes nothing, so its visibility stays as it was saved.
        if (!upgrade_bought(m_upgrade_name))
            return;
        m_draw = true;
        for (Button* button : m_owner->m_buttons)
        {
            // The match is on the visible caption and not on the upgrade name or the kind, so a
            // button must show exactly "Dash", "Vine" or "Sword" to be disabled by its mark.
            if (button->m_text == m_upgrade_name)
            {
                button->m_interactuable = false;
                button->m_change_inter = false;
            }
        }
    }
    else if (m_upgrade_name == "Thorn")
    {
        // The thorn mark has three states. Bow locked: padlock shown, upgrade disabled. Bow
        // unlocked but upgrade not bought: mark hidden, upgrade clickable. Upgrade bought: sold
        // mark shown, upgrade disabled.
        m_texture = game.m_thorn_enabled ? m_sold_texture : m_locked_texture;
        if (m_upgrade_button == nullptr)
            return; // the mark needs its upgrade button in the same menu
        if (!game.m_thorn_enabled || game.m_thorn_upgrade)
        {
            m_draw = true;
            m_upgrade_button->m_interactuable = false;
            return;
        }
        m_draw = false;
        m_upgrade_button->m_interactuable = true;
        // The line above enables the upgrade on each update, which would undo the blocking done by
        // Upgrade::on_click. While the confirmation is open, the button is therefore disabled and
        // dimmed again, and its flags are cleared so that it does not react behind the question.
        if (m_upgrade_button->m_sure != nullptr && m_upgrade_button->m_sure->m_draw)
        {
            m_upgrade_button->m_selected = false;
            m_upgrade_button->m_clicked = false;
            m_upgrade_button->m_hovered = false;
            m_upgrade_button->m_interactuable = false;
            m_upgrade_button->m_color_texture.a = 0.6f;
        }
    }
}

void ButtonLogic::ShowTokens::update()
{
    // Rewritten on each update, so a caption typed into the menu's saved form is replaced as soon
    // as the menu runs.
    m_text = std::to_string(game_record().m_tokens);
}

// ---- Settings ---------------------------------------------------------------------------------------

void ButtonLogic::Fullscreen::on_click()
{
    // Only the mode is switched here; update reads the window state again and changes the caption
    // to match.
    set_fullscreen(!window_state().m_fullscreen);
}

void ButtonLogic::Fullscreen::update()
{
    m_text = window_state().m_fullscreen ? "Set windowed" : "Set fullscreen";
}

void ButtonLogic::ScreenRatio::on_click()
{
    const std::array<int, 2>& size = screen_resolutions[static_cast<std::size_t>(screen_resolution_index)];
    WindowState& state = window_state();
    // Without a window there is nothing to resize, and GLFW's size functions require a valid one.
    if (state.m_window == nullptr)
        return;
    glfwGetFramebufferSize(state.m_window, &state.m_windowed_width, &state.m_windowed_height);
    glfwSetWindowSize(state.m_window, size[0], size[1]);
}

void ButtonLogic::ScreenRatio::update()
{
    constexpr int count = static_cast<int>(screen_resolutions.size());
    if (m_hovered)
    {
        // Counts a fixed sixtieth of a second per update, not measured time, and only while a
        // screen-size button is hovered. A held stick thus steps about once every twelve updates,
        // whatever the frame rate.
        screen_resolution_timer += 1.0f / 60.0f;
        int step = 0;
        if (gamepad_present())
        {
            const float axis = left_stick_axis(0);
            // The d-pad acts on the press itself and ignores the timer, while the stick needs a
            // deflection beyond 0.6 and the elapsed 0.2 seconds. Either kind of step restarts the
            // timer.
            if (pad_just_pressed(pad_right) || (axis > 0.6f && screen_resolution_timer >= 0.2f))
                step = 1;
            else if (pad_just_pressed(pad_left) || (axis < -0.6f && screen_resolution_timer >= 0.2f))
                step = -1;
            if (step != 0)
                screen_resolution_timer = 0.0f;
        }
        else if (mouse_wheel() > 0.1f)
            step = 1;
        else if (mouse_wheel() < -0.1f)
            step = -1;
        screen_resolution_index = wrapped(screen_resolution_index, step, count);
    }
    // Read outside the hover test, so that other screen-size buttons also show the shared choice.
    // Index 4, for example, gives "1280x720".
    const std::array<int, 2>& size = screen_resolutions[static_cast<std::size_t>(screen_resolution_index)];
    m_text = std::to_string(size[0]) + "x" + std::to_string(size[1]);
}

void ButtonLogic::VolumeSlider::on_click()
{
    AudioState& audio = audio_state();
    audio::ChannelGroup group;
    // The group is picked by the saved channel number. The default of -1, or another number
    // outside 0..2, is reported and no volume changes.
    switch (m_volume_channel)
    {
    case 0:
        group = audio.master_group;
        break;
    case 1:
        group = audio.channel_groups[channel_group_effects];
        break;
    case 2:
        group = audio.channel_groups[channel_group_music];
        break;
    default:
        report_error("Wrong audio channel!");
        return;
    }
    // An empty group is skipped silently. The percentage becomes a factor for the audio library:
    // 75 is passed as 0.75.
    if (group)
        fmod_check(group.set_volume(m_volume / 100.0f));
}

void ButtonLogic::VolumeSlider::update()
{
    if (m_hovered)
    {
        int step = 0;
        if (gamepad_present())
        {
            // Unlike the screen-size choice, this tests for held buttons and has no timer, so
            // holding a direction moves the volume by one percent per update, and the full range
            // takes a hundred of them. The new value is shown at once but is not heard until the
            // button is clicked.
            const float axis = left_stick_axis(0);
            if (pad_button_down(pad_right) || axis > 0.6f)
                step = 1;
            else if (pad_button_down(pad_left) || axis < -0.6f)
                step = -1;
        }
        else if (mouse_wheel() > 0.1f)
            step = 1;
        else if (mouse_wheel() < -0.1f)
            step = -1;
        // Clamped at both ends instead of wrapping, so one step too many cannot jump from silence
        // to full volume.
        if (step > 0)
            m_volume = std::min(m_volume + 1.0f, 100.0f);
        else if (step < 0)
            m_volume = std::max(m_volume - 1.0f, 0.0f);
    }
    static constexpr const char* prefixes[] = {"Master: ", "SFX: ", "Music: "};
    // The range test protects the array index; a slider whose channel is still -1 shows "NONE: "
    // before its number.
    const char* prefix =
        m_volume_channel >= 0 && m_volume_channel <= 2 ? prefixes[m_volume_channel] : "NONE: ";
    m_text = prefix + std::to_string(static_cast<int>(m_volume));
    // Set again on each update, so a texture colour from the saved form or from the menu's
    // highlighting does not last on a slider.
    m_color_texture = Color{1.0f / 255.0f, 0.0f, 0.0f, 1.0f};
}
