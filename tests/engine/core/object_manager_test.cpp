// Scenes and their object managers: ids, the frame's logic events, the flush list, deferred
// destruction (with children, and with objects destroyed while it runs), removal and clearing.
#include "core_fixtures.h"

#include "engine/editor/editor.h"
#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// A moved-from vector is valid but its contents are unspecified, so the log is cleared explicitly
// before the next hooks write to it.
Strings take_log()
{
    Strings log = std::move(hook_log());
    hook_log().clear();
    return log;
}

// Collects the keys in map order, so the lists the tests compare with must be ascending.
std::vector<std::uint64_t> ids(const ObjectManager& manager)
{
    std::vector<std::uint64_t> result;
    for (const auto& [id, object] : manager.objects())
        result.push_back(id);
    return result;
}

class ObjectManagerTest : public ::testing::Test
{
protected:
    // The editor is reached through a function and not held by the fixture, and some tests change
    // its mode, so each test sets play mode again before it begins.
    void SetUp() override { editor().m_mode = editor_mode_play; }

    // An object with one FxEye, named, so its leave hook shows when it is destroyed.
    Object* make_object(const std::string& name)
    {
        Object* object = m_manager.create_object();
        object->m_name = name;
        object->add_component<FxEye>();
        return object;
    }

    ScenePtr m_scene = make_scene();
    // Bound to the manager inside m_scene. Members are initialised in the order they are declared,
    // so m_scene has to stay above this line.
    ObjectManager& m_manager = *m_scene->m_object_manager;
    ReportCapture m_reports;
};

// Ids are not handed out again after a removal: with 0 removed, the next object gets 2. Only
// clearing the scene sets the count back to 0.
TEST_F(ObjectManagerTest, IdsCountFromZeroAndRestartOnlyWhenCleared)
{
    EXPECT_EQ(m_manager.create_object()->m_id, 0u);
    Object* second = m_manager.create_object();
    EXPECT_EQ(second->m_id, 1u);
    EXPECT_EQ(second->m_scene, m_scene.get());
    m_manager.remove(0);
    EXPECT_EQ(m_manager.create_object()->m_id, 2u);

    Object* root = new Object;
    Object* child = new Object;
    root->attach_child(child);
    // A tree built outside the manager gets its ids here, the root before its child, and they go
    // on from the same counter: 3 and then 4.
    m_manager.register_tree(root);
    EXPECT_EQ(root->m_id, 3u);
    EXPECT_EQ(child->m_id, 4u);

    m_scene->clear();
    EXPECT_TRUE(m_manager.objects().empty());
    EXPECT_EQ(m_manager.create_object()->m_id, 0u);
}

// In play mode one update raises both events, LogicUpdateAlways ahead of LogicUpdate. In editing
// mode and in modes 1 and 2 only LogicUpdateAlways is raised.
TEST_F(ObjectManagerTest, LogicUpdateIsRaisedOnlyInPlayModeAndAfterLogicUpdateAlways)
{
    FxTicker* ticker = m_manager.create_object()->add_component<FxTicker>();
    step_frame(*m_scene); // the forwarders go live at the scene's flush
    take_log();
    struct Case
    {
        int mode;
        Strings expected;
    };
    const Case cases[] = {
        {editor_mode_play, {"FxTicker.always", "FxTicker.update"}},
        {editor_mode_editing, {"FxTicker.always"}},
        {1, {"FxTicker.always"}},
        {2, {"FxTicker.always"}},
    };
    for (const Case& c : cases)
    {
        editor().m_mode = c.mode;
        m_manager.update();
        EXPECT_EQ(take_log(), c.expected) << "mode " << c.mode;
    }
    // One call for each of the four modes. The step_frame before them adds none, since the
    // handlers went live only at the flush, after that frame's update.
    EXPECT_EQ(ticker->m_always, 4);
}

