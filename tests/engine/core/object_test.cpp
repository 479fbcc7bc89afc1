// Objects and their components: defaults, typed and by-name add and removal with dependencies,
// the lifecycle hooks, subscriptions counted per event type and forwarded through the scene.
#include "core_fixtures.h"

#include "support/report_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// The names in the order of the entries, which is also the order in which the hooks visit the
// components.
Strings entry_names(const Object& object)
{
    Strings names;
    for (const ComponentEntry& entry : object.m_components)
        names.push_back(entry.m_type_name);
    return names;
}

// The hooks logged since the last call.
Strings take_log()
{
    Strings log = std::move(hook_log());
    hook_log().clear();
    return log;
}

// Unsubscribing switches a handler off at once, but the list is emptied only at the next flush, so
// its size would count handlers that are never called again. An event without a list counts as 0.
std::size_t live_count(const EventDispatcher& dispatcher, const char* event_name)
{
    const EventDispatcher::HandlerList* list = dispatcher.find_handlers(event_name);
    std::size_t live = 0;
    if (list != nullptr)
    {
        for (const Handler* handler : *list)
            live += handler->m_alive ? 1 : 0;
    }
    return live;
}

class ObjectTest : public ::testing::Test
{
protected:
    // Play mode is needed because LogicUpdate is not raised in the other modes, and the tests
    // below count its calls.
    void SetUp() override { editor().m_mode = editor_mode_play; }

    ScenePtr m_scene = make_scene();
    ObjectManager& m_manager = *m_scene->m_object_manager;
    ReportCapture m_reports;
};

// Uses TEST without the fixture: an object must be usable without a scene or a manager.
TEST(Object, ANewObjectHasTheDefaults)
{
    const Object object;
    EXPECT_EQ(object.get_name(), "object");
    // All bits set stands for no id yet; 0 cannot, since it is the first id a manager hands out.
    EXPECT_EQ(object.m_id, ~std::uint64_t{0});
    EXPECT_EQ(object.m_scene, nullptr);
    EXPECT_EQ(object.m_position, glm::vec3(0.0f));
    EXPECT_EQ(object.m_scale, glm::vec3(1.0f));
    // glm's constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(object.m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(object.m_components.empty());
    EXPECT_EQ(object.m_parent, nullptr);
    EXPECT_TRUE(object.m_children.empty());
    EXPECT_TRUE(object.is_active());
    EXPECT_EQ(object.type_name(), "Object");
}

// FxRig needs FxEye and FxShape, and FxShape needs FxBody, so one add makes four entries. Each
// component runs all three hooks before the next is made, so a component finds its requirements
// ready when its own hooks run.
TEST_F(ObjectTest, TypedAddPutsRequiredComponentsFirstWithTheirHooks)
{
    Object* object = m_manager.create_object();
    FxRig* rig = object->add_component<FxRig>();
    EXPECT_EQ(entry_names(*object), (Strings{"FxEye", "FxBody", "FxShape", "FxRig"}));
    const Strings hooks = {"FxEye.initialize", "FxEye.subscribe",  "FxEye.enter",        "FxBody.initialize",
                           "FxBody.subscribe", "FxBody.enter",     "FxShape.initialize", "FxShape.subscribe",
                           "FxShape.enter",    "FxRig.initialize", "FxRig.subscribe",    "FxRig.enter"};
    EXPECT_EQ(take_log(), hooks);
    EXPECT_EQ(rig->m_owner, object);
    EXPECT_EQ(rig->dependency<FxEye>(), object->get_component<FxEye>());
    EXPECT_EQ(rig->dependency<FxShape>(), object->get_component<FxShape>());
    EXPECT_EQ(object->get_component<FxShape>()->dependency<FxBody>(), object->get_component<FxBody>());
    // A second add returns the one there is.
    EXPECT_EQ(object->add_component<FxRig>(), rig);
    // Asking for the base class matches any component, so the first entry is returned.
    EXPECT_EQ(object->get_component<Component>(), object->get_component<FxEye>());
    EXPECT_TRUE(take_log().empty());
}

