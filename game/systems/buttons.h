// Buttons: the clickable items of a menu. Every button is an object of one of seventeen
// ButtonLogic classes derived from Button (game/gameplay/ui_element.h, beside the Menu that holds
// buttons); the class decides what a click does (on_click), what
// the button does every frame while its menu is open (update) and which widgets of its own the
// menu editor shows (show_settings). Buttons are created by their short name (the factory key
// in FactoryManager<Serializable>, their type_name and their saved "ID") or by the menu editor,
// are owned by their menu's m_buttons list and are saved through their class's property list.
#pragma once

#include "game/gameplay/ui_element.h"

#include <array>
#include <cstdint>
#include <string>

// The six per-class operations, declared alike in every class.
#define BUTTON_OPERATIONS                                                                                    \
    void to_json(Json::Value& value) const override;                                                         \
    void from_json(const Json::Value& value) override;                                                       \
    std::string type_name() const override;                                                                  \
    void on_click() override;                                                                                \
    void update() override;                                                                                  \
    void show_settings() override;

namespace ButtonLogic
{
#define ZELK_PLAIN_BUTTON(Class)                                                                             \
    class Class final : public Button                                                                        \
    {                                                                                                        \
    public:                                                                                                  \
        Class() : Button(#Class) {}                                                                          \
        BUTTON_OPERATIONS                                                                                    \
    };
// Load the start session / switch to the tutorial level / load the session (or switch to the
// level) that progress_file names / close the menu and resume / open "optionsmenu" / open
// "levelmenu" / open "volumemenu".
ZELK_PLAIN_BUTTON(Start)
ZELK_PLAIN_BUTTON(Tutorial)
ZELK_PLAIN_BUTTON(Continue)
ZELK_PLAIN_BUTTON(Resume)
ZELK_PLAIN_BUTTON(Options)
ZELK_PLAIN_BUTTON(SelectLevel)
ZELK_PLAIN_BUTTON(Volume)
// An image or caption without behaviour; the one class that saves m_layer.
ZELK_PLAIN_BUTTON(Dummy)
// The caption follows the token count.
ZELK_PLAIN_BUTTON(ShowTokens)
// Toggles fullscreen; the caption names the other mode.
ZELK_PLAIN_BUTTON(Fullscreen)
// Chooses one of the seven window sizes while hovered and applies it when clicked.
ZELK_PLAIN_BUTTON(ScreenRatio)
#undef ZELK_PLAIN_BUTTON

// Loads a level (a name ending in ".level") or a session (".session_data").
class LoadLevel final : public Button
{
public:
    LoadLevel() : Button("LoadLevel") {}
    BUTTON_OPERATIONS
    std::string m_level_name;
};

// Opens the menu of the named object; gamepad b clicks it while its menu is open.
class Return final : public Button
{
public:
    Return() : Button("Return") {}
    BUTTON_OPERATIONS
    std::string m_menu_to_return;
};

// Asks "Are you sure?" with its own three embedded buttons; yes quits (m_exit_to empty) or
// switches to the level m_exit_to.
class Exit final : public Button
{
public:
    Exit();
    BUTTON_OPERATIONS
    Dummy m_yes_button;
    Dummy m_no_button;
    Dummy m_prompt;
    Button* m_choice = nullptr; // the gamepad's answer, one of the two answer buttons
    float m_choice_timer = 0.0f;
    std::string m_exit_to;

private:
    enum class Answer
    {
        none,
        yes,
        no
    };
    Answer read_answer();
    void queue_confirmation() const;
};

// Sells one upgrade of the shop: a click opens the shared confirmation, yes buys it.
class Upgrade final : public Button
{
public:
    Upgrade() : Button("Upgrade") {}
    BUTTON_OPERATIONS
    std::string m_upgrade_name; // "Dash", "Vine", "Sword" or "Thorn"
    Button* m_sure = nullptr;   // the confirmation's prompt
    Button* m_pop_up = nullptr; // shown while this button is hovered
    Button* m_yes = nullptr;
    Button* m_no = nullptr;
    Upgrade* m_dash_button = nullptr; // the menu's upgrade buttons, found on the first update
    Upgrade* m_thorn_button = nullptr;
    Upgrade* m_sword_button = nullptr;
    std::uint32_t m_cost = 0; // price in tokens

private:
    void close_confirmation();
};

// The sold mark of an upgrade, or the padlock of the thorn upgrade while the bow is locked.
class UpgradeConfirmed final : public Button
{
public:
    UpgradeConfirmed() : Button("UpgradeConfirmed") {}
    BUTTON_OPERATIONS
    Upgrade* m_upgrade_button = nullptr;
    std::string m_upgrade_name;
    ResourceHandler<Texture> m_locked_texture; // "Candado.png"
    ResourceHandler<Texture> m_sold_texture;   // "sold.png"

private:
    void load_textures();
};

// The volume of one channel group (0 master, 1 effects, 2 music), changed while hovered and
// applied when clicked.
class VolumeSlider final : public Button
{
public:
    VolumeSlider() : Button("VolumeSlider") {}
    BUTTON_OPERATIONS
    int m_volume_channel = -1;
    float m_volume = 100.0f; // percent
};
} // namespace ButtonLogic

// The upgrade that the shop's confirmation buys: the m_upgrade_name of the last upgrade clicked.
extern std::string pending_upgrade;

// The window sizes the screen-size buttons offer, width by height.
inline constexpr std::array<std::array<int, 2>, 7> screen_resolutions = {
    {{800, 600}, {960, 720}, {1024, 768}, {960, 540}, {1280, 720}, {1600, 900}, {1900, 1080}}};
// The one choice shared by every screen-size button, and its stick-repeat timer (seconds).
extern int screen_resolution_index;
extern float screen_resolution_timer;
