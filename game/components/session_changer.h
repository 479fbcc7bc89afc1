// SessionChanger: an exit that fades the screen out and switches to m_next_session when the
// player enters it. Entering play, the screen starts faded out and fades back in.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"

class SessionChanger : public Component
{
public:
    // In play the screen starts fully faded and the fade times become 0.5 s; in the editor the
    // fade is cleared.
    void enter_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<SessionDataResource> m_next_session; // loaded at the end of the fade
    /* [property] */ float m_fade_in = 2.0f;                              // seconds of the fade
    /* [property] */ float m_fade_out = 2.0f;                             // divisor of the fade amount
    /* [property] */ bool m_closed = false;                               // touching does nothing

    float m_timer = 0.0f;     // seconds of fade left; while fading in, seconds since entering play
    bool m_fading = false;    // the player went through; the session loads when the fade ends
    bool m_fading_in = false; // entering play faded the screen out; it comes back over m_fade_in

    COMPONENT
};
SPELL_CLASS(SessionChanger)
