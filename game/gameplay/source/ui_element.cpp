/*
 * Runs menus of buttons and gives them and the HUD element their saved form. Menu::update steps
 * the buttons, freezes the player when the menu pauses the game, then passes input to gamepad_step
 * or mouse_step, which set the highlight and call on_click. from_json fills the button list
 * through saved identities, and m_owns_buttons decides which menu deletes those buttons.
 * load_sounds does nothing for an empty list, so it belongs after the buttons have been read.
 */
#include "game/gameplay/ui_element.h"

#include "engine/base/report.h"
#include "engine/platform/window.h"
#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"
#include "game/core/ui_support.h"

#include <algorithm>

REGISTER_FACTORY_AS(Serializable, HUD_UI, "HUD_UI")
REGISTER_FACTORY_AS(Serializable, Menu, "Menu")

UI_element::UI_element()
{
    // Without a resource manager the texture and font stay unset.
    if (ResourceManager* manager = current_resource_manager())
    {
        m_texture = manager->get<Texture>("white.png");
        m_font = manager->get<Font>("American Desktop.ttf");
    }
}

void HUD_UI::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_text, m_draw, m_position, m_scale, m_rotation, m_color_texture,
                     m_color_font, m_texture, m_font, m_font_size);
}

void HUD_UI::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_text, m_draw, m_position, m_scale, m_rotation, m_color_texture,
                    m_color_font, m_texture, m_font, m_font_size);
}

std::string HUD_UI::type_name() const
{
    return get_type_name<HUD_UI>();
}

// ---- Buttons and menus ----------------------------------------------------------------------------

const float Button::m_hovered_alpha = 0.8f;

// When no button is both drawn and interactuable, the index ends up equal to the number of
// buttons. Menu::update puts such an index back to 0 before it is used.
void select_first_button(Menu& menu)
{
    std::uint32_t index = 0;
    while (index < menu.m_buttons.size() &&
           !(menu.m_buttons[index]->m_interactuable && menu.m_buttons[index]->m_draw))
        ++index;
    menu.m_selected_index = index;
}

void clear_flags(Button& button)
{
    button.m_clicked = false;
    button.m_selected = false;
    button.m_hovered = false;
}

namespace
{
// The list of buttons in its saved form: an array of identities, each button entered once in the
// document's table; null for an empty list.
struct ButtonList
{
    const std::vector<Button*>& m_buttons;
};

// The navigation's alpha for the button's colour; a button that keeps its alpha takes none.
void show_alpha(Button& button, float alpha)
{
    if (!button.m_alpha_kept)
        button.m_color_texture.a = alpha;
}
} // namespace

template <>
struct JsonRule<ButtonList>
{
    static void write(const ButtonList& list, Json::Value& json)
    {
        json = Json::Value();
        for (const Button* button : list.m_buttons)
            write_pointer(button, json.append(Json::Value()));
    }
    // Menu::from_json reads the list itself, since the menu owns what it reads.
    static bool read(ButtonList&, const Json::Value&) = delete;
};

// The buttons are left out on purpose of ownership: two menus holding the same ones would both
// delete them. The selected button, the read copies and the active sound pointers are not taken
// over either, so load_sounds is needed for the copy to be heard.
Menu::Menu(const Menu& other)
    : UI_element(other), Serializable(other), m_navigation_timer(other.m_navigation_timer),
      m_pauses_game(other.m_pauses_game), m_hovered_sound(other.m_hovered_sound),
      m_clicked_sound(other.m_clicked_sound), m_release_player(other.m_release_player),
      m_input_armed(other.m_input_armed), m_selected_index(other.m_selected_index)
{
}

Menu::~Menu()
{
    clear_buttons();
    release_read_copies();
}

void Menu::to_json(Json::Value& value) const
{
    // The local variable hides the member of the same name, so the list is saved in its wrapped
    // form under the key that from_json looks up.
    const ButtonList m_buttons{this->m_buttons};
    WRITE_PROPERTIES(false, value, m_pauses_game, m_buttons, m_text, m_draw, m_position, m_scale, m_rotation,
                     m_color_texture, m_color_font, m_texture, m_font, m_hovered_sound, m_clicked_sound);
}

