// The push pool: motion of active and decelerating pushes, handle validity across release and
// reuse, growth, and pushes whose object was destroyed.

#include "engine/core/push_pool.h"

#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"

#include "engine/core/core_fixtures.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Exercises the push pool on real scene objects and checks the speeds, positions, counts and
// handles that result. Tests add a push, step the pool in frames of half a second, then read the
// record back through its handle. A push starts among the active ones; decelerate() moves it out
// of them and gives up its handle, after which it slows down by itself and leaves the pool. The
// expected positions rely on one order inside a frame: the speed changes first, then the object
// moves by the new speed.
class PushPoolTest : public testing::Test
{
protected:
    // Reserves storage up front; the pool without any storage is covered by the growth test, which
    // clears it first.
    PushPoolTest() { m_pool.reserve_slots(); }

    Object* add_object() { return m_scene->m_object_manager->create_object(); }
    // Half a second is exact in binary, so the expected values stay short round numbers.
    void step(int frames, float dt = 0.5f)
    {
        for (int i = 0; i < frames; ++i)
            m_pool.advance(dt, m_scene->m_object_manager.get());
    }

    // Declared before the pool, so it is destroyed after it and the objects outlive the records
    // that point at them.
    ScenePtr m_scene = make_scene();
    PushPool m_pool;
};

// Compares with gtest's float tolerance of four units in the last place, since normalising and
// scaling may round.
void expect_vec3(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(PushPoolTest, ActivePushMovesItsSpeedTowardTheTargetAndStopsThere)
{
    struct Case
    {
        float speed, target, rate;
        std::vector<float> speeds; // after each frame of 0.5 s
    };
    // The change per frame is rate x 0.5. In the first row that is 2, so the speed goes 0, 2, and
    // then 3 instead of 4; in the second it is 3, giving 10, 7, 4.
    const Case cases[] = {
        {0.0f, 3.0f, 4.0f, {2.0f, 3.0f, 3.0f}},  // accelerates, clamped at the target
        {10.0f, 4.0f, 6.0f, {7.0f, 4.0f, 4.0f}}, // a lowered target: slows down, not below it
        {2.0f, 2.0f, 9.0f, {2.0f, 2.0f}},        // at the target: unchanged
    };
    for (const Case& c : cases)
    {
        Object* object = add_object();
        // The direction has length 2 on purpose: without normalising, x would move twice as far.
        // Note that add_push() takes target, rate and speed, an order different from that of Case.
        const PushHandle handle = m_pool.add_push(object, {2.0f, 0.0f, 0.0f}, c.target, c.rate, c.speed);
        // Adds up the distance expected so far; for the first row it runs 1, 2.5, 4.
        float x = 0.0f;
        for (float expected : c.speeds)
        {
            step(1);
            x += expected * 0.5f;
            EXPECT_FLOAT_EQ(m_pool.speed(handle), expected) << "from " << c.speed << " to " << c.target;
            // The direction was normalised: x moves by speed x dt.
            EXPECT_FLOAT_EQ(object->m_position.x, x);
        }
        m_pool.remove_push(handle);
    }
}

TEST_F(PushPoolTest, NearZeroDirectionIsKeptAndStillCountsAndAccelerates)
{
    Object* object = add_object();
    // Both components are below 0.0001 in size, though the length, about 0.000103, is not. The
    // push keeps this direction as given, so the bound applies to the components and not to the
    // length.
    const glm::vec3 tiny{0.00005f, -0.00009f, 0.0f};
    const PushHandle handle = m_pool.add_push(object, tiny, 4.0f, 2.0f, 0.0f);
    step(1);
    EXPECT_EQ(m_pool.count(), 1u);
    EXPECT_EQ(m_pool.active_count(), 1u);
    // The speed rises by 2 x 0.5 even though the object hardly moves.
    EXPECT_FLOAT_EQ(m_pool.speed(handle), 1.0f);
    expect_vec3(m_pool.find(handle)->m_direction, tiny);
    // The real step is 1 x 0.5 x 0.00005 = 0.000025, well inside the tolerance.
    EXPECT_NEAR(object->m_position.x, 0.0f, 1e-4f);

    // One component at the bound is normalised.
    m_pool.set_direction(handle.m_index, {0.0f, 0.0f, 0.0001f});
    expect_vec3(m_pool.find(handle)->m_direction, {0.0f, 0.0f, 1.0f});
}

TEST_F(PushPoolTest, DecelerateKeepsMovingUntilTheSpeedReachesZero)
{
    Object* object = add_object();
    PushHandle handle = m_pool.add_push(object, {0.0f, 0.0f, -1.0f}, 6.0f, 1.0f, 6.0f);
    // The returned empty handle overwrites the caller's own, so the caller cannot go on steering a
    // push it has let go. The record itself stays and counts in count(), but no longer in
    // active_count().
    handle = m_pool.decelerate(handle, 4.0f);
    EXPECT_EQ(handle, PushHandle{});
    EXPECT_EQ(m_pool.active_count(), 0u);
    EXPECT_EQ(m_pool.count(), 1u);

    step(1); // 6 - 2 = 4
    EXPECT_FLOAT_EQ(object->m_position.z, -2.0f);
    step(1); // 2
    EXPECT_FLOAT_EQ(object->m_position.z, -3.0f);
    step(1); // 0: ends without moving
    EXPECT_FLOAT_EQ(object->m_position.z, -3.0f);
    EXPECT_EQ(m_pool.count(), 0u);
}

TEST_F(PushPoolTest, DecelerateWithoutPositiveRateRemovesAtOnce)
{
    // With such a rate the speed could not fall to zero and the push would not end, so it is
    // removed instead of being slowed down.
    for (float rate : {0.0f, -1.0f})
    {
        Object* object = add_object();
        const PushHandle handle = m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 5.0f, 1.0f, 5.0f);
        EXPECT_EQ(m_pool.decelerate(handle, rate), PushHandle{});
        EXPECT_EQ(m_pool.count(), 0u) << rate;
        step(1);
        EXPECT_FLOAT_EQ(object->m_position.x, 0.0f);
    }
}

