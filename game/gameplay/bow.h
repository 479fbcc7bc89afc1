// Bow: the tuning of the player's ranged ability, saved as a nested object of the player.
// Drawing and firing arrows come with gameplay.
#pragma once

#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec3.hpp>

class Bow : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with the arrow pickers, the timings, the shot sound
    // and the "Shoot Particles" node; reports no change.
    bool show_in_editor(const char* label);

    ResourceHandler<Archetype> m_arrow; // spawned by every shot
    ResourceHandler<Archetype> m_arrow_upgrade;
    glm::vec3 m_offset{0.0f, 0.0f, 0.0f}; // spawn offset in the player's local frame
    float m_CD = 0.0f;                    // shot timer needed before a new shot, seconds
    float m_pre_shoot = 0.0f;             // draw wait before the arrow leaves, seconds
    ResourceHandler<Sound> m_shot_sound;
    ParticleEmitterData m_turret_part;             // shot particles
    glm::vec3 m_particle_offset{0.0f, 0.0f, 0.0f}; // of the shot particles, turned with the player
};

SPELL_CLASS(Bow)
