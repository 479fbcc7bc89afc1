// Skeletal playback: how the playback state of one animation (Animation, engine/graphics/
// animation.h) runs through an animation of a mesh (MeshAnimation), and the local transform of a
// node at a time of it. Times are in frames, speeds in frames per second. Model drives these for
// its selected animation.
#pragma once

#include <glm/mat4x4.hpp>

struct Animation;
struct MeshAnimation;

// The last frame a playback reaches: key F - 1 of a channel is never shown, so the time stays
// below F - 2 when looping and stops there when not. Animations of fewer than two frames have
// no span and are held at frame 0.
float last_frame(const MeshAnimation& animation);

// Plays entry once; m_paused keeps its value. restart: from frame 0, or from last_frame of
// animation when the speed is negative (frame 0 too when animation is null).
void start_once(Animation& entry, const MeshAnimation* animation, bool restart);
// Loops entry, un-paused; restart: from frame 0.
void start_looping(Animation& entry, bool restart);
// One step of time_step seconds: the time advances by time_step times the speed (unless paused),
// then wraps (looping) or stops at 0 or at last_frame, setting m_finished.
void advance_playback(Animation& entry, const MeshAnimation& animation, float time_step);
// The local transform of node at time from the two keys around it (the last channel of the node
// wins); rest when no channel of animation animates the node.
glm::mat4 sample_node_transform(const MeshAnimation& animation, int node, float time, const glm::mat4& rest);
