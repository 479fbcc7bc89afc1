// The inspector rows of TransformAnimator (its show_* members).
#include "engine/components/transform_animator.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/graphics/debug_draw.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/gl_context.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <imgui.h>

#include <set>
#include <vector>

namespace
{
// The index a track takes for the "Frame" slider: (position of its first key later than time)
// - 1, all bits set when that is its first key; unchanged when no key is later.
template <class Key>
void seek_track(const std::vector<Key>& track, float time, unsigned& index)
{
    // Relies on keys sorted by time. With keys at 0, 1 and 2, a time of 1.5 stops at position 2
    // and gives 1.
    for (std::size_t i = 0; i < track.size(); ++i)
    {
        if (track[i].first > time)
        {
            index = static_cast<unsigned>(i) - 1u;
            return;
        }
    }
}

// The key positions in world space, handed to the renderer as one line strip.
void queue_key_path(Object& owner, const std::vector<TransformAnimator::VectorKey>& keys,
                    const glm::vec4& color)
{
    // A line needs at least two points, and make_debug_lines is reached only with a current OpenGL
    // context.
    if (keys.size() < 2 || !gl_context_current())
        return;
    // Keys are relative to the owner's parent, so the parent's matrix takes them to world space;
    // without a parent they already are.
    const glm::mat4 parent = owner.m_parent != nullptr ? owner.m_parent->world_matrix() : glm::mat4(1.0f);
    std::vector<glm::vec3> points;
    points.reserve(keys.size());
    for (const TransformAnimator::VectorKey& key : keys)
        points.emplace_back(parent * glm::vec4(key.second, 1.0f));
    DebugLineMesh record;
    engine_state().m_graphics.m_debug_lines.push_back(
        make_debug_lines(record, points, color, debug_line_strip));
}
} // namespace

// Edits time, keys and interpolation, and queues the key paths for drawing. Order matters: the
// sliders settle m_current_time first, so Set Keyframe writes at the time just chosen.
bool TransformAnimator::show_m_show_keyframes_guizmo()
{
    TransformAnimatorEditing& editing = transform_animator_editing();
    ImGui::Checkbox("Edit", &editing.m_edit);
    ImGui::SliderFloat("Current Time", &m_current_time, 0.0f, m_max_time, "%.3f");

    // At least one track must have a key: the code below takes count - 1 as the upper bound of a
    // clamp and indexes times, which both need a count of 1 or more.
    if (m_pause && !(m_key_positions.empty() && m_key_rotations.empty() && m_key_scales.empty()))
    {
        // The set sorts the times and merges equal ones: position keys at 0 and 1 with rotation
        // keys at 0 and 2 give the three frames 0, 1, 2.
        std::set<float> distinct;
        for (const VectorKey& key : m_key_positions)
            distinct.insert(key.first);
        for (const RotationKey& key : m_key_rotations)
            distinct.insert(key.first);
        for (const VectorKey& key : m_key_scales)
            distinct.insert(key.first);
        const std::vector<float> times(distinct.begin(), distinct.end());
        const int count = static_cast<int>(times.size());
        // Finds the first key time later than now; the frame is the one before it. With times 0,
        // 1, 2 and a current time of 1.5 that is frame 1.
        const auto later = std::upper_bound(times.begin(), times.end(), m_current_time);
        float frame = later == times.end() ? 0.0f : static_cast<float>(later - times.begin()) - 1.0f;
        ImGui::SliderFloat("Frame", &frame, 0.0f, static_cast<float>(count - 1), "%.0f");
        // Before the first key the frame comes out as -1, which the clamp raises to 0.
        const int chosen = std::clamp(static_cast<int>(frame), 0, count - 1);
        // The time jumps to a key only when the frame differs from the last draw's. Otherwise a
        // time between two keys, such as 1.5, stays as the time slider left it.
        if (chosen != editing.m_last_frame)
            m_current_time = times[static_cast<std::size_t>(chosen)];
        editing.m_last_frame = chosen;
        // Each track has its own keys, so each index is looked up separately for the new time.
        seek_track(m_key_positions, m_current_time, m_key_pos_index);
        seek_track(m_key_rotations, m_current_time, m_key_rot_index);
        seek_track(m_key_scales, m_current_time, m_key_sc_index);
    }

    ImGui::Checkbox("pos", &editing.m_key_pos);
    ImGui::SameLine();
    ImGui::Checkbox("sc", &editing.m_key_sc);
    ImGui::SameLine();
    ImGui::Checkbox("rot", &editing.m_key_rot);
    ImGui::SameLine();
    if (ImGui::Button("Set Keyframe") && m_owner != nullptr)
    {
        // The ticks choose which tracks get a key; the values are the owner's own members, not its
        // world matrix.
        if (editing.m_key_pos)
            set_key(m_key_positions, m_current_time, m_owner->m_position);
        if (editing.m_key_sc)
            set_key(m_key_scales, m_current_time, m_owner->m_scale);
        if (editing.m_key_rot)
            set_key(m_key_rotations, m_current_time, m_owner->m_rotation);
    }
    if (ImGui::Button("Reset"))
    {
        m_current_time = 0.0f;
        // The indices go back along with the time, so that they don't point at keys further on.
        m_key_pos_index = m_key_sc_index = m_key_rot_index = 0;
    }
    if (ImGui::Button("Smooth"))
        smooth();
    if (ImGui::BeginMenu("Lerp Method"))
    {
        if (ImGui::MenuItem("Linear"))
            m_lerp_method_index = 0;
        if (ImGui::MenuItem("Quadratic"))
            m_lerp_method_index = 1;
        ImGui::EndMenu();
    }

    if (m_owner != nullptr)
    {
        // Queued on each draw of this row, so the path follows edited keys and a moved parent.
        queue_key_path(*m_owner, m_key_positions, glm::vec4(1.0f));
        // The smoothed path is drawn as well only when the smoothing level isn't 0.
        if (m_smooth_lvl_pos != 0)
            queue_key_path(*m_owner, m_key_positions_smooth, glm::vec4(1.0f / 255.0f, 0.0f, 0.0f, 1.0f));
    }

    if (m_anim)
    {
        if (ImGui::Button("LoadAnim"))
            m_anim->load_into(*this);
        // Inside the condition, so SaveAnim joins this line only when LoadAnim was drawn.
        ImGui::SameLine();
    }
    if (ImGui::Button("SaveAnim"))
        save_animation();
    return false;
}