TEST_F(PushPoolTest, DeceleratingPushesEndingInOneFrameAreAllDroppedAndTheRestMoveOn)
{
    Object* a = add_object();
    Object* b = add_object();
    Object* c = add_object();
    Object* walker = add_object();
    const PushHandle walk = m_pool.add_push(walker, {1.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    // A rate of 10 takes 5 off in one frame, so a (speed 1) and b (speed 2) both end in it. c
    // loses 1, keeps 7 and moves 3.5. Ending neighbours together checks that dropping one record
    // does not make the loop skip another.
    m_pool.decelerate(m_pool.add_push(a, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f), 10.0f);
    m_pool.decelerate(m_pool.add_push(b, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 2.0f), 10.0f);
    m_pool.decelerate(m_pool.add_push(c, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 8.0f), 2.0f);
    step(1);
    // c and the walker remain, and of these the walker alone is active.
    EXPECT_EQ(m_pool.count(), 2u);
    EXPECT_EQ(m_pool.active_count(), 1u);
    EXPECT_FLOAT_EQ(a->m_position.x, 0.0f);
    EXPECT_FLOAT_EQ(b->m_position.x, 0.0f);
    EXPECT_FLOAT_EQ(c->m_position.x, 3.5f);
    EXPECT_FLOAT_EQ(walker->m_position.x, 0.5f);
    EXPECT_FLOAT_EQ(m_pool.speed(walk), 1.0f);
}

TEST_F(PushPoolTest, ReleasedHandlesStayInvalidAfterTheirIndexIsReused)
{
    Object* object = add_object();
    const PushHandle first = m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    const PushHandle second = m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 2.0f, 1.0f, 2.0f);
    // A handle is an index followed by a generation; new indices are given out from 0 upwards.
    EXPECT_EQ(first, (PushHandle{0, 0}));
    EXPECT_EQ(second, (PushHandle{1, 0}));

    m_pool.remove_push(first);
    const PushHandle reused = m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 7.0f, 1.0f, 7.0f);
    EXPECT_EQ(reused, (PushHandle{0, 1})) << "the released index comes back with the next generation";

    // The cases are a released handle whose index is in use again, the empty handle, an index not
    // handed out yet, and an index beyond the capacity.
    for (const PushHandle& stale : {first, PushHandle{}, PushHandle{5, 0}, PushHandle{500, 0}})
    {
        EXPECT_FALSE(m_pool.is_valid(stale));
        EXPECT_EQ(m_pool.find(stale), nullptr);
        EXPECT_FLOAT_EQ(m_pool.speed(stale), 0.0f);
        // first and reused share index 0, so a setter that ignored the generation would write 99
        // into the live push; the checks after the loop would show it.
        m_pool.set_target_speed(stale, 99.0f);
        m_pool.set_rate(stale, 99.0f);
        m_pool.set_speed(stale, 99.0f);
        // Letting go of a handle that names nothing changes nothing either.
        EXPECT_EQ(m_pool.decelerate(stale, 1.0f), PushHandle{});
        EXPECT_EQ(m_pool.remove_push(stale), PushHandle{});
    }
    EXPECT_EQ(m_pool.count(), 2u);
    EXPECT_FLOAT_EQ(m_pool.speed(reused), 7.0f);
    EXPECT_FLOAT_EQ(m_pool.find(reused)->m_target_speed, 7.0f);
    EXPECT_FLOAT_EQ(m_pool.speed(second), 2.0f);

    // The most recently released handle is handed out first.
    m_pool.decelerate(second, 1.0f);
    m_pool.remove_push(reused);
    // Index 0 was released last and comes first, in generation 2 after two releases. Index 1
    // follows in generation 1: decelerate() frees the handle at once, while its push is still
    // slowing down.
    EXPECT_EQ(m_pool.add_push(object, {}, 0.0f, 0.0f, 0.0f), (PushHandle{0, 2}));
    EXPECT_EQ(m_pool.add_push(object, {}, 0.0f, 0.0f, 0.0f), (PushHandle{1, 1}));
}

