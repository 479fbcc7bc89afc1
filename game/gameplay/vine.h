// Vine: the tuning of the player's grappling vine, saved as a nested object of the player.
// Shooting, pulling and steering come with gameplay.
#pragma once

#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

class Vine : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with the vine's fields from "Shoot Speed" to
    // "Animation Loop Time" and the "Vine Particles" node; reports no change.
    bool show_in_editor(const char* label);

    float m_shoot_speed = 100.0f;             // speed of the flying tip, units per second
    float m_max_distance = 20.0f;             // the shot gives up this far from the player
    float m_travel_speed_max = 10.0f;         // target speed of the pull, units per second
    float m_travel_speed_start = 5.0f;        // pull speed when attaching
    float m_travel_acc = 40.0f;               // units per second squared
    float m_travel_dec = 0.0f;                // slowing after a release; 0 or less stops at once
    float m_speed_inf_min = 0.0f;             // added to the pull's speed, stick straight against the vine
    float m_speed_inf_max = 0.0f;             // added with the stick straight along the vine
    float m_speed_inf_speed_max = 0.0f;       // side push speed at full stick
    float m_speed_inf_acc = 0.0f;             // side push rate
    float m_cooldown_time = 0.0f;             // seconds after a travel or release before the next shot
    bool m_toggle_input = false;              // press to shoot and again to let go, rather than hold
    ResourceHandler<Archetype> m_vine_hitbox; // attached to the player while it travels, upgraded
    bool m_cancel_gravity = false;            // no gravity while travelling
    unsigned int m_animation_loop_frame = 0;  // frame below which the travel animation turns forward
    ParticleEmitterData m_vine_particles;
};

SPELL_CLASS(Vine)
