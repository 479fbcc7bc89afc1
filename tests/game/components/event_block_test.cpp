// Event blocks and their triggers, and popping walls. The event driven by a block
// is a TranslationEvent: begun it is activated, ended it is transitioning but not activated.

#include "game/components/event_block.h"
#include "game/components/hiding_obstacles.h"
#include "game/components/translation_event.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/platform/window.h"

#include "support/report_capture.h"
#include "world_fixtures.h"

#include <string>
#include <vector>

namespace
{
// The tests call the components' handlers directly rather than running frames. A test controls the
// outcome through the block's flags, the scene's enemy list and delta_time.
class EventBlockTest : public WorldTest
{
protected:
    // Both checks read the event's own flags, not the block's. ended() also asks for
    // m_transitioning, because m_activated is false as well on an event that was never driven.
    struct Scripted
    {
        Object* object;
        EventBlock* block;
        TranslationEvent* event;
        bool begun() const { return event->m_activated; }
        bool ended() const { return event->m_transitioning && !event->m_activated; }
    };
    // The event goes onto the object before the block, so the block never runs here without
    // something to drive.
    Scripted add_scripted(const std::string& name = "gate")
    {
        Object* object = add_object(name);
        TranslationEvent* event = object->add_component<TranslationEvent>();
        return {object, object->add_component<EventBlock>(), event};
    }
    // Only the other side's group is set, cast to int as the field needs; the rest of the event
    // keeps its defaults.
    OnCollisionPersisted contact(CollisionGroup group)
    {
        OnCollisionPersisted event;
        event.m_other_group = static_cast<int>(group);
        return event;
    }
};

TEST_F(EventBlockTest, ABegunEventEndsAsSoonAsNoEnemyIsLeft)
{
    Scripted gate = add_scripted();
    Object* enemy = add_object("enemy");
    m_scene->m_enemies.push_back(enemy);
    // This flag makes the block begin its event from its own update, with no trigger involved.
    gate.block->m_call_begin_event = true;
    gate.block->on_logic_update({});
    EXPECT_TRUE(gate.begun());
    EXPECT_TRUE(gate.block->m_begun);
    // The enemy is still listed, so this update has to leave the event running.
    gate.block->on_logic_update({});
    EXPECT_FALSE(gate.block->m_ended);

    m_scene->m_enemies.clear();
    gate.block->on_logic_update({});
    EXPECT_TRUE(gate.ended());
    EXPECT_TRUE(gate.block->m_ended);
    // Ended blocks never begin again.
    gate.block->on_logic_update({});
    // The begin flag was never reset by the test, so only the block's ended state can hold the
    // event back here.
    EXPECT_FALSE(gate.begun());
}

TEST_F(EventBlockTest, WithoutEnemiesOrWithCollisionDependanceTheEventEndsInItsFirstUpdate)
{
    for (bool collision_dependant : {false, true})
    {
        Scripted gate = add_scripted();
        gate.block->m_call_begin_event = true;
        gate.block->m_collision_dependant = collision_dependant;
        // With an enemy listed, an empty list cannot be why the event ends, which leaves the
        // collision flag as the cause. Any object serves as the entry.
        if (collision_dependant)
            m_scene->m_enemies.push_back(gate.object);
        gate.block->on_logic_update({});
        EXPECT_TRUE(gate.ended()) << collision_dependant;
        // Both passes share one scene, so the entry must not leak into another pass.
        m_scene->m_enemies.clear();
    }
}

TEST_F(EventBlockTest, ATimedBlockEndsOnceItsBlockingTimeHasPassed)
{
    Scripted gate = add_scripted();
    m_scene->m_enemies.push_back(gate.object); // the time decides, not the enemies
    gate.block->m_call_begin_event = true;
    gate.block->m_use_time = true;
    gate.block->m_blocking_time = 0.5f;
    // Two updates cover at most 0.5 s, which must not end the block yet; the third does. Quarters
    // are exact in binary, so rounding cannot shift the result.
    delta_time = 0.25f;
    gate.block->on_logic_update({});
    gate.block->on_logic_update({});
    EXPECT_FALSE(gate.block->m_ended);
    gate.block->on_logic_update({});
    EXPECT_TRUE(gate.ended());
}

TEST_F(EventBlockTest, ABlockWithoutAnEventWarnsOnceAndStillKeepsItsState)
{
    ReportCapture reports;
    Object* bare = add_object("bare");
    auto* block = bare->add_component<EventBlock>();
    block->m_call_begin_event = true;
    block->on_logic_update({});
    block->on_logic_update({});
    EXPECT_TRUE(block->m_ended);
    // The whole list is compared after two updates, so a repeated warning would fail as surely as
    // a missing one.
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"warning: EventBlock on bare has no event to drive"});
}