TEST_F(PushPoolTest, HandlesFollowTheirPushesWhileOthersEnd)
{
    // Many pushes, released in a scattered order; each surviving handle still reads its own push.
    Object* object = add_object();
    std::vector<PushHandle> handles;
    // Speed and target both equal i and the rate is 0, so a speed read through a handle tells
    // which push it reached.
    for (int i = 0; i < 12; ++i)
        handles.push_back(m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, float(i), 0.0f, float(i)));
    m_pool.decelerate(handles[3], 100.0f);
    m_pool.remove_push(handles[0]);
    m_pool.decelerate(handles[11], 100.0f);
    m_pool.remove_push(handles[6]);
    const PushHandle late = m_pool.add_push(object, {0.0f, 1.0f, 0.0f}, 50.0f, 0.0f, 50.0f);
    // set_direction() takes the bare index, not the handle, so no generation is checked here.
    m_pool.set_direction(handles[7].m_index, {0.0f, 0.0f, 3.0f});
    for (int i : {1, 2, 4, 5, 7, 8, 9, 10})
        EXPECT_FLOAT_EQ(m_pool.speed(handles[i]), float(i)) << i;
    EXPECT_FLOAT_EQ(m_pool.speed(late), 50.0f);
    expect_vec3(m_pool.find(handles[7])->m_direction, {0.0f, 0.0f, 1.0f});
    expect_vec3(m_pool.find(handles[8])->m_direction, {1.0f, 0.0f, 0.0f});
    // Of 12 pushes two were removed and two decelerated, and one was added: 9 active. The two
    // decelerating ones make 11, since no frame has run to end them.
    EXPECT_EQ(m_pool.active_count(), 9u);
    EXPECT_EQ(m_pool.count(), 11u);
    // Records [0, active) are the active pushes.
    for (unsigned int i = 0; i < m_pool.active_count(); ++i)
        EXPECT_NE(m_pool.records()[i].m_target_speed, 3.0f);
}

