#include "game/components/generate_dialogue.h"

void GenerateDialogue::on_collision_started(const OnCollisionStarted&)
{
    // With the HUD pass: the player's touch queues m_render_requests as dialogue pages when
    // m_show_on_collision is set.
}

bool GenerateDialogue::show_m_render_requests()
{
    // With the inspector: the "render requests" list editor, one request editor per page.
    return false;
}