// The object made second subscribes first and must be called first, so the order follows the
// subscriptions and not the ids.
TEST_F(ObjectManagerTest, ObjectsReceiveSceneEventsInTheOrderTheyFirstSubscribed)
{
    Object* late = m_manager.create_object();
    Object* early = m_manager.create_object();
    early->add_component<FxBody>();
    late->add_component<FxBody>();
    step_frame(*m_scene);
    std::vector<Object*> order;
    // The cast holds because the subscribers to LogicUpdate in the scene's dispatcher are the
    // objects' own forwarders here; a handler of another kind in this list would make it
    // undefined.
    for (const Handler* handler : *m_scene->m_dispatcher->find_handlers("LogicUpdate"))
        order.push_back(static_cast<const MethodHandler<Object, LogicUpdate>*>(handler)->m_object);
    EXPECT_EQ(order, (std::vector<Object*>{early, late}));
}

// The tree is parent with child and sibling, and grandchild under child. It is queued depth first,
// so grandchild comes before sibling. Asking again for the parent or for a child already queued
// adds nothing.
TEST_F(ObjectManagerTest, DestroyingAParentQueuesItsSubtreeOnceAndDestroysItParentFirst)
{
    Object* parent = make_object("parent");
    Object* child = make_object("child");
    Object* grandchild = make_object("grandchild");
    Object* sibling = make_object("sibling");
    parent->attach_child(child);
    child->attach_child(grandchild);
    parent->attach_child(sibling);
    take_log();

    parent->destroy();
    parent->destroy();
    child->destroy();
    EXPECT_EQ(m_manager.pending_destroy(), (std::vector<Object*>{parent, child, grandchild, sibling}));
    // The links are cut when the objects are queued, not when they are deleted, so no object in
    // the queue points at another that is freed before it.
    EXPECT_EQ(child->m_parent, nullptr);
    EXPECT_TRUE(parent->m_children.empty());
    // Queued objects keep working until the end of the frame.
    EXPECT_EQ(m_manager.objects().size(), 4u);
    EXPECT_TRUE(take_log().empty());

    m_manager.destroy_pending();
    // One leave for each of the four objects: none is missed, and the repeated destroy calls end
    // none of them twice.
    EXPECT_EQ(take_log(), (Strings{"FxEye.leave", "FxEye.leave", "FxEye.leave", "FxEye.leave"}));
    EXPECT_TRUE(m_manager.objects().empty());
    EXPECT_TRUE(m_manager.pending_destroy().empty());
    EXPECT_TRUE(m_reports.texts().empty());
}

// Queueing detaches an object, but it can be attached again before the frame ends. Destruction
// must detach it once more, or the keeper would hold a pointer to freed memory among its children.
TEST_F(ObjectManagerTest, AnObjectAttachedAfterItWasQueuedIsDetachedBeforeItsComponentsEnd)
{
    Object* keeper = make_object("keeper");
    Object* doomed = make_object("doomed");
    doomed->destroy();
    keeper->attach_child(doomed);
    m_manager.destroy_pending();
    EXPECT_TRUE(keeper->m_children.empty());
    EXPECT_EQ(ids(m_manager), (std::vector<std::uint64_t>{keeper->m_id}));
}

