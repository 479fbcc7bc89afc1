// Token: a coin that spins, flies to the player once it is near and adds its value.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

class Token : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ float m_max_time = 2.0f;   // seconds before the token can be drawn to the player
    /* [property] */ float m_acc_token = 0.0f;  // target speed of the attraction, units per second
    /* [property] */ float m_dist_token = 0.0f; // distance within which the player draws the token
    /* [property] */ float m_vel_token = 0.0f;  // starting speed of the attraction, units per second
    /* [property] */ float m_peak_token = 0.0f; // rate of the attraction, units per second squared
    /* [property] */ float m_dist_y = 1.0f;     // height above the player that the token flies to
    /* [property] */ float m_rot_vel_y = 0.05f; // spin per frame
    /* [property] */ TokenType m_type = TokenType::yellow; // its colour, which decides its value
    /* [property] */ ResourceHandler<Sound> m_sound;       // played when the token is collected

    COMPONENT
};
SPELL_CLASS(Token)