void Menu::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_pauses_game, m_text, m_draw, m_position, m_scale, m_rotation,
                    m_color_texture, m_color_font, m_texture, m_font, m_hovered_sound, m_clicked_sound);
    // A menu that the read itself made is the stand-in for a saved owner identity: it lists the
    // buttons but the menu that holds it in place owns them, and releases it (also when its own
    // entry lists no buttons).
    const std::vector<Serializable*>& made = pointees_made_by_read();
    m_owns_buttons = std::find(made.begin(), made.end(), static_cast<Serializable*>(this)) == made.end();
    const Json::Value& list = json_member(value, "m_buttons");
    // An empty list is saved as null and ends here too, so buttons held before stay in place.
    // Ownership has already been decided by then.
    if (!list.isArray())
        return;
    // The buttons held before are dropped without being released.
    m_buttons.clear();
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
    {
        Button* button = nullptr;
        if (!read_pointer(button, list[i]))
            note_ignored_value("m_buttons");
        if (button == nullptr)
            continue;
        // A claim makes this menu the one that deletes the button. If it is refused, listing the
        // button here as well would lead to a second deletion.
        if (m_owns_buttons && !claim_pointee(button))
        {
            note_read_problem("a button that another menu already holds");
            continue;
        }
        m_buttons.push_back(button);
    }
    if (!m_owns_buttons)
        return;
    for (Button* button : m_buttons)
    {
        Menu* copy = button->m_owner;
        if (copy == nullptr || copy == this || copy->m_owns_buttons ||
            std::find(m_read_copies.begin(), m_read_copies.end(), copy) != m_read_copies.end())
            continue;
        if (claim_pointee(copy))
            m_read_copies.push_back(copy);
    }
}

std::string Menu::type_name() const
{
    return get_type_name<Menu>();
}

void Menu::clear_buttons()
{
    if (m_owns_buttons)
    {
        for (Button* button : m_buttons)
            engine_delete(button);
    }
    m_buttons.clear();
    m_selected_button = nullptr;
}

void Menu::release_read_copies()
{
    for (Menu* copy : m_read_copies)
    {
        // Emptied first, so that the copy's destructor finds no pointers to buttons that may
        // already be gone.
        copy->m_buttons.clear();
        engine_delete(copy);
    }
    m_read_copies.clear();
}

void Menu::load_sounds()
{
    if (m_buttons.empty())
        return;
    select_first_button(*this);
    ResourceManager* manager = current_resource_manager();
    // These replace the sounds that from_json read. The raw pointers taken below borrow from the
    // two handlers and have to be refreshed whenever a handler changes.
    m_clicked_sound = manager ? manager->get<Sound>("s_menu_click24.wav") : ResourceHandler<Sound>();
    m_hovered_sound = manager ? manager->get<Sound>("s_menu_click13.wav") : ResourceHandler<Sound>();
    m_active_hovered_sound = m_hovered_sound.get();
    m_active_clicked_sound = m_clicked_sound.get();
    // The menu still works without its sounds; it plays nothing.
    if (m_active_hovered_sound == nullptr || m_active_clicked_sound == nullptr)
        report_error("check out sounds from menu");
}

void Menu::play(Sound* sound) const
{
    if (sound != nullptr)
        sound->play(0);
}

