// The nodes that move their tree's owner: turning it (by a rate, by an angle over a time, towards
// a point or the player), floating it up and down, scaling it, steering, dashing and stopping its
// Rigidbody, making its Model blink, and choosing the roaming and chase targets of enemies.
//
// Timers persist across runs: an interrupted run resumes from the stored time. Nodes that need the
// player take it from the current scene on every update, so a destroyed player is never used.
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"
#include "engine/utils/color.h"

#include <glm/vec3.hpp>

// Turns the owner about its own world axes (Y for m_up, Z for m_front, X for m_right) by
// m_rotate_speed radians per update; not scaled by the time step. Always success.
class RotateNode : public Node
{
public:
    static constexpr int category = 5; // transform
    RotateNode() : Node(node_leaf, "Rotate") {}
    const char* description() const override { return "Rotates the object."; }
    const char* success_text() const override { return "Always"; }
    int update() override;

    /* [property] */ Link<float> m_rotate_speed;
    /* [property] */ Link<bool> m_up;
    /* [property] */ Link<bool> m_front;
    /* [property] */ Link<bool> m_right;

    NODE
};
SPELL_CLASS(RotateNode)

// Turns the owner by m_rotate_angle degrees about m_vector, spread over m_rotate_time seconds,
// ticking its children alongside. On enter m_vector becomes the world axis of the first set
// flag (Y, Z, X); with none set it keeps its value, a free axis.
class RotateForATimeNode : public Node
{
public:
    static constexpr int category = 5; // transform
    RotateForATimeNode() : Node(node_composite, "RotateForATime") {}
    const char* description() const override { return "Rotates the object."; }
    const char* success_text() const override { return "When is done rotating"; }
    void on_enter() override;
    int update() override;

    /* [property] */ Link<float> m_rotate_angle; // degrees
    /* [property] */ Link<float> m_rotate_time;  // seconds
    /* [property] */ Link<bool> m_up;
    /* [property] */ Link<bool> m_front;
    /* [property] */ Link<bool> m_right;
    /* [property] */ Link<glm::vec3> m_vector;
    float m_timer = 0.0f; // seconds turned so far

    NODE
};
SPELL_CLASS(RotateForATimeNode)

// Holds the scissors' rotation settings for the editor; succeeds at once and ticks no child.
class ScissorsSetRotationNode : public Node
{
public:
    static constexpr int category = 5; // transform
    ScissorsSetRotationNode() : Node(node_composite, "RotateForATime") {}
    const char* description() const override { return "Rotates the scissors."; }
    const char* success_text() const override { return "Always"; }
    int update() override { return node_success; }

    /* [property] */ Link<float> m_rotate_angle;
    /* [property] */ Link<float> m_rotate_speed;
    /* [property] */ Link<bool> m_up;
    /* [property] */ Link<bool> m_front;
    /* [property] */ Link<bool> m_right;

    NODE
};
SPELL_CLASS(ScissorsSetRotationNode)

// Moves the owner by m_vec3_up over m_float_time seconds, back over the same time, and so on,
// ticking its children; never finishes. A time that is not positive holds it still.
class FloatNode : public Node
{
public:
    static constexpr int category = 5; // transform
    FloatNode() : Node(node_composite, "FloatNode") {}
    const char* description() const override { return "Makes the object float, going up and down."; }
    const char* success_text() const override { return "Always"; }
    int update() override;

    bool m_going_up = true;
    bool m_going_down = false;
    float m_timer = 0.0f; // seconds into the current direction
    /* [property] */ Link<glm::vec3> m_vec3_up;
    /* [property] */ Link<float> m_float_time; // seconds

    NODE
};
SPELL_CLASS(FloatNode)

// Turns the owner towards the player (m_looking_at_player, while neither look link is bound), a
// bound point m_look_pos or a bound direction m_look_vec; failure when it has none of them.
class LookAtNode : public Node
{
public:
    static constexpr int category = 5; // transform
    LookAtNode() : Node(node_leaf, "LookAt") {}
    int update() override;

    /* [property] */ Link<glm::vec3> m_look_vec;
    /* [property] */ Link<glm::vec3> m_look_pos;
    /* [property] */ Link<bool> m_looking_at_player;
    // Set once the node looks at the player; it follows the scene's current player from then on.
    Object* m_target_object = nullptr; // not owned
    /* [property] */ Link<bool> m_look_y;
    /* [property] */ Link<bool> m_look_opposite;

    NODE
};
SPELL_CLASS(LookAtNode)

// Turns the owner about the vertical towards the player (away with m_look_opposite) by at most
// m_max_turn radians per second; failure without a player.
class LookAtPlayerNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    LookAtPlayerNode() : Node(node_leaf, "LookAtPlayer") {}
    const char* description() const override
    {
        return "Rotates the object towards the player(fixed Y axis).";
    }
    int update() override;

    /* [property] */ Link<bool> m_look_opposite;
    /* [property] */ Link<float> m_max_turn; // radians per second at full rate

    NODE
};
SPELL_CLASS(LookAtPlayerNode)