TEST_F(PushPoolTest, FullPoolGrowsAndEmptyPoolGrowsToTheReservedSize)
{
    Object* object = add_object();
    std::vector<PushHandle> handles;
    for (int i = 0; i < 100; ++i)
        handles.push_back(m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, float(i)));
    EXPECT_EQ(m_pool.capacity(), 100u);
    // The 101st push finds the pool full and doubles it; the handles given out before must still
    // read their own speeds.
    handles.push_back(m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 100.0f));
    EXPECT_EQ(m_pool.capacity(), 200u);
    for (int i = 0; i <= 100; ++i)
        EXPECT_FLOAT_EQ(m_pool.speed(handles[i]), float(i));

    // A cleared pool (no storage at all) still takes a push.
    m_pool.clear();
    EXPECT_EQ(m_pool.capacity(), 0u);
    EXPECT_FALSE(m_pool.is_valid(handles[0]));
    const PushHandle handle = m_pool.add_push(object, {1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
    // The generations start over as well, so the first handle is again index 0, generation 0.
    EXPECT_EQ(handle, (PushHandle{0, 0}));
    EXPECT_EQ(m_pool.capacity(), 100u);
    EXPECT_FLOAT_EQ(m_pool.speed(handle), 1.0f);
}

TEST_F(PushPoolTest, MovesInLocalSpaceAndMarksTheTransformChanged)
{
    Object* parent = add_object();
    Object* child = add_object();
    parent->m_position = {10.0f, 0.0f, 0.0f};
    parent->invalidate_transform();
    parent->attach_child(child);
    // Read after attaching, because attach_child() keeps the world position and so changes the
    // local one: under a parent at x = 10 it becomes -10.
    const glm::vec3 before = child->m_position;
    (void)child->world_matrix();
    m_pool.add_push(child, {0.0f, 1.0f, 0.0f}, 2.0f, 0.0f, 2.0f);
    step(1);
    expect_vec3(child->m_position, before + glm::vec3(0.0f, 1.0f, 0.0f));
    // The world matrix was computed before the push, so this would still give y = 0 if the move
    // did not mark the transform as changed.
    expect_vec3(child->get_world_position(), {0.0f, 1.0f, 0.0f});
}

TEST_F(PushPoolTest, PushesOfDestroyedObjectsAreNotAdvanced)
{
    Object* kept = add_object();
    Object* doomed = add_object();
    Object* doomed_active = add_object();
    m_pool.decelerate(m_pool.add_push(doomed, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 10.0f), 1.0f);
    const PushHandle active = m_pool.add_push(doomed_active, {1.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f);
    m_pool.decelerate(m_pool.add_push(kept, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 10.0f), 1.0f);
    // destroy() leaves the object pending; destroy_pending() then frees it, before the pool's next
    // frame.
    doomed->destroy();
    doomed_active->destroy();
    m_scene->m_object_manager->destroy_pending();
    // The sanitizer build catches any write through the freed pointers.
    step(1);
    EXPECT_EQ(m_pool.count(), 2u) << "the decelerating push of the destroyed object is dropped";
    EXPECT_TRUE(m_pool.is_valid(active)) << "its owner still holds the active one";
    // The surviving push slows from 10 to 9.5 and moves 9.5 x 0.5.
    EXPECT_FLOAT_EQ(kept->m_position.x, 4.75f);
    m_pool.remove_push(active);
}

TEST_F(PushPoolTest, RecordWithoutObjectIsSkipped)
{
    const PushHandle handle = m_pool.add_push(nullptr, {1.0f, 0.0f, 0.0f}, 5.0f, 1.0f, 0.0f);
    m_pool.advance(1.0f);
    // The whole record is skipped, not just the move: otherwise the speed would have risen to 1.
    EXPECT_FLOAT_EQ(m_pool.speed(handle), 0.0f);
    EXPECT_EQ(m_pool.count(), 1u);
}
} // namespace