// Destruction can add to the queue it is working through, so the loop must cope with a list that
// grows and with an object queued again while it is ending.
TEST_F(ObjectManagerTest, ObjectsDestroyedWhileDestructionRunsAreDestroyedToo)
{
    Object* first = make_object("first");
    Object* target = make_object("target");
    Object* survivor = make_object("survivor");
    FxDestroyer* destroyer = first->add_component<FxDestroyer>();
    destroyer->m_target = target;
    destroyer->m_spawn_and_destroy = true;
    // It also destroys its own object again while being destroyed.
    FxDestroyer* self = target->add_component<FxDestroyer>();
    self->m_target = target;

    first->destroy();
    m_manager.destroy_pending();
    // The test queued only first itself. Target is gone through first's component, and nothing
    // made during the run is left, so the survivor is the single id in the map.
    EXPECT_EQ(ids(m_manager), (std::vector<std::uint64_t>{survivor->m_id}));
    EXPECT_TRUE(m_manager.pending_destroy().empty());
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(ObjectManagerTest, AnObjectWithPendingSubscriptionChangesIsFlushedBeforeItIsDeleted)
{
    Object* object = m_manager.create_object();
    object->add_component<FxBody>();
    // Adding a component that subscribes puts its object on the flush list as a raw pointer. This
    // is the pointer that must be gone once the object is deleted.
    ASSERT_EQ(m_manager.event_flush_list(), (std::vector<Object*>{object}));
    object->destroy();
    // The frame's scene flush comes before destruction, so the forwarder is live and found.
    m_scene->m_dispatcher->flush();
    m_manager.destroy_pending();
    EXPECT_TRUE(m_manager.event_flush_list().empty());
    m_manager.flush_events(); // would touch the deleted object if it were still listed
    m_scene->m_dispatcher->flush();
    // The list for the event still exists but holds no handler, so the pointer can be followed;
    // after Scene::clear it would be null.
    EXPECT_TRUE(m_scene->m_dispatcher->find_handlers("LogicUpdate")->empty());
    EXPECT_TRUE(m_reports.texts().empty());
}

// A receiver that is not a component of the object keeps its subscription when the object
// goes: the object's forwarder must leave the scene all the same, live or still queued, and
// the object made next at the same address subscribes without a duplicate.
TEST_F(ObjectManagerTest, AnObjectGoneWithOutsideReceiversLeavesNoForwarderBehind)
{
    // A plain struct, not a component, so ending the object's components does not take its
    // subscription back and the object's count for LogicUpdate stays above zero.
    struct Outside
    {
        void on_update(const LogicUpdate&) { ++m_updates; }
        int m_updates = 0;
    };
    // The first round lets the forwarder go live and destroys the object through the queue. The
    // second removes the object at once, while the forwarder is still waiting for the scene's
    // flush.
    for (const bool live : {true, false})
    {
        SCOPED_TRACE(live ? "live forwarder" : "queued forwarder");
        Outside outside;
        Object* object = m_manager.create_object();
        object->subscribe(&outside, &Outside::on_update);
        if (live)
        {
            step_frame(*m_scene);
            m_manager.update();
            // Exactly one call: step_frame makes the handlers live only after its own update, so
            // the count comes from the single update that follows.
            ASSERT_EQ(outside.m_updates, 1);
            object->destroy();
            m_manager.destroy_pending();
        }
        else
            m_manager.remove(object->m_id);
        // The manager flushes the objects' own dispatchers and the scene's dispatcher is flushed
        // separately. Both are needed before the list can be checked for leftovers.
        m_manager.flush_events();
        m_scene->m_dispatcher->flush();
        ASSERT_TRUE(m_scene->m_dispatcher->find_handlers("LogicUpdate")->empty());

        Object* next = m_manager.create_object();
        ASSERT_EQ(next, object); // the freed slot is taken again
        Outside other;
        next->subscribe(&other, &Outside::on_update);
        step_frame(*m_scene);
        m_manager.update();
        EXPECT_EQ(other.m_updates, 1);
        // One forwarder and one update: had the old one stayed, it would have the same object
        // address and method as the new one, and the counts or the reports would show it.
        EXPECT_EQ(m_scene->m_dispatcher->find_handlers("LogicUpdate")->size(), 1u);
        EXPECT_TRUE(m_reports.texts().empty());
        m_manager.remove(next->m_id);
        // Flushes the removed object's forwarder out of the scene, so the second round begins with
        // an empty list.
        step_frame(*m_scene);
    }
}

// Four objects stand on both the flush list and the destroy queue. Removing the second and the
// last must take them off both without swapping the others: 0 and 2 stay in that order.
TEST_F(ObjectManagerTest, AnObjectTakenOffTheQueuesLeavesTheOthersInTheirOrder)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 4; ++i)
    {
        objects.push_back(m_manager.create_object());
        objects.back()->add_component<FxBody>(); // queued for a flush
        objects.back()->destroy();
    }
    m_manager.remove(objects[1]->m_id);
    m_manager.remove(objects[3]->m_id);
    // The pointers at 1 and 3 dangle from here on; the test uses only the entries 0 and 2 of the
    // vector.
    const std::vector<Object*> left{objects[0], objects[2]};
    EXPECT_EQ(m_manager.event_flush_list(), left);
    EXPECT_EQ(m_manager.pending_destroy(), left);
    m_manager.flush_events();
    m_scene->m_dispatcher->flush();
    std::vector<Object*> forwarded;
    for (const Handler* handler : *m_scene->m_dispatcher->find_handlers("LogicUpdate"))
        forwarded.push_back(static_cast<const MethodHandler<Object, LogicUpdate>*>(handler)->m_object);
    // The forwarders of the removed objects were still queued in the scene's dispatcher and must
    // not come alive at the flush either.
    EXPECT_EQ(forwarded, left);
    // With the others taken off as well, a new object is queued alone.
    m_manager.remove(objects[0]->m_id);
    m_manager.remove(objects[2]->m_id);
    EXPECT_TRUE(m_manager.pending_destroy().empty());
    Object* next = m_manager.create_object();
    next->add_component<FxBody>();
    next->destroy();
    EXPECT_EQ(m_manager.event_flush_list(), std::vector<Object*>{next});
    m_manager.destroy_pending();
    EXPECT_TRUE(m_manager.objects().empty());
    EXPECT_TRUE(m_manager.event_flush_list().empty());
    EXPECT_TRUE(m_reports.texts().empty());
}

