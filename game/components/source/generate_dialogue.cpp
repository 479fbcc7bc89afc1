#include "game/components/generate_dialogue.h"

#include "game/components/world_rules.h"

#include <string>

void GenerateDialogue::on_collision_started(const OnCollisionStarted& event)
{
    // Every contact queues the pages once more; the HUD shows them one by one and holds the game.
    if (!m_show_on_collision || !is_player_contact(event.m_other_group))
        return;
    dialogue_queue.insert(dialogue_queue.end(), m_render_requests.begin(), m_render_requests.end());
}
