#include "game/components/session_changer.h"

void SessionChanger::on_logic_update(const LogicUpdate&)
{
    // With session changes: runs the fade and, when it ends, switches to m_next_session.
}

void SessionChanger::on_collision_started(const OnCollisionStarted&)
{
    // With collision data: the player entering starts the fade, unless m_closed.
}
