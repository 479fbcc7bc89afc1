/*
 * Runs a Menu as a component: it prepares the buttons when the scene is entered, updates the menu
 * while it is shown, and turns it into entries of render_queue. Play and editor updates share
 * note_drawn, which holds a newly opened menu back for one update, and draw_menu, which queues the
 * background before the buttons. While the menu is hidden, the play update can hand control back
 * to a frozen player.
 */
#include "game/components/menu_editor.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/pools/pool_registry.h"
#include "engine/resources/resource_manager.h"
#include "game/components/player.h"
#include "game/core/ui_support.h"
#include "game/gameplay/render_request.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstring>

void MenuEditor::enter_scene()
{
    std::strncpy(m_name_buffer, m_menu.m_text.c_str(), sizeof(m_name_buffer) - 1);
    // strncpy writes no terminator when the text fills the space it is given; longer text is cut.
    m_name_buffer[sizeof(m_name_buffer) - 1] = '\0';
    // Buttons read from a document point at the stand-in menu the read made for their owner.
    for (Button* button : m_menu.m_buttons)
        button->m_owner = &m_menu;
    m_menu.release_read_copies();
    // Top of the screen first; buttons at the same height keep their stored order.
    std::stable_sort(m_menu.m_buttons.begin(), m_menu.m_buttons.end(),
                     [](const Button* a, const Button* b) { return a->m_position.y > b->m_position.y; });
    m_menu.load_sounds();
}

void MenuEditor::leave_scene()
{
    restore_time_scale();
    m_menu.clear_buttons();
}

bool MenuEditor::note_drawn()
{
    // False comes back just for the change from hidden to drawn. A hidden menu gives true, so
    // callers still test m_draw.
    const bool previous = m_was_drawn;
    m_was_drawn = m_menu.m_draw;
    // A menu opened during a frame is first updated and drawn in the next one.
    return !(!previous && m_was_drawn);
}

void MenuEditor::on_logic_update(const LogicUpdate&)
{
    if (!note_drawn())
        return;
    if (!m_menu.m_draw)
    {
        Player* player = ui_current_player();
        if (player != nullptr && player_frozen(*player) && m_menu.m_release_player)
        {
            // Clearing the flag makes this a single release, so a later freeze is left alone until
            // the flag is set again.
            release_player(*player);
            m_menu.m_release_player = false;
        }
        return;
    }
    if (m_menu.update())
        draw_menu();
}

void MenuEditor::on_logic_update_editor(const LogicUpdateEditor&)
{
    // The editor draws without calling update, and never releases the player.
    if (note_drawn() && m_menu.m_draw)
        draw_menu();
}

void MenuEditor::draw_menu()
{
    // An alpha of exactly zero drops the background; the buttons are still queued.
    if (m_menu.m_color_texture.a != 0.0f)
    {
        RenderRequest request;
        request.m_pos = m_menu.m_position;
        request.m_sc = m_menu.m_scale;
        request.m_rot = m_menu.m_rotation;
        request.m_color = m_menu.m_color_texture;
        request.m_texture = m_menu.m_texture;
        request.m_font = m_menu.m_font;
        request.m_font_c = m_menu.m_color_font;
        request.m_layer = m_menu.m_layer;
        render_queue.push_back(request);
    }
    for (Button* button : m_menu.m_buttons)
    {
        if (!button->m_draw)
            continue;
        if (button->m_owner == nullptr)
            button->m_owner = &m_menu;
        RenderRequest request;
        // Button positions are offsets from the menu's, while rotation and scale are the button's
        // own.
        request.m_pos = button->m_position + m_menu.m_position;
        request.m_rot = button->m_rotation;
        request.m_texture = button->m_texture;
        request.m_font = button->m_font;
        request.m_text = button->m_text;
        request.m_font_c = button->m_color_font;
        request.m_layer = button->m_layer;
        request.m_color = button->m_color_texture;
        request.m_sc = button->m_scale;
        request.m_font_size = button->m_font_size;
        if (button->m_interactuable)
        {
            // Hovering wins over clicked; a button that is neither is drawn at 0.6. With
            // m_alpha_kept the colour's own alpha stays.
            if (!button->m_alpha_kept)
                request.m_color.a = button->m_hovered   ? Button::m_hovered_alpha
                                    : button->m_clicked ? 1.0f
                                                        : 0.6f;
            if (button->m_hovered)
            {
                // Only the request grows, so the size stays at 1.2 times instead of reaching 1.44
                // on the next draw.
                request.m_sc = button->m_scale * 1.2f;
                request.m_font_size = button->m_font_size * 1.2f;
            }
        }
        render_queue.push_back(request);
    }
}