// Typed removal takes away whatever depends on the component, and a dependent always leaves before
// the component it needs, so its leave hook can still use it.
TEST_F(ObjectTest, TypedRemovalCascadesThroughDependentsInNameOrder)
{
    Object* object = m_manager.create_object();
    object->add_component<FxWheel>(); // FxBody, FxWheel
    object->add_component<FxRig>();   // FxEye, FxShape, FxRig
    object->add_component<FxTicker>();
    take_log();
    // The entries stand as FxBody, FxWheel, FxEye, FxShape, FxRig, FxTicker. FxWheel comes before
    // FxShape here but leaves after it, so the cascade goes by name and not by position.
    object->remove_component<FxBody>();
    // FxBody's dependents by name: FxShape (whose dependent FxRig goes first), then FxWheel.
    EXPECT_EQ(take_log(), (Strings{"FxRig.leave", "FxShape.leave", "FxWheel.leave", "FxBody.leave"}));
    EXPECT_EQ(entry_names(*object), (Strings{"FxEye", "FxTicker"}));
    // Removing a class that is not there does nothing.
    object->remove_component<FxShape>();
    EXPECT_TRUE(take_log().empty());
}

// Adding by name brings in the requirements just as the typed add does. A component already there,
// an unknown name and an empty name all change nothing and report nothing.
TEST_F(ObjectTest, AddByNameLinksDependenciesBeforeItsEntry)
{
    Object* object = m_manager.create_object();
    object->add_component_by_name("FxShape");
    EXPECT_EQ(entry_names(*object), (Strings{"FxBody", "FxShape"}));
    EXPECT_EQ(take_log(), (Strings{"FxBody.initialize", "FxBody.subscribe", "FxBody.enter",
                                   "FxShape.initialize", "FxShape.subscribe", "FxShape.enter"}));
    object->add_component_by_name("FxShape");         // present: nothing
    object->add_component_by_name("NoSuchComponent"); // neither a class nor a tree: nothing
    object->add_component_by_name("");
    EXPECT_EQ(entry_names(*object), (Strings{"FxBody", "FxShape"}));
    EXPECT_TRUE(take_log().empty());
    EXPECT_TRUE(m_reports.texts().empty());
}

// Unlike the typed removal these two do not cascade: the dependents stay, and their pointer to the
// removed component becomes null, so code that uses a dependency must expect null.
TEST_F(ObjectTest, RemovalByNameOrPointerEndsOnlyThatComponentAndClearsPointersToIt)
{
    Object* object = m_manager.create_object();
    object->add_component<FxRig>();
    FxShape* shape = object->get_component<FxShape>();
    FxRig* rig = object->get_component<FxRig>();
    take_log();

    object->remove_component_by_name("FxBody");
    EXPECT_EQ(take_log(), (Strings{"FxBody.leave"}));
    EXPECT_EQ(shape->dependency<FxBody>(), nullptr);

    object->remove_component_entry(object->get_component<FxEye>());
    EXPECT_EQ(take_log(), (Strings{"FxEye.leave"}));
    EXPECT_EQ(rig->dependency<FxEye>(), nullptr);
    // Only the link to the removed eye is cleared; the rig's other dependency is untouched.
    EXPECT_EQ(rig->dependency<FxShape>(), shape);
    EXPECT_EQ(entry_names(*object), (Strings{"FxShape", "FxRig"}));

    object->remove_component_by_name("FxBody"); // gone: nothing
    EXPECT_TRUE(m_reports.texts().empty());
}

// A component owned by another object is not removed from either: the call warns, and the owner
// keeps it. The warning is compared as a whole, down to the blank at its end.
TEST_F(ObjectTest, RemovingAComponentThatNoEntryHoldsWarns)
{
    Object* object = m_manager.create_object();
    object->m_name = "crate";
    Object* other = m_manager.create_object();
    FxEye* foreign = other->add_component<FxEye>();
    object->remove_component_entry(foreign);
    EXPECT_EQ(m_reports.texts(),
              (Strings{"warning: Trying to remove the componentclass std::unique_ptr<class "
                       "Component,struct ZelkDeleter> to the object crate but is not one of "
                       "its components "}));
    EXPECT_EQ(other->get_component<FxEye>(), foreign);
}

// Without a scene only initialize runs at the add. Setting the scene later runs subscribe and
// enter for the components in entry order, and only then is there a subscriber to count.
TEST_F(ObjectTest, ComponentsOfAnObjectWithoutSceneWaitForItsScene)
{
    Object* object = new Object;
    object->add_component<FxShape>();
    EXPECT_EQ(take_log(), (Strings{"FxBody.initialize", "FxShape.initialize"}));
    m_manager.register_tree(object);
    object->set_scene(m_scene.get());
    EXPECT_EQ(take_log(),
              (Strings{"FxBody.subscribe", "FxBody.enter", "FxShape.subscribe", "FxShape.enter"}));
    EXPECT_EQ(object->subscriber_count<LogicUpdate>(), 1);
    object->clear_components();
    EXPECT_EQ(take_log(), (Strings{"FxBody.leave", "FxShape.leave"}));

    // Ended without a scene: no leave hook, nothing to disconnect.
    Object loose;
    loose.add_component<FxBody>();
    take_log();
    loose.clear_components();
    EXPECT_TRUE(take_log().empty());
}

