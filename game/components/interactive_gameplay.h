// Activation by gameplay: triggers that fire an activation group (a button hit by a weapon,
// an arena the player enters), and the components that a group activates (bridges, arena
// walls). An activated component is listed in its scene's m_activation_groups under its
// m_event_id while it is in the scene; firing group g calls activate on every entry listed
// under g, in the order they entered.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/graphics/particles.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <set>

class Scene;

// Calls activate on every component listed under group in the scene's activation groups, in
// list order; a group that is not listed yet gets an empty list.
void activate_group(Scene& scene, std::uint32_t group);

// Fires group m_event_id when a sword or an arrow hits it, then removes itself.
class InteractiveButtonGameplay : public Component
{
public:
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);

    /* [property] */ unsigned int m_event_id = 0; // group fired

    COMPONENT
};
SPELL_CLASS(InteractiveButtonGameplay)

// Closes the arena when the player enters (group m_event_start_id) and opens it once the
// enemies inside are beaten (group m_event_finish_id).
class InteractiveArenaGameplay : public Component
{
public:
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    /* [link] */ void on_collision_started(const OnCollisionStarted& event);
    /* [link] */ void on_collision_ended(const OnCollisionEnded& event);

    /* [property] */ unsigned int m_event_start_id = 0;  // group fired when the fight starts
    /* [property] */ unsigned int m_event_finish_id = 0; // group fired when it is won

    // The enemies that touched the volume before the fight started and have not left it.
    std::set<Object*> m_enemies_inside;
    bool m_started = false;
    // The scene's number of enemies when the player entered.
    int m_enemy_count_at_start = 0;

    COMPONENT
};
SPELL_CLASS(InteractiveArenaGameplay)

// The base of what an activation group activates. On its own it joins no group and is never
// activated.
class ActivateWithGameplay : public Component
{
public:
    // The operation a group's trigger calls; this form marks the component as triggered.
    virtual void activate();

    bool m_triggered = false; // not saved

protected:
    // Lists this component in its scene's m_activation_groups under group (after leaving the
    // group it is in, if any). leave_group takes it out of the group it joined, so a change of
    // the group number meanwhile leaves no stale entry behind.
    void join_group(std::uint32_t group);
    void leave_group();

private:
    bool m_in_group = false;
    std::int32_t m_joined_group = 0;

    COMPONENT
};
SPELL_CLASS(ActivateWithGameplay)

// A bridge that moves to m_active_position over m_transition_time once activated. (The
// comment among its bases names Component for the component generator, which recognises a
// component class by a base of that name.)
class ActivateBridge : public ActivateWithGameplay /* a Component through ActivateWithGameplay */
{
public:
    // Joins the group m_event_id of its scene; leave_scene leaves it.
    void enter_scene() override;
    void leave_scene() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ unsigned int m_event_id = 0;                   // activation group
    /* [property] */ glm::vec3 m_active_position{0.0f, 0.0f, 0.0f}; // local position reached
    /* [property] */ float m_transition_time = 0.0f;                // seconds the move lasts
    /* [property] */ bool m_transitioning = false;

    glm::vec3 m_start_position{0.0f, 0.0f, 0.0f}; // world position on entering the scene
    float m_timer = 0.0f;                         // seconds since the move started

    COMPONENT
};
SPELL_CLASS(ActivateBridge)

// An arena wall that flips between solid-and-shown and ghost-and-hidden at every activation
// (named a Component for the generator as ActivateBridge is).
class ActivateArenaWall : public ActivateWithGameplay /* a Component through ActivateWithGameplay */
{
public:
    // Joins the group m_event_id of its scene; leave_scene leaves it.
    void enter_scene() override;
    void leave_scene() override;
    void activate() override;

    /* [link] */ void on_logic_update(const LogicUpdate& event);

    /* [property] */ unsigned int m_event_id = 0; // activation group
    /* [property] */ bool m_ghost = false;        // ghost flag the wall's shapes take at the next flip
    /* [property] */ bool m_visible = true;       // visible flag its model takes at the next flip
    /* [property] */ ParticleEmitterData m_data;  // dust effect of every activation

    ParticleID m_effect_id;        // the dust emitter, -1 when none
    bool m_update_pending = false; // an activation waits to reach the shapes and the model
    float m_update_timer = 0.0f;   // seconds since that activation

private:
    // The dust emitter stops and goes after its particles' longest life.
    void release_dust();

    COMPONENT
};
SPELL_CLASS(ActivateArenaWall)
