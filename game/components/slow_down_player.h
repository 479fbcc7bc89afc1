// SlowDownPlayer: a pick-up that slows the walking player for m_slowDown_time once touched;
// anything else that touches it destroys it without effect.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"

class Player;

class SlowDownPlayer : public Component
{
public:
    // Takes the scene player's base speed and the slowed speed from it; a scene without a
    // player reports "Not player component in slowdown player", and the pick-up then does
    // nothing when touched.
    void enter_scene() override;

    // While active: the slowed speed every frame until m_slowDown_time has passed, then the
    // normal speed again and the pick-up is destroyed.
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // The walking player activates it and lifts it out of the play area; any other touch
    // (a dashing player too) destroys it.
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ ResourceHandler<Sound> m_sound;
    /* [property] */ float m_slowDown_time = 1.5f;   // seconds the slow-down lasts
    /* [property] */ int m_slowDown_percentage = 50; // speed reduction, percent

    bool m_active = false;
    Player* m_player = nullptr; // not owned
    float m_normal_speed = 0.0f;
    float m_slowed_speed = 0.0f;
    float m_timer = 0.0f;

    COMPONENT
};
SPELL_CLASS(SlowDownPlayer)
