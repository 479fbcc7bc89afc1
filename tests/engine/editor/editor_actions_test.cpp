/*
 * Runs the undo and redo of editor actions directly on a live scene, with no undo stack in
 * between. A test builds a scene, fills an action's record by hand or through its constructor,
 * then calls undo and redo and inspects the objects. The records refer to objects by id, so an
 * action can be called again after its object was destroyed or recreated. Where a destroyed object
 * must be gone, step_frame runs before the next lookup or call.
 */
#include "editor_fixtures.h"
#include "engine/core/core_fixtures.h"
#include "engine/editor/editor_actions.h"
#include "support/report_capture.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace
{
// Compares each component with an absolute tolerance, since reparenting can leave rounding in a
// world position: 3.00005 matches 3, 3.001 does not.
bool near(const glm::vec3& a, const glm::vec3& b)
{
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

Object* make_object(Scene& scene, const char* name, glm::vec3 position = glm::vec3(0.0f))
{
    Object* object = scene.m_object_manager->create_object();
    object->m_name = name;
    object->set_world_position(position);
    return object;
}
} // namespace

TEST(EditorActions, ObjectCreationUndoDestroysAndRedoBringsTheIdBack)
{
    ScenePtr scene = make_scene();
    Object* made = make_object(*scene, "made");
    // Gives the object something to lose: the empty component list after redo shows that redo
    // makes a bare object and does not restore the old one.
    made->add_component<FxBody>();
    ActionObjectCreation action;
    action.m_id = made->m_id;

    action.undo(scene.get());
    step_frame(*scene);
    EXPECT_EQ(find_object(scene.get(), action.m_id), nullptr);
    action.undo(scene.get()); // gone already: nothing happens
    step_frame(*scene);

    action.redo(scene.get());
    Object* back = find_object(scene.get(), action.m_id);
    ASSERT_NE(back, nullptr);
    // The name was "made" before the undo, so only the id survives the round trip.
    EXPECT_EQ(back->m_name, "object");
    EXPECT_TRUE(back->m_components.empty());
    EXPECT_EQ(back->m_scene, scene.get());
    action.redo(scene.get()); // the id is taken: the object stays the one there is
    EXPECT_EQ(find_object(scene.get(), action.m_id), back);
}

TEST(EditorActions, FolderCreationRedoGivesTheNamedObjectWithItsComponent)
{
    ScenePtr scene = make_scene();
    ActionObjectCreationWithComponents<FxTuning> action;
    // No object was created beforehand, so redo has to build one under exactly this id.
    action.m_id = 40;
    action.m_name = "folder";
    action.redo(scene.get());
    Object* folder = find_object(scene.get(), 40);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->m_name, "folder");
    ASSERT_EQ(folder->m_components.size(), 1u);
    EXPECT_NE(folder->get_component<FxTuning>(), nullptr);
    action.undo(scene.get());
    step_frame(*scene);
    EXPECT_EQ(find_object(scene.get(), 40), nullptr);
}

TEST(EditorActions, RenameSetsTheRecordedTexts)
{
    ScenePtr scene = make_scene();
    // The starting name matches neither recorded text, so "before" can only come from the action's
    // record, not from the object's current state.
    Object* object = make_object(*scene, "later");
    TextUndoRedo action;
    action.m_id = object->m_id;
    action.m_old_text = "before";
    action.m_new_text = "after";
    action.undo(scene.get());
    EXPECT_EQ(object->m_name, "before");
    action.redo(scene.get());
    EXPECT_EQ(object->m_name, "after");
    object->destroy();
    step_frame(*scene);
    action.undo(scene.get()); // the object is gone: nothing happens
}

