// The nodes that connect a tree to the player's hands, the speakers and the owner's model: key,
// mouse and gamepad conditions, the ability choice on q and e, the gamepad sticks, playing and
// stopping sounds by channel id, starting and stopping the model's animation, and a debug plane.
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"
#include "engine/resources/resource.h"
#include "engine/resources/sound.h"
#include "engine/utils/types.h"

#include <glm/vec2.hpp>

// A condition on a key, a mouse button or a gamepad button in a press mode; while it holds, the
// first child is ticked and its result is the node's. Failure while it does not hold, for a kind
// outside the three, or without a child.
class InputNode : public Node
{
public:
    static constexpr int category = 2; // conditional
    InputNode() : Node(node_composite, "InputNode") {}
    int update() override;

    /* [property] */ Link<ControllerType> m_what_kind;
    /* [property] */ Link<PressType> m_type;
    /* [property] */ Link<Key> m_key;
    /* [property] */ Link<MouseButton> m_m_button;
    /* [property] */ Link<ControllerButton> m_c_button;

    NODE
};
SPELL_CLASS(InputNode)

// The current ability follows the keys pressed this frame: q picks m_left_ability, e picks
// m_right_ability, both together pick none. Always success.
class InputCheckNode : public Node
{
public:
    static constexpr int category = 8; // player
    InputCheckNode() : Node(node_leaf, "InputCheck") {}
    int update() override;

    /* [property] */ Link<Ability> m_left_ability;
    /* [property] */ Link<Ability> m_right_ability;
    /* [property] */ Link<Ability> m_current_ability;

    NODE
};
SPELL_CLASS(InputCheckNode)

// m_dir takes the left or right stick of gamepad 0 ((0, 0) without one); success unless it reads
// exactly (0, 0). No dead zone.
class StickInputNode : public Node
{
public:
    static constexpr int category = 2; // conditional
    StickInputNode() : Node(node_leaf, "StickInput") {}
    int update() override;

    /* [property] */ Link<ControllerStick> m_stick;
    /* [property] */ Link<glm::vec2> m_dir;

    NODE
};
SPELL_CLASS(StickInputNode)

// Plays m_sound on the effects group on every update, keeping the new channel id in m_channel:
// 2D (at m_volume with m_change_volume), or at the owner's position with a volume falling off with
// the player's distance. Sets the music group to half volume first. Failure without a sound.
class PlaySoundNode : public Node
{
public:
    static constexpr int category = 7; // audio
    PlaySoundNode() : Node(node_leaf, "PlaySound") {}
    int update() override;

    /* [property] */ Link<ResourceHandler<Sound>> m_sound;
    /* [property] */ Link<unsigned int> m_channel;
    /* [property] */ Link<bool> m_2D;
    /* [property] */ Link<bool> m_change_volume;
    /* [property] */ Link<float> m_volume;

    NODE
};
SPELL_CLASS(PlaySoundNode)

// Stops the channel m_channel; failure when that id plays nothing.
class StopSoundNode : public Node
{
public:
    static constexpr int category = 7; // audio
    StopSoundNode() : Node(node_leaf, "StopSound") {}
    int update() override;

    /* [property] */ Link<unsigned int> m_channel;

    NODE
};
SPELL_CLASS(StopSoundNode)

// On enter, loops or plays once the Model's animation m_index (from its start with m_restart) at
// m_speed times 24 frames per second; an index the model does not have is ignored. Always success.
class StartAnimationNode : public Node
{
public:
    static constexpr int category = 4; // task
    StartAnimationNode() : Node(node_leaf, "StartAnimationNode") {}
    const char* description() const override { return "It restarts or resumes the animation of the model"; }
    const char* success_text() const override { return "Always"; }
    void on_enter() override;
    int update() override { return node_success; }

    /* [property] */ Link<bool> m_loop = Link<bool>(true);
    /* [property] */ Link<bool> m_restart;
    /* [property] */ Link<int> m_index;
    /* [property] */ Link<float> m_speed = Link<float>(1.0f);

    NODE
};
SPELL_CLASS(StartAnimationNode)

// On enter, stops and rewinds the Model's animation (m_stop) or pauses it where it is. Always
// success.
class StopAnimationNode : public Node
{
public:
    static constexpr int category = 4; // task
    StopAnimationNode() : Node(node_leaf, "StopAnimationNode") {}
    const char* description() const override { return "It stops or pauses the animation of the model"; }
    const char* success_text() const override { return "Always"; }
    void on_enter() override;
    int update() override { return node_success; }

    /* [property] */ Link<bool> m_stop;

    NODE
};
SPELL_CLASS(StopAnimationNode)

// Queues an opaque red debug box of m_x by 1 by m_y at the owner's position on every update.
class DrawPlaneNode : public Node
{
public:
    static constexpr int category = 4; // task
    DrawPlaneNode() : Node(node_leaf, "DrawPlane") {}
    int update() override;

    /* [property] */ Link<float> m_x;
    /* [property] */ Link<float> m_y;

    NODE
};
SPELL_CLASS(DrawPlaneNode)
