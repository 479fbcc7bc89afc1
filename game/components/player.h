// Player: the player's component. It holds the player's abilities (movement and dash, vine,
// sword, bow, marker, life, potion) and requires a Rigidbody on its object. While its object
// is in a scene it is that scene's m_player.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"
#include "game/gameplay/bow.h"
#include "game/gameplay/life.h"
#include "game/gameplay/marker.h"
#include "game/gameplay/movement.h"
#include "game/gameplay/sword.h"
#include "game/gameplay/vine.h"

class Rigidbody;

class Player : public Component, public Dependency<Rigidbody>
{
public:
    // Becomes its scene's m_player; leave_scene clears that when the scene's player belongs to
    // this player's object.
    void enter_scene() override;
    void leave_scene() override;

    // Both run on every collision start, in this order.
    /* [link] */ void on_hazard(const OnCollisionStarted& event);
    /* [link] */ void on_knockback_collision(const OnCollisionStarted& event);

    /* [property] */ Movement m_movement;
    /* [property] */ Vine m_vine;
    /* [property] */ Sword m_sword;
    /* [property] */ Bow m_bow;
    /* [property] */ Marker m_marker;
    /* [property] */ Life m_life;
    /* [property] */ Potion m_potion;
    /* [property] */ float m_knockback_time = 0.0f; // seconds the knocked-back state lasts after the throw
    /* [property] */ ResourceHandler<Sound> m_hurt_sound; // played when a hazard hits the player

    // The state routine run once per frame (none when idle) and the one the player returns to.
    void state_frozen(float time_step);
    void (Player::*m_state)(float) = nullptr;
    void (Player::*m_default_state)(float) = nullptr;

    COMPONENT
};
SPELL_CLASS(Player)