// An id that no object has is reported and otherwise ignored. The null id gives two messages, its
// own error and then the warning of the failed lookup, so the two calls make three lines.
TEST_F(ObjectManagerTest, RemoveReportsBadIdsAndEndsComponentsStillConnected)
{
    m_manager.remove(no_object_id);
    m_manager.remove(7);
    EXPECT_EQ(m_reports.texts(),
              (Strings{"error: Null ID", "warning: Scene received a non existing id to remove",
                       "warning: Scene received a non existing id to remove"}));
    m_reports.clear();

    // Removed straight away (not through destroy): its connections go, and the queues forget it.
    Object* object = m_manager.create_object();
    object->add_component<FxTicker>();
    step_frame(*m_scene);
    // Now the ticker's subscriptions are live and the body's are still queued, so one removal has
    // to undo connections in both states.
    object->add_component<FxBody>(); // queues it for a flush again
    object->destroy();
    take_log();
    m_manager.remove(object->m_id);
    EXPECT_EQ(take_log(), (Strings{"FxTicker.leave", "FxBody.leave"}));
    EXPECT_TRUE(m_manager.event_flush_list().empty());
    EXPECT_TRUE(m_manager.pending_destroy().empty());
    // The first frame flushes what the removal changed; the second would raise the events to any
    // handler that had stayed and reach the freed components.
    step_frame(*m_scene);
    step_frame(*m_scene);
    EXPECT_TRUE(m_reports.texts().empty());
}

// The editor holds a raw pointer to the selected object. Removing another object must leave it
// alone, and removing the selected one must null it before anyone follows it.
TEST_F(ObjectManagerTest, RemovingTheSelectedObjectClearsTheSelectionOnly)
{
    Object* kept = m_manager.create_object();
    Object* selected = m_manager.create_object();
    editor().m_selected = selected;
    m_manager.remove(kept->m_id);
    EXPECT_EQ(editor().m_selected, selected);
    m_manager.remove(selected->m_id);
    EXPECT_EQ(editor().m_selected, nullptr);
}

