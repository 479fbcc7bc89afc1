// Player: the player's component. It holds the player's abilities (movement and dash, vine,
// sword, bow, marker, life, potion) and requires a Rigidbody on its object. While its object
// is in a scene it is that scene's m_player. The Game record runs Player::update once per
// frame: the current input state (a routine in m_state), then each ability's own state. Input
// is gamepad 0 alone: the left stick walks, "a" vine, "b" dash, "x" sword, "y" bow, "lb"
// potion. Other components switch the player's behaviour by storing another state routine
// (frozen, knocked back) or by changing m_default_state, the state it returns to.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/sound.h"
#include "game/gameplay/bow.h"
#include "game/gameplay/life.h"
#include "game/gameplay/marker.h"
#include "game/gameplay/movement.h"
#include "game/gameplay/sword.h"
#include "game/gameplay/vine.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Rigidbody;

class Player : public Component, public Dependency<Rigidbody>
{
public:
    // An input state: a routine run once per frame with the scaled time step.
    using State = void (Player::*)(float dt);

    // Level start: the carried life of the Game record becomes the Life's hit points, dashing is
    // allowed and the default state is normal.
    void start() override;
    // Level end: the hit points go back to the Game record (its m_max_life after a death).
    void end() override;
    // Becomes its scene's m_player and starts its abilities; leave_scene clears m_player when
    // the scene's player belongs to this player's object.
    void enter_scene() override;
    void leave_scene() override;

    // The per-frame logic, run by Game::update for the current scene's player.
    void update(float dt);
    // The current speed of the walk push, 0 when there is none.
    float get_walk_speed() const;
    // The walk's deceleration, also for the walk push under way (special tiles).
    void set_walk_rate(float rate);
    // Drops the vine's hit box and goes back to the default state (level changes).
    void end_vine();

    // The input states.
    void state_normal(float dt);
    void state_no_dash(float dt);
    void state_vine(float dt);
    void state_attacking(float dt);
    void state_dashing(float dt);
    void state_frozen(float dt);
    void state_knocked_back(float dt);
    void state_hurt(float dt);

    // The input handlers the states call.
    void handle_walk();
    void handle_dash();
    void handle_attack();
    // "a" shoots the vine and lets it go: press and press again with the vine's m_toggle_input,
    // else press and release; nothing while the vine cools down. Steers it every call.
    void handle_vine();
    void handle_bow();
    void handle_potion();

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

    // Not saved.
    int m_hurt_channel = -1;         // channel of the last hurt sound
    bool m_can_dash = true;          // cleared by each dash, re-tested by handle_dash
    State m_state = nullptr;         // the current input state
    float m_base_max_speed = 0.0f;   // the walking speed when the player entered its scene
    State m_default_state = nullptr; // state_normal, or state_no_dash on tiles that forbid dashing
    float m_knock_timer = 0.0f;      // seconds knocked back since the throw ended
    bool m_knocked = false;          // a long throw is under way: the velocity is forced every frame
    glm::vec3 m_knock_direction{0.0f, 0.0f, 0.0f};
    float m_knock_speed = 0.0f;
    // Something the player touches takes the press of "a" (the vendor's offer): set by its
    // contact in the physics step, read and cleared by the next logic update, whose "a" then
    // casts no vine.
    bool m_a_taken_by_contact = false;

private:
    // The sword is in an attack or the recovery after the chain.
    bool sword_busy() const;
    void start_vine();
    void stop_vine();

public:
    COMPONENT
};
SPELL_CLASS(Player)
