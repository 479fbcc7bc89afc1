/*
 * Builds undoable actions for an object's position, rotation and scale. Each factory passes the
 * old value, the new value and a writer to make_transform_action, which wraps them in two
 * closures. The closures look the object up by id when they run, and do nothing if it is not
 * found. World variants write through the object's setters, while local variants assign the
 * members and invalidate the transform themselves.
 */
#include "engine/editor/transform_actions.h"

#include "engine/core/object.h"
#include "engine/editor/edit_with_undo.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
// Degrees to radians as the inspector converts its angles.
constexpr float degrees_to_radians = 0.017453292f;

// The vector is read as Euler angles about x, y and z. For example, (90, 0, 0) becomes about
// 1.5708 radians and the quaternion w = 0.7071, x = 0.7071.
glm::quat rotation_from_degrees(const glm::vec3& degrees)
{
    return glm::quat(degrees * degrees_to_radians);
}

// The member is assigned directly, with no setter involved, so the invalidation has to be
// requested here.
void write_local_position(Object& object, const glm::vec3& position)
{
    object.m_position = position;
    object.invalidate_transform();
}

// Besides invalidating, this raises m_transform_changed by hand, as write_local_scale does.
void write_local_rotation(Object& object, const glm::quat& rotation)
{
    object.invalidate_transform();
    object.m_transform_changed = true;
    object.m_rotation = rotation;
}

void write_local_scale(Object& object, const glm::vec3& scale)
{
    object.invalidate_transform();
    object.m_scale = scale;
    object.m_transform_changed = true;
}

// An action whose two closures write value_before and value_after with write.
template <class Before, class After, class Write>
Action* make_transform_action(std::uint64_t id, const Before& before, const After& after, Write write)
{
    // Everything is captured by value, since the reference parameters may be gone when the action
    // runs. The id is kept instead of an Object pointer, which would dangle once the object is
    // destroyed.
    return make_undo_redo_action(
        [id, before, write](Scene* scene)
        {
            if (Object* object = find_object(scene, id))
                write(*object, before);
        },
        [id, after, write](Scene* scene)
        {
            if (Object* object = find_object(scene, id))
                write(*object, after);
        });
}
} // namespace

// The setter is wrapped in a lambda because the writer is called as write(object, value), which a
// member function pointer does not allow.
Action* make_world_position_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after)
{
    return make_transform_action(
        id, before, after, [](Object& object, const glm::vec3& value) { object.set_world_position(value); });
}

Action* make_local_position_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after)
{
    return make_transform_action(id, before, after, write_local_position);
}

// The old rotation stays a quaternion, so undoing restores it without a detour through angles;
// only the new one is converted, once, while the action is built.
Action* make_world_rotation_action(std::uint64_t id, const glm::quat& before, const glm::vec3& after_degrees)
{
    return make_transform_action(id, before, rotation_from_degrees(after_degrees),
                                 [](Object& object, const glm::quat& value)
                                 { object.set_world_rotation(value); });
}

Action* make_local_rotation_action(std::uint64_t id, const glm::quat& before, const glm::vec3& after_degrees)
{
    return make_transform_action(id, before, rotation_from_degrees(after_degrees), write_local_rotation);
}

Action* make_world_scale_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after)
{
    return make_transform_action(
        id, before, after, [](Object& object, const glm::vec3& value) { object.set_world_scale(value); });
}

Action* make_local_scale_action(std::uint64_t id, const glm::vec3& before, const glm::vec3& after)
{
    return make_transform_action(id, before, after, write_local_scale);
}

// One action covers all three parts, so a single undo brings back position, rotation and scale
// together.
Action* make_reset_transform_action(std::uint64_t id, const glm::vec3& position, const glm::quat& rotation,
                                    const glm::vec3& scale)
{
    struct Local
    {
        glm::vec3 m_position;
        glm::quat m_rotation;
        glm::vec3 m_scale;
    };
    // The quaternion constructor takes w first, so this is the identity rotation, next to a zero
    // position and unit scale.
    const Local reset{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f)};
    return make_transform_action(id, Local{position, rotation, scale}, reset,
                                 [](Object& object, const Local& local)
                                 {
                                     write_local_position(object, local.m_position);
                                     write_local_rotation(object, local.m_rotation);
                                     write_local_scale(object, local.m_scale);
                                 });
}