// A null scene is refused with an error. The object keeps the scene it has, and no hook runs.
TEST_F(ObjectTest, SetSceneReportsANullScene)
{
    Object* object = m_manager.create_object();
    object->add_component<FxEye>();
    take_log();
    object->set_scene(nullptr);
    EXPECT_EQ(m_reports.texts(), (Strings{"error: Null scene"}));
    EXPECT_EQ(object->m_scene, m_scene.get());
    EXPECT_TRUE(take_log().empty());
}

// An object has one forwarder per event type in the scene, however many of its components listen.
// It is hooked when the count goes from 0 to 1 and unhooked when it falls back to 0.
TEST_F(ObjectTest, TheFirstSubscriberHooksTheForwarderAndTheLastUnhooksIt)
{
    Object* object = m_manager.create_object();
    object->add_component<FxBody>();
    EventDispatcher& scene = *m_scene->m_dispatcher;
    EXPECT_EQ(scene.pending_count(), 1u);
    object->add_component<FxTicker>(); // LogicUpdate again, and LogicUpdateAlways
    // The body queued the LogicUpdate forwarder. The ticker adds a second subscriber to that
    // event, which needs no new forwarder, and the first one to LogicUpdateAlways, so the scene
    // has 2 pending and not 3.
    EXPECT_EQ(scene.pending_count(), 2u);
    EXPECT_EQ(object->subscriber_count<LogicUpdate>(), 2);
    EXPECT_EQ(m_manager.event_flush_list(), (std::vector<Object*>{object}));
    step_frame(*m_scene);
    EXPECT_EQ(live_count(scene, "LogicUpdate"), 1u);
    EXPECT_EQ(live_count(scene, "LogicUpdateAlways"), 1u);

    object->remove_component<FxBody>();
    EXPECT_EQ(live_count(scene, "LogicUpdate"), 1u);
    object->remove_component<FxTicker>();
    // The forwarder is dead as soon as the last subscriber goes, before any flush; the next frame
    // then takes it out of the list.
    EXPECT_EQ(live_count(scene, "LogicUpdate"), 0u);
    EXPECT_EQ(object->subscriber_count<LogicUpdate>(), 0);
    step_frame(*m_scene);
    EXPECT_TRUE(scene.find_handlers("LogicUpdate")->empty());
    EXPECT_TRUE(object->m_dispatcher.find_handlers("LogicUpdate")->empty());
    EXPECT_TRUE(m_reports.texts().empty());
}

// The count follows the calls and not the handlers accepted: a refused duplicate still raises it,
// to 2 here.
TEST_F(ObjectTest, ARefusedDuplicateStillCountsAndTheCountNeverFallsBelowZero)
{
    Object* object = m_manager.create_object();
    auto method = &FxTicker::on_update;
    FxTicker* ticker = object->add_component<FxTicker>();
    step_frame(*m_scene);
    object->subscribe(ticker, method); // equal to the live one
    EXPECT_EQ(m_reports.texts(),
              (Strings{"warning: trying to subscribe the same method to the same event twice"}));
    EXPECT_EQ(object->subscriber_count<LogicUpdate>(), 2);

    // Taking back more than was given stops at 0; the next subscription hooks a forwarder again.
    Object* other = m_manager.create_object();
    m_reports.clear();
    // If the count fell to -1 here, the next subscribe would bring it to 0 instead of 1, no
    // forwarder would be hooked, and the object would miss the event.
    other->unsubscribe(ticker, method);
    EXPECT_EQ(m_reports.texts(), (Strings{"warning: Trying to Disconnect an unexisting function"}));
    EXPECT_EQ(other->subscriber_count<LogicUpdate>(), 0);
    // Compared with the count before the call, so the check holds whatever else is already waiting
    // in the scene's dispatcher.
    const std::size_t pending = m_scene->m_dispatcher->pending_count();
    other->subscribe(ticker, method);
    EXPECT_EQ(other->subscriber_count<LogicUpdate>(), 1);
    EXPECT_EQ(m_scene->m_dispatcher->pending_count(), pending + 1);
}

