// TranslationEvent: moves its object between two positions when its event begins or ends.
#pragma once

#include "engine/core/component_marker.h"

#include <glm/vec3.hpp>

class TranslationEvent : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ glm::vec3 m_active_position{0.0f, 0.0f, 0.0f};
    /* [property] */ glm::vec3 m_inactive_position{0.0f, 0.0f, 0.0f};
    /* [property] */ float m_transition_time = 0.0f; // seconds of the move
    /* [property] */ bool m_ghost = false;
    /* [property] */ bool m_activated = false;
    /* [property] */ bool m_transitioning = false;

    COMPONENT
};
SPELL_CLASS(TranslationEvent)
