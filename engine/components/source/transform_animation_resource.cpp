#include "engine/components/transform_animator.h"
#include "engine/resources/json_resources.h"
#include "engine/serialization/pointer_document.h"

namespace
{
// The six tracks in the order they are written and read, with their members in the document.
template <class Animator, class Visit>
void for_each_track(Animator& animator, Visit&& visit)
{
    visit("KeyPos", animator.m_key_positions);
    visit("KeySc", animator.m_key_scales);
    visit("KeyRot", animator.m_key_rotations);
    visit("KeyPosS", animator.m_key_positions_smooth);
    visit("KeyScS", animator.m_key_scales_smooth);
    visit("KeyRotS", animator.m_key_rotations_smooth);
}
} // namespace

void TransformAnimationResource::save(const TransformAnimator& animator)
{
    // A fresh object: whatever the document held before (even a value that is not an object)
    // is replaced.
    Json::Value document(Json::objectValue);
    for_each_track(animator, [&](const char* key, const auto& track)
                   { document[key] = write_pointer_document(track); });
    save_json_resource(*this, document);
}

void TransformAnimationResource::load_into(TransformAnimator& animator)
{
    // An unreadable file is reported by the load and leaves every track as it is.
    if (!is_loaded())
        load();
    for_each_track(animator,
                   [&](const char* key, auto& track)
                   {
                       // Appended rather than "literal" + std::string(...): g++ 12 warns falsely
                       // (-Wrestrict) on a literal added to a temporary string.
                       read_pointer_document(
                           track, json_member(m_document, key),
                           std::string("\"").append(key).append("\" of the animation ").append(m_name));
                   });
}
