// The senses and effects of enemy and boss trees: whether the player is in a view cone or in
// range with an obstacle at hand, spawning archetypes (aimed, pushed, or at a random point around
// the owner), destroying the owner, a boss's invincibility with its hit box, and particle bursts.
// All of them are leaves that answer success or failure at once.
//
// Layout for the node generator: see engine/behaviour_trees/node_registration.h.
#pragma once

#include "engine/behaviour_trees/link.h"
#include "engine/behaviour_trees/node.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/vec3.hpp>

// Success while the player is strictly nearer than m_distance_to_sense and within
// m_FOV_cone_angle degrees of the owner's forward axis; failure without a player.
class IsPlayerSensedNode : public Node
{
public:
    static constexpr int category = 4; // task
    IsPlayerSensedNode() : Node(node_leaf, "IsPlayerSensed") {}
    int update() override;

    /* [property] */ Link<float> m_distance_to_sense; // world units
    /* [property] */ Link<float> m_FOV_cone_angle;    // degrees, the cone's half-angle
    Object* m_player = nullptr;                       // not owned; the scene's player, refreshed every update

    NODE
};
SPELL_CLASS(IsPlayerSensedNode)

// Success while the player is within m_distance (beyond it with m_invert) and a short ray from the
// owner, away from the player (towards it with m_invert), hits an obstacle: 1 unit long, or 2
// while the previous update hit one. Failure without a player.
class RangeToXNode : public Node
{
public:
    static constexpr int category = 4; // task
    RangeToXNode() : Node(node_leaf, "RangeToX") {}
    int update() override;

    /* [property] */ Link<float> m_distance;
    /* [property] */ Link<bool> m_invert;
    bool m_last_hit = false; // the previous update's ray hit

    NODE
};
SPELL_CLASS(RangeToXNode)

// Spawns m_archetype at m_offset_mult * m_spawn_offset (from the owner with
// m_spawn_at_object_position), optionally pushing it with m_force along m_force_dir (towards the
// aim point for a zero direction), turning it towards the aim point ahead of the owner at the
// player's distance (led by a quarter second of the player's walk push), and making it a child of the owner.
// Failure without an archetype, or when a pushed spawn has no Rigidbody.
class SpawnArchetypeNode : public Node
{
public:
    static constexpr int category = 4; // task
    SpawnArchetypeNode() : Node(node_leaf, "SpawnArchetype") {}
    int update() override;

    /* [property] */ Link<ResourceHandler<Archetype>> m_archetype;
    /* [property] */ Link<glm::vec3> m_spawn_offset;
    /* [property] */ Link<bool> m_spawn_at_object_position;
    /* [property] */ Link<float> m_offset_mult = Link<float>(1.0f);
    /* [property] */ Link<bool> m_make_child_of_object;
    /* [property] */ Link<bool> m_spawn_with_force;
    /* [property] */ Link<glm::vec3> m_force_dir;
    /* [property] */ Link<float> m_force;
    /* [property] */ Link<bool> m_look_at_target;
    /* [property] */ Link<bool> m_rotate_when_lookAt; // saved and shown; the turn follows m_look_at_target
    /* [property] */ Link<bool> m_target_is_player = Link<bool>(true);

    NODE
};
SPELL_CLASS(SpawnArchetypeNode)

// Spawns m_archetype named "Spawned Object" at a random point around the owner (m_spwan_random:
// within m_horizontal_range on x and z, between the two vertical ranges above the owner's height)
// or at m_offset_pos, optionally as a child of the owner. Failure without an archetype.
class SpawnArchetypeRandPosNode : public Node
{
public:
    static constexpr int category = 4; // task
    SpawnArchetypeRandPosNode() : Node(node_leaf, "Spawn Archetype Rand Pos") {}
    int update() override;

    /* [property] */ Link<float> m_horizontal_range;
    /* [property] */ Link<float> m_positive_vertical_range;
    /* [property] */ Link<float> m_negative_vertical_range; // added to the height: negative is below
    /* [property] */ Link<ResourceHandler<Archetype>> m_archetype;
    /* [property] */ Link<bool> m_spwan_random;
    /* [property] */ Link<glm::vec3> m_offset_pos;
    /* [property] */ Link<bool> m_make_child;

    NODE
};
SPELL_CLASS(SpawnArchetypeRandPosNode)

// Queues the owner's destruction at the end of the frame; always success.
class DestroyNode : public Node
{
public:
    static constexpr int category = 11; // enemy
    DestroyNode() : Node(node_leaf, "Destroy") {}
    const char* description() const override { return "Destroys the owner."; }
    int update() override;

    NODE
};
SPELL_CLASS(DestroyNode)

// Sets the owner's boss life invincible (or not) together with the size of its hit box, the first
// shape of its Collider. Failure without a BossLife, or without a Collider shape to resize.
class SetInvincibility : public Node
{
public:
    static constexpr int category = 11; // enemy
    SetInvincibility() : Node(node_leaf, "Set Invincibility") {}
    const char* description() const override { return "Sets the owner's invincibility to a certain value."; }
    int update() override;

    /* [property] */ Link<bool> m_value;

    NODE
};
SPELL_CLASS(SetInvincibility)

// Makes the owner's ParticleEmitter emit m_burst_count particles at once. Failure without one.
class BurstParticleNode : public Node
{
public:
    static constexpr int category = 4; // task
    BurstParticleNode() : Node(node_leaf, "BurstParticle") {}
    int update() override;

    /* [property] */ Link<unsigned int> m_burst_count;

    NODE
};
SPELL_CLASS(BurstParticleNode)
