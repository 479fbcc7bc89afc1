// UI elements: the display data every 2D interface item shares (UI_element), the bare HUD item
// (HUD_UI, held by HUD_editor in fixed arrays) and the menu (Menu, held by MenuEditor). They are
// values saved as nested objects and created by type name ("HUD_UI", "Menu") when a document is
// read. Positions and sizes are in normalized device coordinates; an element covers m_position
// plus or minus m_scale. Drawing, navigation and the menu's buttons come with the interface.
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

// A menu's list of buttons, its navigation and its sounds' playback join with the interface.
class Menu : public UI_element, public Serializable
{
public:
    // Every saved member but the font size.
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;

    bool m_pauses_game = true; // while open the game time stops and the player is frozen
    ResourceHandler<Sound> m_hovered_sound;
    ResourceHandler<Sound> m_clicked_sound;
};

SPELL_CLASS(UI_element)
SPELL_CLASS(HUD_UI)
SPELL_CLASS(Menu)
