// HUD_editor: the play HUD of hearts, potions, tokens and arrows, with its change animations.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/font.h"
#include "engine/resources/texture.h"
#include "game/gameplay/ui_element.h"

#include <glm/vec2.hpp>

#include <array>

class HUD_editor : public Component
{
public:
    // An icon that pulses when its count changes: it grows to its peak in 0.2 s and shrinks back
    // to its base size in 1.0 s.
    struct Pulse
    {
        int m_previous = 0;
        int m_current = 0;
        float m_grow_timer = 0.0f;
        float m_shrink_timer = 0.0f;
        float m_grow_time = 0.2f;
        float m_shrink_time = 1.0f;
        bool m_growing = false;
        bool m_shrinking = false;
        glm::vec2 m_base{0.0f};
        glm::vec2 m_peak{0.0f};
        glm::vec2 m_largest_peak{0.0f}; // 1.5 x base
        glm::vec2 m_grow_start{0.0f};
    };
    // A heart that shrinks away (0.5 s) or grows back (1.0 s); a change of direction midway
    // continues from the current size in the matching part of the time (the override).
    struct HeartAnimation
    {
        float m_timer = 0.0f;
        float m_shrink_time = 0.5f;
        float m_grow_time = 1.0f;
        glm::vec2 m_start{0.0f};
        float m_override_time = 0.0f; // 0: none
        bool m_shrinking = false;
        bool m_growing = false;
    };

    // Takes the font and the heart texture, and starts the pulses and counts from the Game
    // record's tokens, potions and ammo at the items' current sizes.
    void enter_scene() override;
    // Level end: the next frame rebuilds the hearts from the player's hit points.
    void end() override;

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

    bool m_rebuild = true;
    Pulse m_token_pulse;
    Pulse m_potion_pulse;
    Pulse m_arrow_pulse;
    unsigned m_shown_tokens = 0;
    unsigned m_shown_potions = 0;
    unsigned m_shown_arrows = 0;
    std::array<HeartAnimation, 5> m_heart_animations;
    glm::vec2 m_full_heart_scale{0.0f};
    int m_previous_hit_points = 5;
    int m_current_hit_points = 5;
    bool m_reported_no_player = false; // "There was no player" is reported once until a player is found

private:
    // The one body of both handlers: the rebuild when due, the hit-point change, the pulses, then
    // the requests of the items and of the hearts, appended to render_queue.
    void update_hud();
    // The player's hit points; false, with the report, when the scene has no player.
    bool read_hit_points(int& hit_points);
    void rebuild(int hit_points);
    void start_heart_changes();
    void draw_items();
    void draw_hearts();

    COMPONENT
};
SPELL_CLASS(HUD_editor)