// Returns true while the menu is showing and false when it is not drawn, or when a gamepad is
// present but there are no buttons to navigate. The buttons are stepped even for a menu that is
// not drawn, once its input is armed.
bool Menu::update()
{
    TimeAndInput& input = time_and_input();
    // Time runs normally unless a drawn, pausing menu stops it further down, so hiding the menu
    // lets the game go on.
    input.m_time_scale = input.m_normal_time_scale;
    if (m_input_armed)
    {
        // A button's step may not add or remove buttons; index to stay safe if one does.
        for (std::size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->update();
    }
    if (!m_draw)
    {
        input.m_time_scale = input.m_normal_time_scale;
        return false;
    }
    if (m_pauses_game)
    {
        if (Player* player = ui_current_player())
            freeze_player(*player);
        input.m_time_scale = 0.0f;
    }
    if (m_selected_index >= m_buttons.size())
        m_selected_index = 0;
    // A fixed sixtieth of a second is added per call. Scaled game time would stand still here, as
    // a pausing menu sets the time scale to 0.
    m_navigation_timer += 1.0f / 60.0f;
    if (m_selected_button != nullptr)
        m_selected_button->m_hovered = true;
    // The first drawn call only arms the input, so a press that opened the menu is not also taken
    // as a choice in it.
    if (!m_input_armed)
    {
        m_input_armed = true;
        return true;
    }
    if (gamepad_present())
    {
        if (!gamepad_step())
            return false;
    }
    else
        mouse_step();
    m_input_armed = true;
    return true;
}

bool Menu::gamepad_step()
{
    // A stick move restarts the timer, which then holds the selection for about 12 calls, so a
    // held stick does not race through the list. The confirm button waits as well, since the whole
    // step is skipped.
    if (m_navigation_timer <= 0.2f)
        return true;
    if (m_buttons.empty())
        return false;
    const auto count = static_cast<std::uint32_t>(m_buttons.size());
    m_selected_button = m_buttons[m_selected_index];
    m_selected_button->m_hovered = true;
    const float axis = left_stick_axis(1);
    const bool up = pad_just_pressed(pad_up) || axis > 0.6f;
    const bool down = pad_just_pressed(pad_down) || axis < -0.6f;
    if (axis > 0.6f || axis < -0.6f)
        m_navigation_timer = 0.0f;
    const auto step_selection = [&](std::uint32_t step)
    {
        m_selected_button->m_hovered = false;
        m_selected_button->m_clicked = false;
        m_selected_button->m_selected = false;
        play(m_active_hovered_sound);
        // One pass over the list at most: with nothing selectable the selection stays put.
        for (std::uint32_t tries = 0; tries < count; ++tries)
        {
            m_selected_index = (m_selected_index + step) % count;
            m_selected_button = m_buttons[m_selected_index];
            if (m_selected_button->m_interactuable && m_selected_button->m_draw)
                break;
        }
    };
    if (down)
        step_selection(1);
    // Adding count - 1 modulo count is one step back without going below zero: with 4 buttons,
    // index 0 becomes (0 + 3) % 4 = 3.
    if (up)
        step_selection(count - 1);
    Button& selected = *m_selected_button;
    if (selected.m_hovered)
        show_alpha(selected, Button::m_hovered_alpha);
    else if (!selected.m_clicked && !selected.m_selected)
        show_alpha(selected, 0.6f);
    else
        show_alpha(selected, 1.0f);
    if (pad_just_pressed(pad_a))
    {
        play(m_active_clicked_sound);
        selected.m_hovered = false;
        selected.m_clicked = true;
        selected.m_selected = true;
        // The flags are set around the call, so the handler sees the button as clicked. It must
        // not delete the button, which is written to right after.
        selected.on_click();
        selected.m_clicked = false;
        selected.m_selected = false;
    }
    return true;
}

void Menu::mouse_step()
{
    const glm::vec2 cursor = cursor_ndc();
    const bool click = mouse_clicked();
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
    {
        Button& button = *m_buttons[i];
        if (!button.m_interactuable)
            continue;
        // Read before the flag is overwritten, so the hover sound plays on entering the button and
        // not on every step above it.
        const bool was_hovered = button.m_hovered;
        // Button positions are relative to the menu: a menu at (0.2, 0) and a button at (0.1, 0.3)
        // are tested around (0.3, 0.3).
        const bool hovered = strictly_inside(cursor, m_position + button.m_position, button.m_scale);
        const bool clicked = hovered && click;
        button.m_clicked = clicked;
        button.m_selected = clicked;
        // Hovered and clicked exclude each other, which is why a click takes the last branch below
        // and gets the full alpha.
        button.m_hovered = hovered && !clicked;
        if (button.m_hovered)
        {
            show_alpha(button, Button::m_hovered_alpha);
            if (!was_hovered)
                play(m_active_hovered_sound);
        }
        else if (!clicked)
            show_alpha(button, 0.6f);
        else
        {
            show_alpha(button, 1.0f);
            play(m_active_clicked_sound);
            // The handler runs in the middle of the loop, and the loop goes on to the remaining
            // buttons afterwards, so this button and the menu have to outlive the call.
            button.on_click();
            button.m_clicked = false;
            button.m_selected = false;
            button.m_hovered = false;
        }
    }
}
