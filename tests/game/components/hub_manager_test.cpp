// The hub's progression: bridges earned by returning through the return points, and what the
// hub shows on later visits.

#include "game/components/hub_manager.h"
#include "game/components/send_to_the_hub.h"

#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/graphics/animation.h"

#include "world_fixtures.h"

namespace
{
class HubTest : public WorldTest
{
protected:
    HubTest()
    {
        m_hub = add_object("hub")->add_component<HUBManager>();
        for (Object*& bridge : m_bridges)
        {
            bridge = add_object("bridge");
            bridge->add_component<Collider>()->m_colliders.front().m_ghost = true;
            Model* model = bridge->add_component<Model>();
            model->m_visible = false;
            model->m_animations.assign(2, Animation{});
            model->m_selected_animation = 1;
            model->m_animations[0].m_loop = true;
        }
        m_hub->m_bridge_1 = m_bridges[0];
        m_hub->m_bridge_2 = m_bridges[1];
        for (SendToHUB*& point : m_points)
            point = add_object("return")->add_component<SendToHUB>();
        m_hub->m_return_point_1 = m_points[0]->m_owner;
        m_hub->m_return_point_2 = m_points[1]->m_owner;
    }
    void add_cameras()
    {
        for (const char* name :
             {"camera play", "camera animated 1", "camera animated 2", "camera animated 3"})
            add_object(name);
    }
    bool raised(int index, float speed) const
    {
        const Object* bridge = m_bridges[index];
        const Model* model = bridge->get_component<Model>();
        return !bridge->get_component<Collider>()->m_colliders.front().m_ghost && model->m_visible &&
               model->m_animate && model->m_selected_animation == 0 && !model->m_animations[0].m_loop &&
               model->m_animations[1].m_animation_speed == speed;
    }

    HUBManager* m_hub = nullptr;
    Object* m_bridges[2] = {};
    SendToHUB* m_points[2] = {};
};

TEST_F(HubTest, WithoutItsCamerasTheHubDoesNothing)
{
    HUBManager::s_bridge_2_earned = true;
    m_points[0]->m_arrived = true;
    m_hub->on_logic_update({});
    EXPECT_FALSE(HUBManager::s_bridge_1_earned);
    EXPECT_FALSE(raised(1, 2400000.0f));
    EXPECT_FALSE(m_bridges[1]->get_component<Model>()->m_visible);
}

TEST_F(HubTest, ReturningThroughAPointEarnsItsBridgeForTheRestOfTheRun)
{
    add_cameras();
    m_points[1]->m_arrived = true;
    m_hub->on_logic_update({});
    EXPECT_TRUE(HUBManager::s_bridge_2_earned);
    EXPECT_FALSE(HUBManager::s_bridge_1_earned);
    EXPECT_EQ(m_hub->m_second_returns, 1);
    EXPECT_TRUE(raised(1, 24.0f)); // rises at its own speed
    EXPECT_FALSE(m_bridges[0]->get_component<Model>()->m_visible);
}

TEST_F(HubTest, AVisitWithoutArrivalShowsTheEarnedBridgesAtOnce)
{
    add_cameras();
    HUBManager::s_bridge_1_earned = true;
    HUBManager::s_bridge_2_earned = true;
    m_points[0]->m_arrived = true; // a third return earns nothing more
    m_hub->on_logic_update({});
    EXPECT_FALSE(m_hub->m_arrived_this_visit);
    EXPECT_TRUE(raised(0, 2400000.0f));
    EXPECT_TRUE(raised(1, 2400000.0f));
}
} // namespace
