#include "engine/components/transform_animator.h"

#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/graphics/debug_draw.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <set>
#include <string>

TransformAnimatorEditing& transform_animator_editing()
{
    static TransformAnimatorEditing editing;
    return editing;
}

namespace
{
// ---- Interpolation ---------------------------------------------------------------------------

glm::vec3 interpolate(const glm::vec3& a, const glm::vec3& b, float t, int method)
{
    // 1 eases in; every other index (0, or an out-of-range value read from a file) is linear.
    const float weight = method == 1 ? t * t : t;
    return (b - a) * weight + a;
}

// Component-wise on all four components, without normalising. Unlike glm's quaternion lerp, a
// fraction outside [0, 1] (a clock before the segment's first key) extrapolates instead of
// failing an assertion.
glm::quat interpolate(const glm::quat& a, const glm::quat& b, float t, int)
{
    return glm::quat(a.w * (1.0f - t) + b.w * t, a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t,
                     a.z * (1.0f - t) + b.z * t);
}

// The uniform Catmull-Rom spline at s between p1 and p2, per component.
template <class V>
V catmull_rom(const V& p0, const V& p1, const V& p2, const V& p3, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float f0 = 2.0f * s2 - s3 - s;
    const float f1 = 3.0f * s3 - 5.0f * s2 + 2.0f;
    const float f2 = 4.0f * s2 - 3.0f * s3 + s;
    const float f3 = s3 - s2;
    return (p0 * f0 + p1 * f1 + p2 * f2 + p3 * f3) * 0.5f;
}

glm::quat catmull_rom(const glm::quat& p0, const glm::quat& p1, const glm::quat& p2, const glm::quat& p3,
                      float s)
{
    const auto v = [](const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); };
    const glm::vec4 r = catmull_rom(v(p0), v(p1), v(p2), v(p3), s);
    return glm::quat(r.w, r.x, r.y, r.z);
}

template <class Key>
bool earlier(const Key& a, const Key& b)
{
    return a.first < b.first;
}

// ---- Tracks ------------------------------------------------------------------------------------

// Poses one part of the transform from a track at time; the segment index moves on by at most
// one key. Returns the value to write, or false when the track is skipped (fewer than two keys,
// or an index at or past the last segment).
template <class Key, class Value>
bool pose_track(const std::vector<Key>& track, unsigned& index, float time, int method, Value& value)
{
    const std::size_t count = track.size();
    if (count < 2 || index >= count - 1)
        return false;
    const Key& from = track[index];
    const Key& to = track[index + 1];
    const float fraction = (time - from.first) / (to.first - from.first);
    if (fraction > 1.0f)
    {
        ++index;
        value = track[index].second; // between key[index] and itself
        return true;
    }
    value = interpolate(from.second, to.second, fraction, method);
    return true;
}

template <class Key>
void set_track_key(std::vector<Key>& track, float time, const decltype(Key::second)& value)
{
    const auto found = std::lower_bound(track.begin(), track.end(), time,
                                        [](const Key& key, float wanted) { return key.first < wanted; });
    if (found != track.end() && found->first == time)
    {
        found->second = value;
        return;
    }
    track.emplace_back(time, value);
    std::sort(track.begin(), track.end(), earlier<Key>);
}

template <class Key>
void smooth_track(const std::vector<Key>& source, std::vector<Key>& destination)
{
    destination = source;
    const std::size_t count = source.size();
    if (count < 3)
        return;
    destination.reserve(count + 3 * (count - 1));
    for (std::size_t j = 0; j + 1 < count; ++j)
    {
        const auto& p0 = source[j == 0 ? 0 : j - 1].second;
        const auto& p1 = source[j].second;
        const auto& p2 = source[j + 1].second;
        const auto& p3 = source[j + 2 < count ? j + 2 : count - 1].second;
        for (const float s : {0.25f, 0.5f, 0.75f})
        {
            const float time = (source[j + 1].first - source[j].first) * s + source[j].first;
            destination.emplace_back(time, catmull_rom(p0, p1, p2, p3, s));
        }
    }
    // Stable, so that keys of equal time keep the source key first.
    std::stable_sort(destination.begin(), destination.end(), earlier<Key>);
}

// Each pass makes about four times as many keys; the passes stop before a smoothed track would
// grow beyond this, so that a high level (read from a file, or mistyped) cannot exhaust memory.
constexpr std::size_t max_smoothed_keys = std::size_t{1} << 18;

