// TransformAnimator: plays a key-frame animation of its object's local transform. One key track
// each for position, scale and rotation, each optionally replaced by a smoothed track (Catmull-Rom
// subdivision of the raw keys). The animator advances its own clock by the engine's time step,
// loops or stops at its end time, can be paused, and writes the interpolated values straight into
// the owner's local position, scale and rotation. Tracks are recorded with the timeline inside the
// inspector and kept in ".animtr" files (TransformAnimationResource).
//
// Gameplay code may drive an animator itself: set the current time and the three segment indices
// to 0, call animate and set m_pause.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

class TransformAnimator : public Component
{
public:
    // A key frame: its time in seconds and a position or scale, or a rotation.
    using VectorKey = std::pair<float, glm::vec3>;
    using RotationKey = std::pair<float, glm::quat>;

    // Loads the tracks from m_anim when it is set, then restarts the clock and the three
    // indices and rebuilds the smoothed tracks.
    void enter_scene() override;

    // Animates unless the inspectors' "Edit" flag is set (the owner is being posed by hand).
    /* [link] */ void on_logic_update(const LogicUpdate& event);
    // Animates always.
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event);

    // One step: the end test (stop, or restart at 0 when looping), the clock advanced by the
    // engine's time step unless paused, then each track with at least two keys posed at the
    // current time. A segment index moves on by at most one key per call.
    void animate();

    // Inserts the key in time order, or replaces the value of the key at exactly that time.
    void set_key(std::vector<VectorKey>& track, float time, const glm::vec3& value);
    void set_key(std::vector<RotationKey>& track, float time, const glm::quat& value);
    // Rebuilds the smoothed tracks from the raw ones by their smoothing levels: level 0 leaves a
    // smoothed track as it is, level 1 runs one subdivision pass and a level L >= 2 runs L + 1.
    // The passes stop early, with a warning, where a track would grow past 262144 keys.
    void smooth();
    // Saves the tracks into m_anim, or, without one, into a new "<m_filename>.animtr" in the
    // animation folder, which m_anim then names.
    void save_animation();

    // The timeline editor, shown in the place of m_show_keyframes_guizmo: the "Edit" flag, the
    // clock, the key-frame slider while paused, "Set Keyframe", "Reset", "Smooth", the lerp
    // menu, the key paths on the renderer's debug lines and loading and saving the file. Its
    // actions record no undo step: always false.
    bool show_m_show_keyframes_guizmo();

    /* [hold] */ int m_lerp_method_index = 0; // 0 linear, 1 quadratic; any other value is linear
    /* [property] */ unsigned int m_smooth_lvl_pos = 0;
    /* [property] */ unsigned int m_smooth_lvl_sc = 0;
    /* [property] */ unsigned int m_smooth_lvl_rot = 0;
    float m_current_time = 0.0f; // the animation clock in seconds; not saved
    /* [property] */ float m_max_time = 0.0f;
    /* [property] */ bool m_loop = false;
    /* [property] */ bool m_pause = false;
    /* [property] [custom] */ bool m_show_keyframes_guizmo = false;
    /* [property] */ std::string m_filename; // name of a new ".animtr" file, without extension
    /* [property] */ ResourceHandler<TransformAnimationResource> m_anim;
    // Current segment of each track (key[index] to key[index + 1]); not saved.
    unsigned int m_key_pos_index = 0;
    unsigned int m_key_sc_index = 0;
    unsigned int m_key_rot_index = 0;
    /* [property] */ std::vector<VectorKey> m_key_positions; // ascending time
    /* [property] */ std::vector<VectorKey> m_key_scales;
    /* [property] */ std::vector<RotationKey> m_key_rotations;
    /* [property] */ std::vector<VectorKey> m_key_positions_smooth;
    /* [property] */ std::vector<VectorKey> m_key_scales_smooth;
    /* [property] */ std::vector<RotationKey> m_key_rotations_smooth;

    COMPONENT
};
SPELL_CLASS(TransformAnimator)

// The timeline's state, shared by every TransformAnimator inspector and never saved.
struct TransformAnimatorEditing
{
    bool m_edit = true; // "Edit": while set, LogicUpdate animates no animator
    bool m_key_pos = true;
    bool m_key_sc = true;
    bool m_key_rot = true;
    int m_last_frame = 0; // the "Frame" slider's value when it was last drawn
};
TransformAnimatorEditing& transform_animator_editing();

// One subdivision pass: destination becomes source plus, when it has at least three keys, three
// Catmull-Rom keys at 0.25, 0.5 and 0.75 of each segment, sorted by time.
void smooth_key_track(const std::vector<TransformAnimator::VectorKey>& source,
                      std::vector<TransformAnimator::VectorKey>& destination);
void smooth_key_track(const std::vector<TransformAnimator::RotationKey>& source,
                      std::vector<TransformAnimator::RotationKey>& destination);
