// Vine: the player's grappling vine, saved as a nested object of the player. A shot sends the
// tip forward from the player, at height 0.5, testing each frame's stretch with a physics ray
// ("enemy_wall" shapes let it through); on a hit the vine pulls the player to the hit point with
// a push that the stick speeds up, slows down and bends with a second, sideways push. The travel
// ends on touching a solid shape, or when the player lets go; a cooldown follows. While the vine
// is out the renderer draws it from the Graphics vine fields kept here.
//
// The player drives the vine: start on entering the scene, shoot on the vine input, release when
// it lets go (or is hurt), steer every frame, and m_state once per frame while it is set.
#pragma once

#include "engine/core/push_pool.h"
#include "engine/graphics/particles.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

class Collider;
class Model;
class Object;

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

    // A state step, called with the scaled time step.
    using State = void (Vine::*)(float dt);

    // Prepares the vine for a level: keeps the owner, its Collider and Model, picks the animation
    // numbers, and with the vine upgrade replaces the five saved speeds and distances by the
    // upgrade's (every time).
    void start(Object* owner);
    // Shoots along facing (x, z of the player's world Z axis) when idle.
    void shoot(const glm::vec2& facing);
    // Lets go in any state: slows both pushes down (at m_travel_dec; at once when 0), gravity back,
    // the vine hidden, and the cooldown starts.
    void release();
    // Takes the vine back at once with no cooldown, as if it had not been shot: a press that
    // something else took (the shop it opened) leaves no vine and no wait behind.
    void withdraw();
    // The stick of this frame ((0, 0) at rest), read while travelling.
    void steer(const glm::vec2& stick);
    // The animation numbers: travel 14 and idle 9 with the bow, else 13 and 8.
    void set_animation_numbers(bool with_bow);

    // The state steps.
    void shooting(float dt);
    void travelling(float dt);
    void cooldown(float dt);

    // Not saved.
    Object* m_owner = nullptr;
    Collider* m_collider = nullptr;
    Model* m_model = nullptr;
    State m_state = nullptr; // empty when idle
    ParticleID m_emitter;
    glm::vec3 m_tip{0.0f, 0.0f, 0.0f};       // the flying tip
    glm::vec3 m_direction{0.0f, 0.0f, 0.0f}; // of the shot
    float m_step_length = 0.0f;              // of this frame's ray
    glm::vec3 m_steer{0.0f, 0.0f, 0.0f};
    PushHandle m_pull;
    PushHandle m_side_push;
    glm::vec3 m_target{0.0f, 0.0f, 0.0f}; // where the vine holds
    Object* m_hitbox = nullptr;
    float m_cooldown_timer = 0.0f;
    std::vector<glm::vec3> m_points; // the target, then the player's position
    unsigned int m_travel_animation = 13;
    unsigned int m_idle_animation = 8;
    bool m_first_pass = true; // the travel animation has not turned back yet

private:
    // The end of a travel on a solid contact: hitbox gone, pushes removed, cooldown, idle.
    void end_travel();
    void set_gravity(bool on);
};

SPELL_CLASS(Vine)