TEST(EditorActions, AddChildMovesBetweenParentsKeepingTheWorldTransform)
{
    ScenePtr scene = make_scene();
    Object* a = make_object(*scene, "a", {1, 0, 0});
    Object* b = make_object(*scene, "b", {0, 5, 0});
    Object* child = make_object(*scene, "child", {3, 3, 3});
    a->attach_child(child);
    b->attach_child(child); // the recorded change: from a to b
    ActionAddChild action;
    action.m_child_id = child->m_id;
    action.m_previous_parent_id = a->m_id;
    action.m_new_parent_id = b->m_id;

    // The parents sit at different places to expose a kept local offset. Under b the child's
    // offset is (3, -2, 3); carried over to a at (1, 0, 0) it would give (4, -2, 3) instead of (3,
    // 3, 3).
    action.undo(scene.get());
    EXPECT_EQ(child->m_parent, a);
    EXPECT_TRUE(b->m_children.empty());
    EXPECT_TRUE(near(child->get_world_position(), {3, 3, 3}));
    action.redo(scene.get());
    EXPECT_EQ(child->m_parent, b);
    EXPECT_TRUE(a->m_children.empty());
    EXPECT_TRUE(near(child->get_world_position(), {3, 3, 3}));

    // Recorded for an object that had no parent: undo leaves it at the top level.
    action.m_previous_parent_id = no_object_id;
    // The redo above left the child under b, so this undo has to detach it rather than find it
    // already free.
    action.undo(scene.get());
    EXPECT_EQ(child->m_parent, nullptr);
    EXPECT_TRUE(near(child->get_world_position(), {3, 3, 3}));
}

TEST(EditorActions, AddChildSkipsAParentThatIsGoneOrWouldMakeACycle)
{
    ScenePtr scene = make_scene();
    Object* a = make_object(*scene, "a");
    Object* b = make_object(*scene, "b");
    ActionAddChild action;
    action.m_child_id = a->m_id;
    action.m_previous_parent_id = no_object_id;
    action.m_new_parent_id = b->m_id;
    // The scene changed since the recording: b now hangs under a, so a cannot go under b.
    a->attach_child(b);
    ReportCapture reports;
    action.redo(scene.get());
    EXPECT_EQ(a->m_parent, nullptr);
    EXPECT_EQ(b->m_parent, a);
    b->destroy();
    step_frame(*scene);
    action.redo(scene.get()); // the new parent is gone: skipped
    EXPECT_EQ(a->m_parent, nullptr);
}

TEST(EditorActions, RemoveParentUndoAttachesAgainAndRedoDetaches)
{
    ScenePtr scene = make_scene();
    Object* parent = make_object(*scene, "parent", {2, 0, 0});
    Object* child = make_object(*scene, "child", {1, 1, 1});
    parent->attach_child(child);
    // Must be built while the child is still attached, because the constructor reads the parent's
    // id from it. It only records, so the detach is done separately below.
    ActionRemoveParent action(*child);
    EXPECT_EQ(action.m_parent_id, parent->m_id);
    parent->detach_child(child);

    action.undo(scene.get());
    EXPECT_EQ(child->m_parent, parent);
    EXPECT_TRUE(near(child->get_world_position(), {1, 1, 1}));
    action.redo(scene.get());
    EXPECT_EQ(child->m_parent, nullptr);
    EXPECT_TRUE(near(child->get_world_position(), {1, 1, 1}));
}

TEST(EditorActions, RemoveParentOfAnOrphanIsReportedAndChangesNothing)
{
    ScenePtr scene = make_scene();
    Object* orphan = make_object(*scene, "orphan");
    ReportCapture reports;
    ActionRemoveParent action(*orphan);
    // An assertion that stops the test, because the next line indexes the first report.
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_NE(reports.texts()[0].find("ActionRemoveParent was not created properly"), std::string::npos);
    EXPECT_EQ(action.m_parent_id, no_object_id);
    action.undo(scene.get());
    EXPECT_EQ(orphan->m_parent, nullptr);
}

TEST(EditorActions, RemoveCompUndoAddsADefaultComponentAndRedoRemovesIt)
{
    ScenePtr scene = make_scene();
    Object* object = make_object(*scene, "holder");
    // Differs from the default of 1.5, so the check after undo can tell a fresh component from a
    // restored one.
    object->add_component<FxTuning>()->m_time_between_jumps = 9.0f;
    ActionRemoveComp action;
    action.m_id = object->m_id;
    action.m_type_name = "FxTuning";

    action.redo(scene.get());
    EXPECT_EQ(object->get_component<FxTuning>(), nullptr);
    action.undo(scene.get());
    FxTuning* back = object->get_component<FxTuning>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_time_between_jumps, 1.5f);
    action.undo(scene.get()); // one is present: nothing more
    EXPECT_EQ(object->m_components.size(), 1u);
}
