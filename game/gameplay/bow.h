// Bow: the player's ranged ability ("thorn"), saved as a nested object of the player. On the bow
// input, with the bow unlocked, arrows in the Game record and the shot timer past both the
// cooldown and the draw time, the player freezes for the draw; then an arrow archetype leaves in
// front of the player along its facing, one arrow is paid and the shot sound plays. The arrow
// aims and flies by itself (Arrow); enemies are hurt by its "arrow_attack" shapes.
//
// The player drives the bow: start on entering the scene, shoot on the bow input, and every
// frame it adds the scaled time step to m_shot_timer and then runs m_state while it is set. The
// bow knows nothing of the player: the player freezes itself when shoot starts a draw and takes
// its default state back when the draw ends.
#pragma once

#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Model;
class Object;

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

    // A state step, called with the scaled time step.
    using State = void (Bow::*)(float dt);

    // Prepares the bow for a level: keeps the owner and its Model, goes idle and sets the shot
    // timer to m_pre_shoot, so a first shot is accepted at once when m_CD <= m_pre_shoot.
    void start(Object* owner);
    // The bow input with the player's facing (x, z of its world Z axis): starts the draw when the
    // bow may shoot. True when the draw started (the player freezes for it).
    bool shoot(const glm::vec2& facing);
    // The draw: the shot timer runs at twice the time step (with the player's addition); once
    // past m_pre_shoot the arrow leaves and the bow leaves this state (the player gets its
    // default state back).
    void drawing(float dt);
    // After the shot, until the shot animation has finished; then idle plays.
    void after_shot(float dt);
    // The shot itself: pays one arrow and spawns m_arrow in front of the player. Without an arrow
    // archetype it warns "No Arrow Selected" and goes idle, paying nothing.
    void fire(const glm::vec2& facing);
    // The shot particles: the shot emitter, at m_particle_offset turned with the player's yaw,
    // bursts 20; nothing without an emitter.
    void emit_shot();

    // Not saved.
    Object* m_owner = nullptr;
    Model* m_model = nullptr;
    State m_state = nullptr;   // empty when idle
    float m_shot_timer = 0.0f; // seconds since the last shot (or since start, from m_pre_shoot)
    float m_saved_animation_speed = 0.0f;
    glm::vec2 m_facing{0.0f, 0.0f};
    unsigned int m_idle_animation = 9;
    unsigned int m_shot_animation = 12;
    unsigned int m_run_animation = 11;
    ParticleID m_shot_emitter;
};

SPELL_CLASS(Bow)
