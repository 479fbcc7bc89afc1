// Movement: the player's walk and dash, saved as a nested object of the player. Both move the
// player's object through the current scene's push pool rather than through forces: a walk is
// one active push that accelerates toward m_max_speed and turns with the stick, and becomes a
// decelerating push (a slide to a stop) when the stick rests. A dash is a second, faster push
// along the stick (relative to the camera) or the facing, with gravity off and the collider in
// the dash group, then a cooldown before the next one. The player drives it: start on entering
// the scene, walk with the stick, dash on the dash input, update once per frame.
#pragma once

#include "engine/core/push_pool.h"
#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Collider;
class Model;
class Object;

class Movement : public Serializable
{
public:
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector: a tree node titled label with the walk's and the dash's fields, the two
    // sound pickers, the hit-box picker and the two particle nodes; reports no change.
    bool show_in_editor(const char* label);

    // The dash's state routine: Movement::dashing, Movement::cooldown or none.
    using State = void (Movement::*)(float dt);

    // Takes the owner's Model and Collider, ends any state, picks the animation numbers (with
    // or without the bow), scales the dash animation by m_dash_anim_mul and loops the idle one.
    void start(Object* owner);
    // The left stick ((0, 0) stops); nothing during a dash. A stick inside the dead zone
    // (both axes strictly within +-0.1) lets the walk slide out at m_dec.
    void walk(glm::vec2 stick);
    // Starts a dash along the stick, or the facing when the stick is exactly at rest; nothing
    // while a dash or its cooldown runs.
    void dash(glm::vec2 stick);
    // Once per frame: the run's start effects, then the dash state.
    void update(float dt);
    // A new walking speed, also for the walk push under way; the run animation's settled speed
    // scales with it.
    void set_max_speed(float speed);
    // The animation numbers of idle, run and dash: 9, 11, 1 with the bow, else 8, 10, 0.
    void set_animations(bool with_bow);
    // The owner turns by the shortest rotation from its world Z axis onto (x, 0, z).
    void face(float x, float z);

    // The dash states.
    void dashing(float dt);
    void cooldown(float dt);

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

    // Not saved.
    Object* m_owner = nullptr;      // the player's object
    Model* m_model = nullptr;       // its Model; may be null
    Collider* m_collider = nullptr; // its Collider; may be null
    State m_state = nullptr;
    bool m_run_started = false; // the run animation plays for the current walk
    int m_idle_animation = 8;
    bool m_run_effects = false; // dust and run-animation slow-down of a starting run
    float m_run_anim_start_speed = 100.0f;
    float m_run_anim_speed = 40.0f;   // where the run animation's speed settles
    float m_run_anim_slowdown = 0.8f; // per frame while it settles
    bool m_walking = false;           // a walk push exists
    bool m_dash_decelerating = false;
    PushHandle m_walk_push;
    ParticleID m_walk_emitter;
    int m_run_animation = 10;
    PushHandle m_dash_push;
    Object* m_dash_hit_box_object = nullptr;
    float m_dash_timer = 0.0f;
    float m_cooldown_timer = 0.0f;
    int m_saved_group = 0; // the collider's group before the dash
    glm::vec3 m_last_direction{0.0f, 0.0f, 0.0f};
    glm::vec3 m_smoothed_direction{0.0f, 0.0f, 0.0f};
    ParticleID m_dash_emitter;
    int m_dash_animation = 0;

private:
    // The stick-space vector (a, b) in world space, turned by the viewing camera's yaw.
    glm::vec3 camera_relative(float a, float y, float b) const;
    void stop_walk();
};

SPELL_CLASS(Movement)
