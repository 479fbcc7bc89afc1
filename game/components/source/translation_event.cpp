#include "game/components/translation_event.h"

void TranslationEvent::on_logic_update(const LogicUpdate&)
{
    // With event actions: while transitioning, moves the object between m_inactive_position and
    // m_active_position over m_transition_time.
}