// Removal must also find subscriptions that are still queued. Both the component's handlers and
// the object's forwarders are taken off the queue, which leaves nothing pending.
TEST_F(ObjectTest, AComponentRemovedBeforeItsSubscriptionWentLiveIsNeverCalled)
{
    Object* object = m_manager.create_object();
    object->add_component<FxTicker>();
    object->remove_component<FxTicker>(); // its handlers and the forwarders are still queued
    EXPECT_EQ(m_scene->m_dispatcher->pending_count(), 0u);
    step_frame(*m_scene);
    step_frame(*m_scene); // a live handler would now reach the freed component
    EXPECT_TRUE(m_reports.texts().empty());
    EXPECT_TRUE(m_scene->m_dispatcher->find_handlers("LogicUpdate")->empty());
}

// The forwarder checks the object's own inactive bit at each event, so the subscriptions stay in
// place and events missed in the meantime are not delivered later.
TEST_F(ObjectTest, AnInactiveObjectReceivesNoForwardedEventsUntilItIsActiveAgain)
{
    Object* object = m_manager.create_object();
    FxTicker* ticker = object->add_component<FxTicker>();
    step_frame(*m_scene);
    object->deactivate();
    EXPECT_TRUE(ticker->has_flags(state_inactive));
    step_frame(*m_scene);
    EXPECT_EQ(ticker->m_updates, 0);
    EXPECT_EQ(ticker->m_always, 0);
    // The qualified call clears the bit in the object's own flag word only. deactivate set it on
    // the components too, and theirs stays set.
    object->Object::StateFlagWord::clear_flags(state_inactive);
    step_frame(*m_scene);
    // The component's own inactive bit is not consulted.
    EXPECT_EQ(ticker->m_updates, 1);
    EXPECT_EQ(ticker->m_always, 1);
}

// The component's memory may not be reused while its handler is still running, since the handler
// writes to a member after the removal.
TEST_F(ObjectTest, AHandlerThatRemovesItsOwnComponentFinishesBeforeTheStorageIsReturned)
{
    Object* object = m_manager.create_object();
    FxSelfRemover* remover = object->add_component<FxSelfRemover>();
    step_frame(*m_scene);
    step_frame(*m_scene); // the handler removes the component and then writes its member
    EXPECT_EQ(object->get_component<FxSelfRemover>(), nullptr);
    EXPECT_TRUE(object->m_components.empty());
    // The slot went back to the pool once the dispatch returned: it is the next one handed out.
    FxSelfRemover* next = object->add_component<FxSelfRemover>();
    // remover is dangling by now and only its address is compared. The same address with a count
    // of 0 means that the slot was reused and the component in it built anew.
    EXPECT_EQ(next, remover);
    EXPECT_EQ(next->m_updates_after_removal, 0);
}

// The rig brings three more components, so the loop checks required components as well as the one
// that was added.
TEST_F(ObjectTest, DeactivateSetsTheBitOnEveryComponentAndTheObject)
{
    Object* object = m_manager.create_object();
    object->add_component<FxRig>();
    object->deactivate();
    EXPECT_FALSE(object->is_active());
    for (const ComponentEntry& entry : object->m_components)
        EXPECT_TRUE(entry.m_component->has_flags(state_inactive)) << entry.m_type_name;
}

TEST_F(ObjectTest, AComponentReleasedWithoutEndingReleasesItsDisconnecters)
{
    // Deleting the scene deletes the objects without ending their components; the leak checker
    // fails the run when the disconnecters are left behind.
    Object* object = m_manager.create_object();
    object->add_component<FxTicker>();
    object->add_component<FxBody>();
    // One disconnecter for each subscription of the ticker: LogicUpdate and LogicUpdateAlways.
    EXPECT_EQ(object->get_component<FxTicker>()->m_disconnecters.size(), 2u);
    // From here on m_manager and object dangle; only the captured reports may still be used.
    m_scene.reset();
    EXPECT_TRUE(m_reports.texts().empty());
}

// Relinking starts at the parent, but the broken link is in the child, so the call has to walk
// down the tree.
TEST_F(ObjectTest, RelinkAllRelinksTheWholeTree)
{
    Object* parent = m_manager.create_object();
    Object* child = m_manager.create_object();
    parent->attach_child(child);
    FxShape* shape = child->add_component<FxShape>();
    child->remove_component_by_name("FxBody");
    ASSERT_EQ(shape->dependency<FxBody>(), nullptr);
    take_log();
    parent->relink_all();
    // The missing requirement is added again and linked.
    EXPECT_EQ(entry_names(*child), (Strings{"FxShape", "FxBody"}));
    EXPECT_EQ(shape->dependency<FxBody>(), child->get_component<FxBody>());
}
} // namespace
