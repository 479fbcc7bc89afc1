// HUD_editor: the play HUD of hearts, potions, tokens and arrows, with its change animations.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/font.h"
#include "engine/resources/texture.h"
#include "game/gameplay/ui_element.h"

#include <array>

class HUD_editor : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);
    // The inspector's editors of the hearts and of the other items.
    bool show_m_hearts();
    bool show_m_hud_items();

    /* [property] [custom] */ std::array<HUD_UI, 5> m_hearts; // one item per heart
    // 0 potion icon, 1 potion count, 2 token icon, 3 token count, 4 arrow icon, 5 arrow count.
    /* [property] [custom] */ std::array<HUD_UI, 6> m_hud_items;
    /* [property] */ ResourceHandler<Font> m_token_font;     // font of every request the HUD makes
    /* [property] */ ResourceHandler<Texture> m_heart_image; // texture of every heart

private:
    // The one body of both handlers.
    void update_hud();

    COMPONENT
};
SPELL_CLASS(HUD_editor)
