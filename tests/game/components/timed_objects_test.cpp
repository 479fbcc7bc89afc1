// The timed and event-driven level objects: destruction by time and by collision, growth to a
// final size, the event slide and the event spawn.

#include "game/components/spawn_model.h"
#include "game/components/timed_objects.h"
#include "game/components/translation_event.h"

#include "engine/components/collider.h"
#include "engine/physics/collider_mesh.h"
#include "engine/platform/window.h"

#include "support/report_capture.h"
#include "world_fixtures.h"

#include <vector>

namespace
{
using TimedObjectsTest = WorldTest;

// Time adds up over updates of 1/60 second. With m_time 0.05 two updates give about 0.033 and the
// object stays; the third reaches 0.05 and destroys it. A time of 0 is over at the first update.
TEST_F(TimedObjectsTest, TheTimedDestroyerGoesOnceItsTimeHasPassed)
{
    Object* flash = add_object();
    auto* instant = flash->add_component<TimedDestoyer>();
    instant->m_time = 0.0f;
    instant->on_logic_update({});
    EXPECT_TRUE(destroyed(flash));

    Object* spark = add_object();
    auto* timed = spark->add_component<TimedDestoyer>();
    timed->m_time = 0.05f;
    timed->on_logic_update({});
    timed->on_logic_update({});
    EXPECT_FALSE(destroyed(spark));
    timed->on_logic_update({});
    EXPECT_TRUE(destroyed(spark));
}

// An empty group list accepts every group, here shown with 13, while a filled list accepts only
// its members. A ghost shape prevents destruction in both cases, even when the group matches.
TEST_F(TimedObjectsTest, TheCollisionDestroyerGoesOnlyForSolidShapesOfItsGroups)
{
    struct Case
    {
        std::vector<CollisionGroup> groups;
        int other_group;
        bool ghost;
        bool destroyed;
    };
    // The event carries its group as a plain int: 2 matches CollisionGroup::player in the list, 11
    // does not.
    const std::vector<Case> cases = {
        {{}, 13, false, true},
        {{}, 13, true, false},
        {{CollisionGroup::player}, 2, false, true},
        {{CollisionGroup::player}, 11, false, false},
        {{CollisionGroup::player}, 2, true, false},
    };
    for (const Case& c : cases)
    {
        // Every case needs a fresh object, since one destroyed by an earlier case would make the
        // next check meaningless.
        Object* object = add_object();
        auto* destroyer = object->add_component<CollisionDestroyer>();
        destroyer->m_groups = c.groups;
        Collider_Mesh shape;
        shape.m_ghost = c.ghost;
        OnCollisionStarted event;
        event.m_other_group = c.other_group;
        // The event only points to the shape, which therefore has to live until the call below has
        // returned.
        event.m_other_shape = &shape;
        destroyer->on_collision_started(event);
        EXPECT_EQ(destroyed(object), c.destroyed) << "group " << c.other_group << " ghost " << c.ghost;
    }
}

TEST_F(TimedObjectsTest, TheTimedEnlargingClosesInOnItsSizeAndHoldsItAfterItsTime)
{
    Object* object = add_object();
    auto* enlarging = object->add_component<TimedEnlarging>();
    enlarging->m_final_size = glm::vec3(3.0f, 1.0f, 2.0f);
    enlarging->m_time = 0.5f;
    // Frame 1: k = 1/30, from (1, 1, 1).
    enlarging->on_logic_update({});
    // The first frame covers 1/30 of the gap: x goes from 1 towards 3, so it gains 2/30 and
    // reaches about 1.067.
    EXPECT_NEAR(object->m_scale.x, 1.0f + 2.0f / 30.0f, 1e-5f);
    EXPECT_TRUE(object->m_transform_changed);
    // Long past its time it stays at the final size instead of swinging away from it.
    for (int frame = 0; frame < 600; ++frame)
        enlarging->on_logic_update({});
    // 600 more frames are 10 seconds, twenty times m_time. A step factor that kept growing with
    // the time would have overshot by now.
    EXPECT_NEAR(object->m_scale.x, 3.0f, 1e-5f);
    EXPECT_NEAR(object->m_scale.z, 2.0f, 1e-5f);
}

// With frames of 0.25 and a transition of 0.5 seconds a slide takes three updates: the first
// places the gate at the start, the second halfway at -2, the third at the end, -4, where
// m_transitioning is cleared.
TEST_F(TimedObjectsTest, TheTranslationEventSlidesAwayOnBeginAndBackOnEnd)
{
    Object* gate = add_object();
    gate->add_component<Collider>();
    auto* slide = gate->add_component<TranslationEvent>();
    slide->m_active_position = glm::vec3(0.0f);
    slide->m_inactive_position = glm::vec3(0.0f, -4.0f, 0.0f);
    slide->m_transition_time = 0.5f;
    slide->m_ghost = true;
    delta_time = 0.25f;

    slide->on_logic_update({}); // idle: nothing moves
    EXPECT_EQ(gate->m_position, glm::vec3(0.0f));

    slide->begin_event();
    // The ghost flag changes within begin_event and end_event themselves, before the gate has
    // moved. front() relies on the Collider having at least one shape.
    EXPECT_TRUE(gate->get_component<Collider>()->m_colliders.front().m_ghost);
    slide->on_logic_update({});
    EXPECT_NEAR(gate->m_position.y, 0.0f, 1e-6f);
    slide->on_logic_update({});
    EXPECT_NEAR(gate->m_position.y, -2.0f, 1e-5f);
    slide->on_logic_update({});
    EXPECT_NEAR(gate->m_position.y, -4.0f, 1e-5f);
    EXPECT_FALSE(slide->m_transitioning);

    // An update at rest must not advance the timer. Otherwise the way back would start partly
    // done, and the check for -4 after the first returning update would fail.
    slide->on_logic_update({}); // the timer rests
    slide->end_event();
    EXPECT_FALSE(gate->get_component<Collider>()->m_colliders.front().m_ghost);
    slide->on_logic_update({});
    EXPECT_NEAR(gate->m_position.y, -4.0f, 1e-5f);
    slide->on_logic_update({});
    slide->on_logic_update({});
    EXPECT_NEAR(gate->m_position.y, 0.0f, 1e-5f);
}

// Even without a transition time the start position is shown for one frame, and the next update
// goes straight to the end.
TEST_F(TimedObjectsTest, ATranslationWithoutTimeStartsAtItsStartAndJumpsToItsEndNextFrame)
{
    Object* gate = add_object();
    auto* slide = gate->add_component<TranslationEvent>();
    slide->m_inactive_position = glm::vec3(5.0f, 0.0f, 0.0f);
    // Saved mid-transition and activated: it moves from the active position to the inactive one.
    slide->m_transitioning = true;
    slide->m_activated = true;
    slide->on_logic_update({});
    EXPECT_EQ(gate->m_position, glm::vec3(0.0f));
    EXPECT_TRUE(slide->m_transitioning);
    slide->on_logic_update({});
    EXPECT_EQ(gate->m_position, glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(slide->m_transitioning);
}

// The spawn is tied to end_event. Without an archetype it leaves the object count and
// m_has_spawned unchanged, and reports one warning that names the owner.
TEST_F(TimedObjectsTest, SpawnModelIgnoresTheBeginAndWarnsAtAnEndWithoutArchetype)
{
    ReportCapture reports;
    auto* spawn = add_object("spawner")->add_component<SpawnModel>();
    // Counted after the spawner itself was added, so that any difference later could come only
    // from a spawn.
    const std::size_t objects = m_scene->m_object_manager->objects().size();
    spawn->begin_event();
    EXPECT_EQ(reports.count(), 0u);
    spawn->end_event();
    EXPECT_EQ(m_scene->m_object_manager->objects().size(), objects);
    EXPECT_FALSE(spawn->m_has_spawned);
    ASSERT_EQ(reports.count(), 1u);
    EXPECT_EQ(reports.texts()[0], "warning: SpawnModel on spawner has no archetype to spawn");
}
} // namespace