// Here the objects go with the scene that owns them, without a call to remove. The editor's
// pointers into that scene become null, and the one to an object of the fixture's scene stays.
TEST_F(ObjectManagerTest, ObjectsFreedWithTheirSceneLeaveNoEditorPointer)
{
    std::unique_ptr<Scene, ZelkDeleter> other{new Scene};
    Object* selected = other->m_object_manager->create_object();
    Object* dragged = other->m_object_manager->create_object();
    Object* kept = m_manager.create_object();
    editor().m_selected = selected;
    editor().m_dragged = dragged;
    editor().m_archetype_preview = kept;
    other.reset();
    EXPECT_EQ(editor().m_selected, nullptr);
    EXPECT_EQ(editor().m_dragged, nullptr);
    EXPECT_EQ(editor().m_archetype_preview, kept);
    // The object belongs to the fixture's scene and goes with it, so the pointer is taken out by
    // hand before the test ends.
    editor().m_archetype_preview = nullptr;
}

// Null and an id already taken are refused, the second without a report. An object that still has
// the null id is reported and yet entered, under no_object_id, so a true result does not mean the
// id was valid.
TEST_F(ObjectManagerTest, EmplaceEntersObjectsThatHaveAnId)
{
    EXPECT_FALSE(m_manager.emplace(nullptr));
    Object* kept = new Object;
    kept->m_id = 5;
    EXPECT_TRUE(m_manager.emplace(kept));
    // On the stack, because a refused object stays with its caller; an accepted one is owned and
    // deleted by the manager.
    Object clash;
    clash.m_id = 5;
    EXPECT_FALSE(m_manager.emplace(&clash)); // the map keeps the one it has
    Object* unnamed = new Object;
    EXPECT_TRUE(m_manager.emplace(unnamed));
    EXPECT_EQ(m_reports.texts(), (Strings{"error: Trying to emplace null object",
                                          "error: Trying to emplace object with invalid ID"}));
    EXPECT_EQ(m_manager.find(5), kept);
    EXPECT_EQ(m_manager.find(no_object_id), unnamed);
}

// Objects usually come in ascending ids (a document's read, fresh ids); any other order, and a
// clash with an id anywhere in the map, must give the same map.
TEST_F(ObjectManagerTest, ObjectsEnteredInAnyIdOrderAreKeptInIdOrder)
{
    struct Entry
    {
        std::uint64_t m_id;
        bool m_entered;
    };
    // Covers each place in the map: 7 into the empty map, 3 in front, 9 at the end, 8 in between,
    // and a clash both with the lowest id (3) and with the highest (9).
    const Entry entries[] = {{7, true}, {3, true}, {9, true}, {3, false}, {8, true}, {9, false}};
    std::vector<std::unique_ptr<Object>> refused;
    for (const Entry& entry : entries)
    {
        auto object = std::make_unique<Object>();
        object->m_id = entry.m_id;
        // Passes the bare pointer and keeps the unique_ptr as owner until the result is known.
        // Only on success is it released, so no object is deleted twice or leaked.
        const bool entered = m_manager.emplace(object.get());
        EXPECT_EQ(entered, entry.m_entered) << "id " << entry.m_id;
        if (entered)
            EXPECT_EQ(m_manager.find(entry.m_id), object.release());
        else
            refused.push_back(std::move(object)); // still the caller's
    }
    // Ids entered from outside do not move the counter: the next fresh id is still 0, and the new
    // object takes its place in front of the others.
    Object* fresh = m_manager.create_object();
    EXPECT_EQ(fresh->m_id, 0u);
    EXPECT_EQ(ids(m_manager), (std::vector<std::uint64_t>{0, 3, 7, 8, 9}));
    EXPECT_EQ(m_manager.find(0), fresh);
    EXPECT_TRUE(m_reports.texts().empty());
}