TEST_F(EventBlockTest, TheTriggerBeginsTheNamedEventsOnlyOnceByDefault)
{
    Scripted first = add_scripted("first");
    Scripted second = add_scripted("second");
    m_scene->m_enemies.push_back(first.object); // keeps begun events running
    auto* trigger = add_object("trigger")->add_component<ActivateEventBlock>();
    // The unknown name sits in the middle to prove that the trigger carries on to the names after
    // it.
    trigger->m_event_blocks_name = {"first", "missing", "second"};
    trigger->m_collisions = {CollisionGroup::player};

    // A contact with an unlisted group must not use up the single activation; the player's contact
    // that follows still works.
    trigger->on_collision_persisted(contact(CollisionGroup::enemy));
    EXPECT_FALSE(first.begun());
    trigger->on_collision_persisted(contact(CollisionGroup::player));
    EXPECT_TRUE(first.begun());
    EXPECT_TRUE(second.begun());
    // A name that is not found keeps its place as a null, so the resolved objects stay aligned
    // with the names.
    EXPECT_EQ(trigger->m_resolved, (std::vector<Object*>{first.object, nullptr, second.object}));

    // Disarmed: a block that ended meanwhile is not begun by the same contact going on.
    first.block->end();
    trigger->on_collision_persisted(contact(CollisionGroup::player));
    EXPECT_FALSE(first.begun());
}

TEST_F(EventBlockTest, ARepeatingTriggerDoesNotBeginBlocksThatBeganOrEnded)
{
    Scripted gate = add_scripted();
    auto* trigger = add_object("trigger")->add_component<ActivateEventBlock>();
    trigger->m_event_blocks_name = {"gate"};
    trigger->m_collisions = {CollisionGroup::player};
    // The trigger stays armed, so any refusal below comes from the state of the block.
    trigger->m_only_once = false;
    trigger->on_collision_persisted(contact(CollisionGroup::player));
    EXPECT_TRUE(gate.begun());
    gate.event->m_activated = false; // would show a second begin
    trigger->on_collision_persisted(contact(CollisionGroup::player));
    EXPECT_FALSE(gate.begun());
    gate.block->end();
    trigger->on_collision_persisted(contact(CollisionGroup::player));
    EXPECT_FALSE(gate.begun());
}

TEST_F(EventBlockTest, ADeactivatingTriggerEndsEventsThatNeverBegan)
{
    Scripted gate = add_scripted();
    auto* trigger = add_object("trigger")->add_component<ActivateEventBlock>();
    trigger->m_event_blocks_name = {"gate"};
    trigger->m_collisions = {CollisionGroup::player_dashing};
    trigger->m_deactivate = true;
    trigger->on_collision_persisted(contact(CollisionGroup::player_dashing));
    EXPECT_TRUE(gate.ended());
    EXPECT_TRUE(gate.block->m_ended);
    // Ending does not pass through a begin: the block is ended while m_begun stays false.
    EXPECT_FALSE(gate.block->m_begun);
}

TEST_F(EventBlockTest, APoppingWallAppliesItsSavedValuesFirstAndTheirOppositesNext)
{
    Object* wall = add_object("wall");
    wall->add_component<Collider>();
    wall->add_component<Model>();
    auto* popping = wall->add_component<PoppingWall>();
    // Each call reads the pair (ghost, visible) afresh from the components. front() relies on a
    // new Collider already holding one collider.
    const auto state = [&]
    {
        return std::make_pair(wall->get_component<Collider>()->m_colliders.front().m_ghost,
                              wall->get_component<Model>()->m_visible);
    };
    wall->get_component<Model>()->m_visible = false; // shows that the first pop applies visible
    delta_time = 0.125f;

    popping->begin_event();
    popping->on_logic_update({});
    popping->on_logic_update({});
    // Two frames give exactly 0.25 s, and the limit must be exceeded, so the hidden model is
    // unchanged. The third frame reaches 0.375 s and applies the values.
    EXPECT_EQ(state(), std::make_pair(false, false)); // not above 0.25 s yet
    popping->on_logic_update({});
    EXPECT_EQ(state(), std::make_pair(false, true));
    EXPECT_FALSE(popping->m_update_particles);

    popping->end_event();
    // Three more frames pass the same delay again, and the pair flips from (false, true) to (true,
    // false).
    for (int frame = 0; frame < 3; ++frame)
        popping->on_logic_update({});
    EXPECT_EQ(state(), std::make_pair(true, false));
}

} // namespace
