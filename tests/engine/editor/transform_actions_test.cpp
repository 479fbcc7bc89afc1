/*
 * Applies transform actions to objects in a fresh scene and checks the object after redo and after
 * undo. The actions are built from an object's id with its old and new values, and they receive
 * the scene only when they run. Parents stand away from the origin, so a mix-up of local and world
 * space shows in the numbers.
 */
#include "engine/core/core_fixtures.h"
#include "engine/editor/transform_actions.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace
{
bool near(const glm::vec3& a, const glm::vec3& b)
{
    // The tolerance holds per component, not for the distance between the points.
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// A quaternion and its negation are the same rotation.
bool same_rotation(const glm::quat& a, const glm::quat& b)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // accepts rotations up to about half a degree apart.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}
} // namespace

TEST(TransformActions, PositionAndScaleClosuresWriteTheirValues)
{
    ScenePtr scene = make_scene();
    Object* parent = scene->m_object_manager->create_object();
    Object* child = scene->m_object_manager->create_object();
    parent->set_world_position({10, 0, 0});
    parent->attach_child(child);
    const std::unique_ptr<Action> world(make_world_position_action(child->m_id, {1, 2, 3}, {4, 5, 6}));
    world->redo(scene.get());
    EXPECT_TRUE(near(child->get_world_position(), {4, 5, 6}));
    world->undo(scene.get());
    EXPECT_TRUE(near(child->get_world_position(), {1, 2, 3}));

    const std::unique_ptr<Action> local(make_local_position_action(child->m_id, {1, 0, 0}, {2, 0, 0}));
    local->redo(scene.get());
    // The local x of 2 under a parent at x 10 gives a world x of 12.
    EXPECT_TRUE(near(child->get_world_position(), {12, 0, 0}));

    const std::unique_ptr<Action> scale(make_local_scale_action(child->m_id, {1, 1, 1}, {2, 3, 4}));
    scale->redo(scene.get());
    EXPECT_EQ(child->m_scale, glm::vec3(2, 3, 4));
    EXPECT_TRUE(child->m_transform_changed);

    child->destroy();
    // The frame is stepped after destroy so that the object is gone when the actions look up its
    // id.
    step_frame(*scene);
    world->undo(scene.get()); // gone: nothing happens
    scale->redo(scene.get());
}

TEST(TransformActions, ARotationEnteredAsNinetyDegreesIsRebuiltTheSameWay)
{
    ScenePtr scene = make_scene();
    Object* object = scene->m_object_manager->create_object();
    const glm::quat before = object->get_world_rotation();
    // The old value is a quaternion, but the new one is given as Euler angles in degrees, as the
    // comparison with radians(90) below shows.
    const std::unique_ptr<Action> action(make_world_rotation_action(object->m_id, before, {0, 90, 0}));
    action->redo(scene.get());
    EXPECT_TRUE(same_rotation(object->get_world_rotation(), glm::quat(glm::vec3(0, glm::radians(90.0f), 0))));
    action->undo(scene.get());
    EXPECT_TRUE(same_rotation(object->get_world_rotation(), before));
}

TEST(TransformActions, UndoOfAResetPutsBackTheChildsOwnLocalValues)
{
    ScenePtr scene = make_scene();
    Object* parent = scene->m_object_manager->create_object();
    Object* child = scene->m_object_manager->create_object();
    parent->set_world_position({5, 5, 5});
    parent->attach_child(child);
    child->m_position = {1, 2, 3};
    child->m_rotation = glm::quat(glm::vec3(0.5f, 0, 0));
    child->m_scale = {2, 2, 2};
    // The fields were written directly, so the transform must be invalidated before a world value
    // is read from it.
    child->invalidate_transform();
    // The old values are handed over before redo overwrites them; undo has no other source for
    // them.
    const std::unique_ptr<Action> action(
        make_reset_transform_action(child->m_id, child->m_position, child->m_rotation, child->m_scale));
    action->redo(scene.get());
    EXPECT_EQ(child->m_position, glm::vec3(0));
    EXPECT_EQ(child->m_scale, glm::vec3(1));
    EXPECT_TRUE(near(child->get_world_position(), {5, 5, 5}));
    action->undo(scene.get());
    EXPECT_EQ(child->m_position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(same_rotation(child->m_rotation, glm::quat(glm::vec3(0.5f, 0, 0))));
    EXPECT_EQ(child->m_scale, glm::vec3(2, 2, 2));
    // The parent has no rotation or scale of its own, so the positions simply add: (5, 5, 5) + (1,
    // 2, 3).
    EXPECT_TRUE(near(child->get_world_position(), {6, 7, 8}));
}
