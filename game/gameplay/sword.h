// Sword and Attack: the tuning of the player's melee chain, saved as a nested object of the
// player; a Sword holds its chain of Attack records. Attacking, chaining, lunges and hit-stop
// come with gameplay.
#pragma once

#include "engine/core/component.h"
#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec3.hpp>

#include <vector>

class Model;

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
};

SPELL_CLASS(Attack)
SPELL_CLASS(Sword)