// Level 1 runs one pass; a level L >= 2 runs one pass and then L more, each on a copy. Passes
// that would change nothing (fewer than three keys) are not run, and the passes stop, with a
// warning naming the level's member, where the next one would pass max_smoothed_keys.
template <class Key>
void smooth_to_level(const std::vector<Key>& raw, std::vector<Key>& smoothed, unsigned level,
                     const char* member)
{
    if (level == 0)
        return;
    smooth_track(raw, smoothed);
    if (level < 2)
        return;
    for (unsigned pass = 0; pass < level; ++pass)
    {
        const std::size_t count = smoothed.size();
        if (count < 3)
            return;
        if (count + 3 * (count - 1) > max_smoothed_keys)
        {
            report_warning(std::string(member) + " " + std::to_string(level) +
                           " is too high: smoothing stops at " + std::to_string(count) + " keys");
            return;
        }
        const std::vector<Key> copy = smoothed;
        smooth_track(copy, smoothed);
    }
}
} // namespace

void smooth_key_track(const std::vector<TransformAnimator::VectorKey>& source,
                      std::vector<TransformAnimator::VectorKey>& destination)
{
    smooth_track(source, destination);
}

void smooth_key_track(const std::vector<TransformAnimator::RotationKey>& source,
                      std::vector<TransformAnimator::RotationKey>& destination)
{
    smooth_track(source, destination);
}

// ---- The component -------------------------------------------------------------------------------

void TransformAnimator::enter_scene()
{
    if (m_anim)
        m_anim->load_into(*this);
    m_current_time = 0.0f;
    m_key_pos_index = m_key_sc_index = m_key_rot_index = 0;
    smooth();
}

void TransformAnimator::on_logic_update(const LogicUpdate&)
{
    if (!transform_animator_editing().m_edit)
        animate();
}

void TransformAnimator::on_logic_update_editor(const LogicUpdateEditor&)
{
    animate();
}

void TransformAnimator::animate()
{
    if (m_current_time > m_max_time)
    {
        if (!m_loop)
            return;
        m_current_time = 0.0f;
        m_key_pos_index = m_key_sc_index = m_key_rot_index = 0;
    }
    if (!m_pause)
        m_current_time += delta_time;
    if (m_owner == nullptr)
        return;
    Object& owner = *m_owner;

    glm::vec3 vector;
    if (pose_track(m_smooth_lvl_pos != 0 ? m_key_positions_smooth : m_key_positions, m_key_pos_index,
                   m_current_time, m_lerp_method_index, vector))
    {
        owner.m_position = vector;
        owner.invalidate_transform();
    }
    if (pose_track(m_smooth_lvl_sc != 0 ? m_key_scales_smooth : m_key_scales, m_key_sc_index, m_current_time,
                   m_lerp_method_index, vector))
    {
        owner.invalidate_transform();
        owner.m_scale = vector;
        owner.m_transform_changed = true;
    }
    glm::quat rotation;
    if (pose_track(m_smooth_lvl_rot != 0 ? m_key_rotations_smooth : m_key_rotations, m_key_rot_index,
                   m_current_time, m_lerp_method_index, rotation))
    {
        owner.invalidate_transform();
        owner.m_transform_changed = true;
        owner.m_rotation = rotation;
    }
}

void TransformAnimator::set_key(std::vector<VectorKey>& track, float time, const glm::vec3& value)
{
    set_track_key(track, time, value);
}

void TransformAnimator::set_key(std::vector<RotationKey>& track, float time, const glm::quat& value)
{
    set_track_key(track, time, value);
}

void TransformAnimator::smooth()
{
    smooth_to_level(m_key_positions, m_key_positions_smooth, m_smooth_lvl_pos, "m_smooth_lvl_pos");
    smooth_to_level(m_key_scales, m_key_scales_smooth, m_smooth_lvl_sc, "m_smooth_lvl_sc");
    smooth_to_level(m_key_rotations, m_key_rotations_smooth, m_smooth_lvl_rot, "m_smooth_lvl_rot");
}

void TransformAnimator::save_animation()
{
    if (m_anim)
    {
        m_anim->save(*this);
        return;
    }
    // An empty name would make the hidden file ".animtr", which no resource scan finds again.
    if (m_filename.empty())
    {
        report_warning("The animation has no file name: nothing was saved");
        return;
    }
    ResourceManager* manager = current_resource_manager();
    if (manager == nullptr)
        return; // no resources to create the file in
    // A name that is no valid file name is refused (and warned about) and m_anim stays null.
    m_anim = create_animation_resource(*manager, m_filename + ".animtr", *this);
}
