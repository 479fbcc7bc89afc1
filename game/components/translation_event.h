// TranslationEvent: an event that slides its object from m_active_position to
// m_inactive_position when it begins and back when it ends, optionally passable while begun.
#pragma once

#include "engine/core/component_marker.h"
#include "game/gameplay/event_action.h"

#include <glm/vec3.hpp>

class TranslationEvent : public Component, public EventAction
{
public:
    // With m_ghost the collider's shapes become ghosts; the slide starts.
    void begin_event() override;
    // With m_ghost the shapes become solid again; the slide back starts.
    void end_event() override;

    // While transitioning: places the object at the fraction timer / m_transition_time (clamped
    // to 0..1) of its slide, written as its local position, then advances the timer. The frame
    // that reaches 1 ends the transition. When not transitioning the timer rests at 0.
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ glm::vec3 m_active_position{0.0f, 0.0f, 0.0f};
    /* [property] */ glm::vec3 m_inactive_position{0.0f, 0.0f, 0.0f};
    /* [property] */ float m_transition_time = 0.0f; // seconds of the move
    /* [property] */ bool m_ghost = false;           // passable while the event is begun
    /* [property] */ bool m_activated = false;       // begun: slides towards m_inactive_position
    /* [property] */ bool m_transitioning = false;   // a slide is running

    float m_timer = 0.0f; // seconds into the slide

    COMPONENT
};
SPELL_CLASS(TranslationEvent)
