/*
 * Moves an animation's playback time and turns a time, counted in keys, into a node's transform.
 * The two start functions set the flags and, on restart, the time; advance_playback then moves
 * that time and wraps or clamps it using last_frame. sample_node_transform changes no state: the
 * whole part of the time picks the keys and the fraction blends them.
 */
#include "engine/graphics/skeletal_playback.h"

#include "engine/graphics/animation.h"
#include "engine/resources/mesh.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

float last_frame(const MeshAnimation& animation)
{
    // A count of 10 gives 8; counts of 2 or less give 0, which advance_playback treats as a single
    // pose.
    return std::max(static_cast<float>(animation.m_frame_count - 2), 0.0f);
}

void start_once(Animation& entry, const MeshAnimation* animation, bool restart)
{
    entry.m_loop = false;
    entry.m_finished = false;
    if (!restart)
        return;
    // Backward play ends once the time drops below 0, so it has to begin at the last frame;
    // without an animation that frame is unknown and 0 is used.
    if (entry.m_animation_speed >= 0.0f || animation == nullptr)
        entry.m_time = 0.0f;
    else
        entry.m_time = last_frame(*animation);
}

void start_looping(Animation& entry, bool restart)
{
    entry.m_paused = false;
    entry.m_loop = true;
    entry.m_finished = false;
    if (restart)
        entry.m_time = 0.0f;
}

void advance_playback(Animation& entry, const MeshAnimation& animation, float time_step)
{
    const float last = last_frame(animation);
    if (!entry.m_paused)
        entry.m_time += time_step * entry.m_animation_speed;
    if (last <= 0.0f)
    {
        // Nothing to play through: the one pose stays, and a one-shot is over at once.
        entry.m_time = 0.0f;
        entry.m_finished = !entry.m_loop;
        return;
    }
    if (entry.m_loop)
    {
        // With last = 8, a time of -0.5 becomes 7.5, while 8.3 wraps to 0.3 and exactly 8 to 0.
        if (entry.m_time < 0.0f)
            entry.m_time = last - std::fabs(entry.m_time);
        entry.m_time = std::fmod(entry.m_time, last);
    }
    else if (entry.m_animation_speed < 0.0f && entry.m_time < 0.0f)
    {
        entry.m_time = 0.0f;
        entry.m_finished = true;
    }
    else if (entry.m_time > last)
    {
        entry.m_time = last;
        entry.m_finished = true;
    }
}

glm::mat4 sample_node_transform(const MeshAnimation& animation, int node, float time, const glm::mat4& rest)
{
    glm::mat4 transform = rest;
    for (const MeshChannel& channel : animation.m_channels)
    {
        if (channel.m_node_index != node)
            continue;
        if (channel.m_keys.empty())
            break;
        // With two or more keys the final one is not sampled: 10 keys give span 9, so time 3.25
        // blends keys 3 and 4 by 0.25.
        const int span = static_cast<int>(channel.m_keys.size()) - 1;
        const int whole = static_cast<int>(time);
        // A single key is a fixed pose; a time written below 0 still picks keys inside the channel.
        const int i0 = span == 0 ? 0 : ((whole % span) + span) % span;
        const int i1 = span == 0 ? 0 : (i0 + 1) % span;
        const float f = time - static_cast<float>(whole);
        const MeshKey& k0 = channel.m_keys[static_cast<size_t>(i0)];
        const MeshKey& k1 = channel.m_keys[static_cast<size_t>(i1)];
        const glm::vec3 position = k0.m_position + (k1.m_position - k0.m_position) * f;
        const glm::vec3 scale = k0.m_scale + (k1.m_scale - k0.m_scale) * f;
        const glm::quat rotation = glm::slerp(k0.m_rotation, k1.m_rotation, f);
        // Scale applies first, then rotation, then translation; the product replaces rest instead
        // of being combined with it.
        transform = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                    glm::scale(glm::mat4(1.0f), scale);
    }
    return transform;
}
