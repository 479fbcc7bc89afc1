// Arrows: the target they pick inside their cone, what ends them, and what they leave behind.

#include "game/components/arrow.h"

#include "engine/core/push_pool.h"
#include "engine/platform/window.h"
#include "engine/utils/types.h"

#include "gameplay_fixtures.h"

#include <glm/geometric.hpp>

namespace
{
// Shared helpers for putting arrows and targets into the scene. An arrow picks its direction while
// shoot() runs, so candidates have to be placed before that call.
class ArrowTest : public GameplayTest
{
protected:
    // An arrow at the origin facing +Z, entering the scene.
    Arrow* shoot()
    {
        Object* object = add_object("arrow");
        auto* arrow = object->add_component<Arrow>();
        return arrow;
    }
    Object* enemy_at(const glm::vec3& position)
    {
        Object* object = add_object("enemy");
        object->m_position = position;
        // The position is written straight into the member, so the transform has to be marked
        // stale before the arrow looks for targets.
        object->invalidate_transform();
        m_scene->m_enemies.push_back(object);
        return object;
    }
    // Reads the first push record, so it needs a live arrow and a pool that held no push before it
    // was shot.
    glm::vec3 flight() const { return m_scene->m_push_pool.records()[0].m_direction; }
};

// Fills in only the other side's group, the one input these collision cases vary.
OnCollisionStarted touching(CollisionGroup group)
{
    OnCollisionStarted event;
    event.m_other_group = static_cast<int>(group);
    return event;
}
} // namespace

TEST_F(ArrowTest, TheNearestCandidateInsideRangeAndAngleIsAimedAt)
{
    struct Case
    {
        const char* what;
        std::vector<glm::vec3> enemies;
        glm::vec3 target; // later candidates also come from the target list
        glm::vec3 direction;
    };
    // The range limit is 10: (6, 0, 8) has length 10 and is taken, while (6, 0, 8.1) is about
    // 10.08 away and is ignored. (4, 0, 3) is only 5 away but about 53 degrees off the forward
    // axis, outside the cone; 37 degrees still passes. In the tie both candidates are 5 away and
    // the one from the target list wins. A target at z = -5 lies behind the arrow and never
    // counts.
    const Case cases[] = {
        {"none: own forward", {}, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}},
        {"nearest wins",
         {{0.0f, 0.0f, 8.0f}, {1.0f, 0.0f, 3.0f}},
         {0.0f, 0.0f, -5.0f},
         glm::normalize(glm::vec3(1.0f, 0.0f, 3.0f))},
        {"exactly at range", {{6.0f, 0.0f, 8.0f}}, {0.0f, 0.0f, -5.0f}, {0.6f, 0.0f, 0.8f}},
        {"beyond range", {{6.0f, 0.0f, 8.1f}}, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}},
        {"outside the cone", {{4.0f, 0.0f, 3.0f}}, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}},
        {"height counts",
         {{0.0f, 1.0f, 2.0f}},
         {0.0f, 0.0f, -5.0f},
         glm::normalize(glm::vec3(0.0f, 1.0f, 2.0f))},
        {"a tie goes to the later", {{3.0f, 0.0f, 4.0f}}, {-3.0f, 0.0f, 4.0f}, {-0.6f, 0.0f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        for (const glm::vec3& position : c.enemies)
            enemy_at(position);
        Object* target = add_object("target");
        target->m_position = c.target;
        target->invalidate_transform();
        m_scene->m_animated_on_collision.push_back(target);
        Arrow* arrow = shoot();
        EXPECT_NEAR(glm::distance(flight(), c.direction), 0.0f, 1e-5f) << c.what;
        const PushRecord& push = m_scene->m_push_pool.records()[0];
        EXPECT_EQ(push.m_speed, 4.0f);
        EXPECT_EQ(push.m_target_speed, 8.0f);
        // Leaving the scene lets the push go.
        arrow->m_owner->destroy();
        for (Object* enemy : m_scene->m_enemies)
            enemy->destroy();
        target->destroy();
        // The frame must end before the pool is checked. Both scene lists were filled by hand, so
        // they are emptied by hand too, or the next case would start with old candidates.
        end_frame();
        m_scene->m_enemies.clear();
        m_scene->m_animated_on_collision.clear();
        EXPECT_EQ(m_scene->m_push_pool.count(), 0u) << c.what;
    }
}

TEST_F(ArrowTest, ItFliesThroughThePlayerDropsAndBasicShapesAndEndsOnAnythingElse)
{
    struct Case
    {
        CollisionGroup group;
        bool upgraded;
        bool ends;
        std::size_t explosions;
    };
    // The groups flown through use an upgraded arrow, showing that the upgrade alone sets off no
    // explosion. The wall case ends a plain arrow, which leaves splinters but no blast.
    const Case cases[] = {
        {CollisionGroup::basic, true, false, 0},     {CollisionGroup::player, true, false, 0},
        {CollisionGroup::drop, true, false, 0},      {CollisionGroup::enemy_wall, false, true, 0},
        {CollisionGroup::hazard_low, true, true, 1}, {CollisionGroup::enemy, true, true, 1},
    };
    const ResourceHandler<Archetype> splinters = archetype("splinters");
    const ResourceHandler<Archetype> blast = archetype("blast");
    for (const Case& c : cases)
    {
        Arrow* arrow = shoot();
        arrow->m_destroyed_particles = splinters;
        arrow->m_explosion = blast;
        arrow->m_upgraded = c.upgraded;
        arrow->on_collision(touching(c.group));
        // Repeating the contact must not spawn a second set of splinters or a second blast, hence
        // the exact counts below.
        arrow->on_collision(touching(c.group)); // a second contact in the same frame
        EXPECT_EQ(objects_named("arrow").empty(), c.ends) << static_cast<int>(c.group);
        EXPECT_EQ(objects_named("splinters").size(), c.ends ? 1u : 0u) << static_cast<int>(c.group);
        EXPECT_EQ(objects_named("blast").size(), c.explosions) << static_cast<int>(c.group);
        for (const char* name : {"arrow", "splinters", "blast"})
            for (Object* object : objects_named(name))
                object->destroy();
        end_frame();
    }
}

TEST_F(ArrowTest, AnArrowThatHitsNothingDiesInTheAirAfterItsTime)
{
    Arrow* arrow = shoot();
    arrow->m_destroyed_particles = archetype("splinters");
    const float saved_step = delta_time;
    // Steps of 0.5 add up exactly: after three updates the arrow has flown 1.5 seconds and lives,
    // and the fourth brings it to 2.0 and ends it.
    delta_time = 0.5f;
    for (int i = 0; i < 3; ++i)
        arrow->on_logic_update(LogicUpdate{});
    EXPECT_EQ(objects_named("arrow").size(), 1u);
    arrow->on_logic_update(LogicUpdate{});
    EXPECT_TRUE(objects_named("arrow").empty());
    EXPECT_EQ(objects_named("splinters").size(), 1u);
    // delta_time is global, so the old step is put back for later tests. The EXPECT checks above
    // don't leave the function on failure, so this line is still reached.
    delta_time = saved_step;
}
