// UI elements: the display data every 2D interface item shares (UI_element), the bare HUD item
// (HUD_UI, held by HUD_editor in fixed arrays), the menu (Menu, held by MenuEditor), an ordered
// list of buttons it owns with gamepad and mouse navigation, and the button's base (Button; its
// classes are in game/systems/buttons.h). They are values saved as nested
// objects and created by type name ("HUD_UI", "Menu") when a document is read. Positions and
// sizes are in normalized device coordinates; an element covers m_position plus or minus m_scale.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/font.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/utils/color.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A plain base without virtual operations.
class UI_element
{
public:
    // Takes "white.png" and "American Desktop.ttf" from the current resource manager; a name
    // it does not know (or no manager) leaves that handle null.
    UI_element();

    std::string m_text;                            // a menu's name; not drawn for a menu
    bool m_draw = true;                            // shown; for a menu, open
    glm::vec2 m_position{0.0f, 0.0f};              // centre; a button's is relative to its menu
    glm::vec2 m_scale{0.1f, 0.1f};                 // half extents
    glm::quat m_rotation{0.0f, 0.0f, 0.0f, 0.0f};  // all zero draws unrotated
    glm::vec2 m_font_size{1.0f, 1.0f};             // text size factors
    Color m_color_texture{1.0f, 1.0f, 1.0f, 1.0f}; // sprite colour
    Color m_color_font{1.0f, 1.0f, 1.0f, 1.0f};    // text colour
    ResourceHandler<Texture> m_texture;
    ResourceHandler<Font> m_font;
    std::int32_t m_layer = 0; // copied into the element's draw requests; not saved
};

class HUD_UI : public UI_element, public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
};

class Button;

// A menu: an ordered list of buttons that it owns, navigated by gamepad or mouse, with hover and
// click sounds, that can pause the game while it is open (m_draw).
class Menu : public UI_element, public Serializable
{
public:
    Menu() = default;
    // Releases every button it owns (clear_buttons) and the copies its read made.
    ~Menu() override;
    // A copy has the look and settings of the menu but no buttons: a button has one owner.
    Menu(const Menu& other);
    Menu& operator=(const Menu&) = delete;

    // Every saved member but the font size; "m_buttons" is the list of button identities.
    void to_json(Json::Value& value) const override;
    // "m_buttons" that is an array replaces the list: each element that yields a button is
    // appended (0, null, other kinds and unknown classes add nothing).
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;

    // The initial selection (the first button that is interactuable and drawn) and the two menu
    // sounds, whatever was saved. Nothing for a menu without buttons.
    void load_sounds();
    // One frame of an open menu: the buttons' own steps, the pause, and gamepad or mouse input.
    // True when the menu is to be drawn this frame.
    bool update();
    // Releases every button (engine_delete) and empties the list, keeping its capacity.
    void clear_buttons();
    // Releases the stand-in menus that reading made for the buttons' saved owner (see below),
    // once the buttons point at this menu again.
    void release_read_copies();

    Button* m_selected_button = nullptr; // the gamepad selection; not owned
    float m_navigation_timer = 0.0f;     // advanced by 1/60 per update
    bool m_pauses_game = true;           // while open the game time stops and the player is frozen
    ResourceHandler<Sound> m_hovered_sound;
    ResourceHandler<Sound> m_clicked_sound;
    Sound* m_active_hovered_sound = nullptr; // what the menu plays; taken by load_sounds
    Sound* m_active_clicked_sound = nullptr;
    bool m_release_player = false; // set by a closing button; the menu editor frees the player
    bool m_input_armed = true;     // false skips the next update's button steps and input once
    std::uint32_t m_selected_index = 0;
    std::vector<Button*> m_buttons; // owned, in navigation order

    // A menu that a document read made for the identity its buttons saved as their owner (the
    // menu held in place by its component is not in the table, so its buttons' "m_owner" makes a
    // second one). It lists the same buttons but does not own them.
    bool m_owns_buttons = true;
    std::vector<Menu*> m_read_copies; // such menus, owned by the menu that owns the buttons

private:
    // One gamepad step (true when the menu is drawn) and the mouse step over every button.
    bool gamepad_step();
    void mouse_step();
    void play(Sound* sound) const;
};

// A clickable item of a menu; the classes of game/systems/buttons.h decide what it does.
class Button : public UI_element, public Serializable
{
public:
    explicit Button(std::string kind_name) : m_kind_name(std::move(kind_name)) {}
    ~Button() override = default;

    // The action of a click.
    virtual void on_click() = 0;
    // Every frame, for each button of an open menu.
    virtual void update() = 0;
    // The class's own widgets inside the button's node of the menu editor.
    virtual void show_settings() = 0;

    // Texture alpha of a hovered button.
    static const float m_hovered_alpha;

    Menu* m_owner = nullptr; // the menu whose list holds the button
    bool m_interactuable = true;
    bool m_change_inter = false; // disabled while a confirmation of its menu is open
    bool m_hovered = false;
    bool m_clicked = false;
    bool m_selected = false;
    // The colour's alpha is drawn as it is: the menu's hover and selection alphas are not
    // written into it nor drawn in its place (a colour mark, as Continue's). Not saved.
    bool m_alpha_kept = false;
    std::string m_kind_name; // the class's short name; never saved
};

// The menu's selection goes to its first button that is interactuable and drawn (the number of
// buttons when none is; the menu turns that into 0).
void select_first_button(Menu& menu);
// The button is neither hovered, clicked nor selected.
void clear_flags(Button& button);

SPELL_CLASS(UI_element)
SPELL_CLASS(HUD_UI)
SPELL_CLASS(Menu)
SPELL_CLASS(Button)