// An object entered under its own id keeps it: fresh ids pass over the ids taken.
TEST_F(ObjectManagerTest, FreshIdsPassOverIdsAlreadyEntered)
{
    auto entered = std::make_unique<Object>();
    entered->m_id = 1;
    ASSERT_TRUE(m_manager.emplace(entered.get()));
    Object* const kept = entered.release();
    std::vector<std::uint64_t> fresh;
    // The counter starts at 0, finds 1 taken and skips it, which gives 0, 2 and 3. Without the
    // skip the second new object would clash with the one entered.
    for (int i = 0; i < 3; ++i)
        fresh.push_back(m_manager.create_object()->m_id);
    EXPECT_EQ(fresh, (std::vector<std::uint64_t>{0, 2, 3}));
    EXPECT_EQ(m_manager.find(1), kept);
    EXPECT_EQ(ids(m_manager), (std::vector<std::uint64_t>{0, 1, 2, 3}));
}

// Two objects share the name; the one with the lower id wins, and a name nobody has gives null.
TEST_F(ObjectManagerTest, FindByNameReturnsTheFirstInIdOrder)
{
    make_object("crate");
    Object* first_lamp = make_object("lamp");
    make_object("lamp");
    EXPECT_EQ(m_manager.find_by_name("lamp"), first_lamp);
    EXPECT_EQ(m_manager.find_by_name("none"), nullptr);
}

// The eye is added first but to the second object, so it comes last. Within the first object
// FxBody precedes FxShape, because a required component is entered ahead of the one that needs it.
// End keeps this order and does not reverse it.
TEST_F(ObjectManagerTest, StartAndEndVisitObjectsInIdOrderAndEntriesInListOrder)
{
    Object* first = m_manager.create_object();
    Object* second = m_manager.create_object();
    second->add_component<FxEye>();
    first->add_component<FxShape>();
    take_log();
    m_scene->start();
    EXPECT_EQ(take_log(), (Strings{"FxBody.start", "FxShape.start", "FxEye.start"}));
    m_scene->end();
    EXPECT_EQ(take_log(), (Strings{"FxBody.end", "FxShape.end", "FxEye.end"}));
}

TEST_F(ObjectManagerTest, ClearEndsEveryObjectAndReleasesTheSceneHandlers)
{
    Object* parent = make_object("parent");
    parent->attach_child(make_object("child"));
    Object* unattached = new Object; // read from a document, not yet entered into the scene
    unattached->add_component<FxEye>();
    // Gives the object an id and an owner but no scene, so its component never subscribes or
    // enters.
    m_manager.register_tree(unattached);
    m_manager.create_object()->add_component<FxTicker>();
    step_frame(*m_scene);
    take_log();
    m_scene->clear();
    // Three leaves for four objects: the unattached one never entered the scene, so its eye is
    // freed without a leave hook.
    EXPECT_EQ(take_log(), (Strings{"FxEye.leave", "FxEye.leave", "FxTicker.leave"}));
    EXPECT_TRUE(m_manager.objects().empty());
    // Null, not an empty list: clearing drops the scene's handler lists as a whole, where a flush
    // only takes out the dead handlers.
    EXPECT_EQ(m_scene->m_dispatcher->find_handlers("LogicUpdate"), nullptr);
    EXPECT_EQ(m_manager.m_next_id, 0u);
}

// Components added before the object has a scene are only initialised. attach_all makes up for the
// rest, and finishes subscribe and enter for one object before it goes on to the next.
TEST_F(ObjectManagerTest, AttachAllEntersEveryObjectInIdOrder)
{
    Object* a = new Object;
    Object* b = new Object;
    a->add_component<FxEye>();
    b->add_component<FxBody>();
    m_manager.register_tree(a);
    m_manager.register_tree(b);
    take_log();
    m_manager.attach_all();
    EXPECT_EQ(take_log(), (Strings{"FxEye.subscribe", "FxEye.enter", "FxBody.subscribe", "FxBody.enter"}));
    EXPECT_EQ(b->m_scene, m_scene.get());
}
} // namespace
