// Sword and Attack: the player's melee chain, saved as a nested object of the player; a Sword
// holds its chain of Attack records. Each attack turns the player towards the attack direction,
// lunges it with a decelerating push, spawns the attack's collider object as the player's child
// (enemies are hurt by its "sword_attack" shapes, not by the sword), plays its animation and
// sound, and holds the game in a short hit-stop. A non-final attack opens a window in which the
// next one chains; the final one is followed by a recovery, and, with the sword upgrade, by a
// free-flying upgraded attack.
//
// The player drives the sword: start on entering the scene, attack on the attack input, cancel
// on a dash, and m_state once per frame while it is set. It hands the sword its walk (m_walk),
// whose speed picks the run or the idle animation after an attack.
#pragma once

#include "engine/core/component.h"
#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

class Model;
class Movement;
class Object;

// One attack of the chain.
class Attack : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector of one attack of the list: a tree node titled label; reports no change.
    bool show_in_editor(const char* label);

    float m_time = 0.0f;                  // duration, seconds
    glm::vec3 m_offset{0.0f, 0.0f, 0.0f}; // spawn point from the player's position, world axes
    float m_f_offset = 0.0f;              // added along the player's facing
    float m_freeze_time = 0.5f;           // hit-stop begins past this fraction of m_time
    unsigned int m_freeze_max_frames = 2; // hit-stop frames
    float m_max_speed = 0.0f;             // initial speed of the lunge, units per second
    float m_deceleration = 0.0f;          // 0 or less: no lunge
    float m_init_speed = 0.0f;
    ResourceHandler<Archetype> m_sword;          // collider object of the attack
    ResourceHandler<Archetype> m_upgraded_sword; // the upgraded attack's object
    ResourceHandler<Sound> m_sound;              // swing sound
    float m_animation_multiplayer = 0.0f;        // factor on the attack animation's speed

    unsigned int m_freeze_frames = 0; // not saved: hit-stop frames spent in this attack
};

// The Model dependency is the player's model, which the sword fetches itself when it starts.
class Sword : public Serializable, public Dependency<Model>
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with the attack list ("Attacks"), the chain and
    // cooldown times, "(UO) Area speed" and the "Swing Particles" node; reports no change.
    bool show_in_editor(const char* label);

    std::vector<Attack> m_attacks;  // the chain, first attack first
    float m_chain_time = 0.0f;      // window after a non-final attack to chain the next, seconds
    float m_cooldown_time = 0.0f;   // recovery after the final attack, seconds
    float m_upgraded_force = 30.0f; // speed of the upgraded attack's object, units per second
    ParticleEmitterData m_swing_particles;

    // A state step, called with the scaled time step.
    using State = void (Sword::*)(float dt);

    // Prepares the sword for a level: keeps the owner and its Model, picks the animation numbers
    // (those of the model with the bow once the bow is unlocked) and multiplies each attack's
    // animation speed by its m_animation_multiplayer (again on every entry).
    void start(Object* owner);
    // The attack input, with the left stick of gamepad 0 ((0, 0) without one): starts the chain
    // when idle, the next attack in the chain window, and is ignored otherwise.
    void attack(const glm::vec2& stick);
    // Back to idle at once (a dash): the attack object goes, a slowing lunge runs on, and the
    // run or idle animation takes over.
    void cancel();

    // The state steps.
    void attacking(float dt);
    void chain_window(float dt);
    void recovering(float dt);

    // The steps of one attack.
    void begin_attack(const glm::vec2& stick);
    void launch_upgraded_attack(const glm::vec2& stick);
    void emit_swing();

    // Sets the animation numbers: first attack 5, idle 9, run 11 with the bow, else 2, 8 and 10.
    void set_animation_numbers(bool with_bow);

    // Not saved; copied with the sword.
    Object* m_owner = nullptr;
    Model* m_model = nullptr;
    State m_state = nullptr; // empty when idle
    unsigned int m_current_attack = 0;
    float m_attack_timer = 0.0f; // time of the current attack, hit-stop frames excluded
    Object* m_attack_object = nullptr;
    float m_chain_timer = 0.0f;
    float m_cooldown_timer = 0.0f;
    float m_upgrade_delay = 0.5f;        // least total attacking time before the upgraded attack
    float m_total_attacking_time = 0.0f; // never reset
    glm::vec2 m_last_input{0.0f, 0.0f};
    bool m_attacking = false; // from an attack's start until idle or run plays again
    unsigned int m_first_attack_animation = 2;
    unsigned int m_idle_animation = 8;
    unsigned int m_run_animation = 10;
    ParticleID m_swing_emitter;
    // Whether the hit-stop lowered the time scale, so that only then it is restored.
    bool m_slowed = false;
    // The holder's walk, set by the player as it enters its scene; without one the sword goes
    // back to idle after an attack.
    const Movement* m_walk = nullptr;

private:
    // The direction of an attack of attack from stick (the facing at rest, with no lunge; else
    // the stick in camera space, with a lunge), and the owner turned onto it.
    glm::vec3 aim(const Attack& attack, const glm::vec2& stick);
    // The point an attack's object starts at.
    glm::vec3 spawn_point(const Attack& attack) const;
    // After an attack: the run animation once when running, else the idle one looping.
    void show_idle_or_run(bool running);
    // The speed of the holder's walk push in the owner's scene; 0 without a walk or a scene.
    float walk_speed() const;
};

SPELL_CLASS(Attack)
SPELL_CLASS(Sword)
