// Movement: the tuning of the player's walk and dash, saved as a nested object of the player.
// The walk and the dash themselves (pushes, animations, the dash's collision group and hit
// box) come with gameplay.
#pragma once

#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

#include <glm/vec3.hpp>

class Movement : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with the walk's and the dash's fields, the two
    // sound pickers, the hit-box picker and the two particle nodes; reports no change.
    bool show_in_editor(const char* label);

    float m_max_speed = 8.0f;   // walking speed, units per second
    float m_acc = 40.0f;        // acceleration of the walk, units per second squared
    float m_dec = 20.0f;        // deceleration once the stick is released, units per second squared
    float m_start_speed = 4.0f; // speed at which the next walk starts, units per second
    ResourceHandler<Sound> m_step_sound;
    ParticleEmitterData m_movement_particles;  // dust of a starting run
    float m_dash_max_speed = 16.0f;            // units per second
    float m_dash_start_speed = 8.0f;           // units per second
    float m_dash_acc = 40.0f;                  // units per second squared
    float m_dash_decc = 0.2f;                  // deceleration once m_dash_time has passed
    float m_dash_overtime = 0.1f;              // seconds the dash state holds after m_dash_time
    float m_dash_time = 0.25f;                 // seconds the dash accelerates
    float m_dash_cooldown = 0.5f;              // seconds before the next dash
    ResourceHandler<Archetype> m_dash_hit_box; // made during an upgraded dash
    ParticleEmitterData m_dash_part;
    CollisionGroup m_dash_col_group = CollisionGroup::basic; // the collider's group while dashing
    float m_dash_anim_mul = 0.0f; // factor on the dash animation's speed at each scene entry
    ResourceHandler<Sound> m_dash_sound;
    glm::vec3 m_particle_offset{0.0f, 0.0f, 0.0f};
};

SPELL_CLASS(Movement)
