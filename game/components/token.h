// Token: a coin that spins, flies to the player once it is near and adds its value.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/core/push_pool.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>

class Rigidbody;

class Token : public Component
{
public:
    // Lies at a random heading; leave_scene ends its push.
    void enter_scene() override;
    void leave_scene() override;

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

    Object* m_player_object = nullptr;
    Rigidbody* m_rigidbody = nullptr;
    float m_timer = 0.0f;                 // seconds in the scene, up to m_max_time
    glm::vec3 m_target{0.0f, 0.0f, 0.0f}; // the point above the player it flies to
    PushHandle m_push;
    bool m_attracting = false;
    bool m_enabled = true; // per-frame work runs only while set

private:
    Object* scene_player_object() const;

    COMPONENT
};
SPELL_CLASS(Token)
