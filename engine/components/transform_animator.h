// TransformAnimator: animates its object's position, scale and rotation along key frames
//. Its handlers are connected now; playback and the key-frame editor come with
// the renderer.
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

    // Advances the animation (TransformAnimator::animate, with the renderer).
    /* [link] */ void on_logic_update(const LogicUpdate& event) {}
    /* [link] */ void on_logic_update_editor(const LogicUpdateEditor& event) {}

    // The key-frame timeline editor; it comes with transform animation playback, until then it
    // draws nothing and reports no change.
    bool show_m_show_keyframes_guizmo() { return false; }

    /* [hold] */ int m_lerp_method_index = 0;
    /* [property] */ unsigned int m_smooth_lvl_pos = 0;
    /* [property] */ unsigned int m_smooth_lvl_sc = 0;
    /* [property] */ unsigned int m_smooth_lvl_rot = 0;
    /* [property] */ float m_max_time = 0.0f;
    /* [property] */ bool m_loop = false;
    /* [property] */ bool m_pause = false;
    /* [property] [custom] */ bool m_show_keyframes_guizmo = false;
    /* [property] */ std::string m_filename;
    /* [property] */ ResourceHandler<TransformAnimationResource> m_anim;
    /* [property] */ std::vector<VectorKey> m_key_positions;
    /* [property] */ std::vector<VectorKey> m_key_scales;
    /* [property] */ std::vector<RotationKey> m_key_rotations;
    /* [property] */ std::vector<VectorKey> m_key_positions_smooth;
    /* [property] */ std::vector<VectorKey> m_key_scales_smooth;
    /* [property] */ std::vector<RotationKey> m_key_rotations_smooth;

    COMPONENT
};
SPELL_CLASS(TransformAnimator)
