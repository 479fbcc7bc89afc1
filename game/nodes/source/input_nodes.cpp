/*
 * These nodes turn device state into tree results and drive the owner's sounds, animations and
 * debug shapes. Values pass between nodes through fields read and written with get(), such as a
 * stick direction, the current ability or a sound channel. Input that is absent gives failure in
 * the key and stick nodes, so a parent can branch on it. The animation nodes act once on entry,
 * while the others act on each update.
 */
#include "game/nodes/input_nodes.h"

#include "engine/audio/backend/audio.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_reference.h"
#include "game/nodes/source/world_queries.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace
{
constexpr int key_q = 81;
constexpr int key_e = 69;

// The animated Model of the owner: one with at least one animation entry, or null.
Model* animated_model(Object* owner)
{
    // A missing Model and one without animations both come back as null, so callers need one test
    // before they use the list.
    Model* model = owner->get_component<Model>();
    return model != nullptr && !model->m_animations.empty() ? model : nullptr;
}
} // namespace

// ---- Input ---------------------------------------------------------------------------------------------

int InputNode::update()
{
    const PressType mode = m_type.get();
    bool condition = false;
    switch (m_what_kind.get())
    {
    case ControllerType::keyboard:
        condition = key_state(m_key.get(), mode);
        break;
    case ControllerType::mouse:
        condition = mouse_state(m_m_button.get(), mode);
        break;
    case ControllerType::controller:
        condition = pad_state(m_c_button.get(), mode);
        break;
    default:
        return node_failure;
    }
    // A met condition without a child still fails. Otherwise the first child's result becomes this
    // node's own, and further children are not ticked.
    if (!condition || m_children.empty())
        return node_failure;
    return m_children.front()->tick();
}

// Q and E pressed in the same frame cancel each other and clear the ability. Without a press the
// earlier choice stands, and the result is success either way, so this node does not hold up a
// sequence.
int InputCheckNode::update()
{
    const bool q = key_state(key_q, PressType::triggered);
    const bool e = key_state(key_e, PressType::triggered);
    if (q && e)
        m_current_ability.get() = Ability::none;
    else if (q)
        m_current_ability.get() = m_left_ability.get();
    else if (e)
        m_current_ability.get() = m_right_ability.get();
    return node_success;
}

int StickInputNode::update()
{
    glm::vec2 v(0.0f);
    int count = 0;
    // Only the axes the pad reports are read: a pad with fewer reads (0, 0) for that stick.
    if (const float* axes = gamepad_axes(&count))
    {
        const ControllerStick stick = m_stick.get();
        if (stick == ControllerStick::left && count >= 2)
            v = glm::vec2(axes[0], axes[1]);
        else if (stick == ControllerStick::right && count >= 4)
            v = glm::vec2(axes[2], axes[3]);
    }
    // The direction is written on failure too, so a released stick leaves (0, 0) and not its last
    // direction. Only an exact zero fails: a reading of 0.01 on one axis is a success.
    m_dir.get() = v;
    return v.x == 0.0f && v.y == 0.0f ? node_failure : node_success;
}

// ---- Sound -------------------------------------------------------------------------------------------

int PlaySoundNode::update()
{
    // The music steps back while a tree plays effects.
    if (const audio::ChannelGroup music = audio_state().channel_groups[channel_group_music])
        fmod_check(music.set_volume(0.5f));
    Sound* sound = m_sound.get().get();
    if (sound == nullptr)
        return node_failure;
    const int channel = sound->play(channel_group_effects);
    m_channel.get() = static_cast<unsigned int>(channel);
    if (!m_2D.get())
    {
        // Without a player the listener counts as next to the sound.
        const glm::vec3 position = m_owner->get_world_position();
        Object* player = player_object();
        const float d = player != nullptr ? glm::length(player->get_world_position() - position) : 0.0f;
        set_channel_3d(channel);
        set_channel_position(channel, position);
        // Volume falls with distance: 10 at distance 0, 1 at distance 9 and 0.5 at distance 19.
        // The node's own volume, when enabled, scales this result; in the 2D branch it is used as
        // it is.
        float volume = 10.0f / std::max(1.0f, d + 1.0f);
        if (m_change_volume.get())
            volume *= m_volume.get();
        set_channel_volume(channel, volume);
    }
    else if (m_change_volume.get())
    {
        set_channel_volume(channel, m_volume.get());
    }
    return node_success;
}

int StopSoundNode::update()
{
    // The number is stored unsigned by PlaySoundNode and cast back here. A channel that no longer
    // exists is reported as failure.
    const int channel = static_cast<int>(m_channel.get());
    if (!channel_exists(channel))
        return node_failure;
    stop_channel(channel);
    return node_success;
}

// ---- Animation -------------------------------------------------------------------------------------------

void StartAnimationNode::on_enter()
{
    Model* model = animated_model(m_owner);
    const int index = m_index.get();
    // The negative test comes before the cast to an unsigned type. An index outside the list
    // leaves the current animation as it was.
    if (model == nullptr || index < 0 || static_cast<std::size_t>(index) >= model->m_animations.size())
        return;
    if (m_loop.get())
        model->loop_animation(static_cast<unsigned>(index), m_restart.get());
    else
        model->play_animation(static_cast<unsigned>(index), m_restart.get());
    // The speed is set after the start call, because it goes to whichever entry the model has
    // selected by then. A node speed of 0.5 is stored as 12.
    model->m_animations[model->m_selected_animation].m_animation_speed = m_speed.get() * 24.0f;
}

void StopAnimationNode::on_enter()
{
    Model* model = animated_model(m_owner);
    if (model == nullptr || model->m_selected_animation >= model->m_animations.size())
        return;
    Animation& entry = model->m_animations[model->m_selected_animation];
    // Stopping rewinds the entry and switches the model's animating off; pausing keeps m_time, so
    // the pose reached is not lost.
    if (m_stop.get())
    {
        entry.m_time = 0.0f;
        model->m_animate = false;
    }
    else
    {
        entry.m_paused = true;
    }
}

// ---- Debug ---------------------------------------------------------------------------------------------

int DrawPlaneNode::update()
{
    // m_y fills the z component, so the two values span the ground plane and the height stays 1.
    engine_state().m_graphics.add_debug_box(m_owner->get_world_position(),
                                            glm::vec3(m_x.get(), 1.0f, m_y.get()), glm::vec3(0.0f),
                                            glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    return node_success;
}
