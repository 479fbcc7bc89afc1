#include "game/gameplay/ui_element.h"

#include "engine/reflection/factory_manager.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/properties.h"

REGISTER_FACTORY_AS(Serializable, HUD_UI, "HUD_UI")
REGISTER_FACTORY_AS(Serializable, Menu, "Menu")

UI_element::UI_element()
{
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

void Menu::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_pauses_game, m_text, m_draw, m_position, m_scale, m_rotation,
                     m_color_texture, m_color_font, m_texture, m_font, m_hovered_sound, m_clicked_sound);
}

void Menu::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_pauses_game, m_text, m_draw, m_position, m_scale, m_rotation,
                    m_color_texture, m_color_font, m_texture, m_font, m_hovered_sound, m_clicked_sound);
}

std::string Menu::type_name() const
{
    return get_type_name<Menu>();
}