// Scales the owner from its scale on enter towards m_final_scale on every axis over m_lerp_time
// seconds, raising it so that its lower side stays put; m_lerp_finished is set at the end.
class LerpNode : public Node
{
public:
    static constexpr int category = 4; // task
    LerpNode() : Node(node_leaf, "LerpNode") {}
    const char* description() const override { return "lerp the scale in y, maintaining its lower position"; }
    void on_enter() override;
    int update() override;

    /* [property] */ Link<float> m_final_scale;
    /* [property] */ Link<float> m_lerp_time; // seconds
    /* [property] */ Link<bool> m_lerp_finished;
    /* [property] */ Link<glm::vec3> m_init_scale; // receives the scale on enter while bound
    glm::vec3 m_start_scale{0.0f};
    glm::vec3 m_start_position{0.0f};
    float m_final_y = 0.0f;
    float m_timer = 0.0f;

    NODE
};
SPELL_CLASS(LerpNode)

// The owner's local scale becomes m_scale on enter; always success.
class SetScaleNode : public Node
{
public:
    static constexpr int category = 4; // task
    SetScaleNode() : Node(node_leaf, "SetScaleNode") {}
    void on_enter() override;
    int update() override { return node_success; }

    /* [property] */ Link<glm::vec3> m_scale;

    NODE
};
SPELL_CLASS(SetScaleNode)

// Steers the owner's horizontal velocity towards m_target_pos (sampled on enter) at m_speed,
// turning from the owner's facing by at most about m_max_turn radians per second; the heading is
// published in m_forward. Failure without a Rigidbody.
class MoveRigidbodyNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    MoveRigidbodyNode() : Node(node_leaf, "MoveRigidbody") {}
    const char* description() const override { return "Moves the object by velocity"; }
    void on_enter() override;
    int update() override;

    glm::vec3 m_direction{0.0f}; // horizontal, towards the target as seen on enter
    /* [property] */ Link<float> m_speed;
    /* [property] */ Link<float> m_max_turn;
    /* [property] */ Link<glm::vec3> m_target_pos;
    /* [property] */ Link<glm::vec3> m_forward;

    NODE
};
SPELL_CLASS(MoveRigidbodyNode)

// The Rigidbody's velocity becomes m_speed along the owner's facing, keeping its vertical part
// (to which the facing's vertical part is added). Failure without a Rigidbody.
class DashNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    DashNode() : Node(node_leaf, "Dash") {}
    const char* description() const override { return "Impulses the object forward."; }
    int update() override;

    /* [property] */ Link<float> m_speed;

    NODE
};
SPELL_CLASS(DashNode)

// Clears the Rigidbody's horizontal velocity; failure without a Rigidbody.
class StopNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    StopNode() : Node(node_leaf, "Stop") {}
    const char* description() const override { return "Stops the rigidbody's movement."; }
    int update() override;

    NODE
};
SPELL_CLASS(StopNode)

// Alternates the diffuse colour of the Model's first material between m_blink_color and the
// colour it had on attach, every 1 / m_frequency^2 seconds, starting with the blink colour.
// Failure without a Model that has a material.
class BlinkNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    BlinkNode() : Node(node_leaf, "Blink") {}
    const char* description() const override { return "Makes the owner blink with a color."; }
    void on_attach() override;
    int update() override;

    /* [property] */ Link<Color> m_blink_color = Link<Color>(Color{1.0f, 1.0f, 1.0f, 1.0f});
    /* [property] */ Link<float> m_frequency;
    Color m_original_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_show_blink = true;
    float m_blink_timer = 0.0f;

    NODE
};
SPELL_CLASS(BlinkNode)

// Publishes in m_target_pos a roaming point around where the owner was on attach (stopped at the
// first obstacle), or the player's position while the player is in sight and was within m_range
// less than 2 seconds of visible time ago. Always running; failure without a player.
class WonderNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    WonderNode() : Node(node_leaf, "WonderNode") {}
    const char* description() const override
    {
        return "This node find a random point to move and its stored in 'm_target_pos'.";
    }
    void on_attach() override;
    int update() override;

    // A new roaming point, shortened to the first obstacle on the way to it.
    void choose_target();

    /* [property] */ Link<glm::vec3> m_target_pos;
    /* [property] */ Link<float> m_range;
    /* [property] */ Link<float> m_area;
    glm::vec3 m_origin{0.0f};
    float m_chase_time = 0.0f;         // seconds of chase left
    Object* m_player_object = nullptr; // not owned; the scene's player, refreshed every update

    NODE
};
SPELL_CLASS(WonderNode)

// Sets m_target_pos to a random point within m_area of where the owner was on attach.
class RandomizeDir : public Node
{
public:
    static constexpr int category = 11; // enemy
    RandomizeDir() : Node(node_leaf, "RondomizeDirNode") {}
    const char* description() const override { return "This node randomizes 'm_target_pos'."; }
    void on_attach() override;
    int update() override;

    /* [property] */ Link<glm::vec3> m_target_pos;
    /* [property] */ Link<float> m_area;
    glm::vec3 m_origin{0.0f};

    NODE
};
SPELL_CLASS(RandomizeDir)
