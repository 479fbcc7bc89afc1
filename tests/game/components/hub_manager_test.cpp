// The hub's progression: bridges earned by returning through the return points, the arrival
// cinematic with its hold and intro dialogue, and what the hub shows on later visits.

#include "game/components/generate_dialogue.h"
#include "game/components/hub_manager.h"
#include "game/components/player.h"
#include "game/components/send_to_the_hub.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/model.h"
#include "engine/components/transform_animator.h"
#include "engine/graphics/animation.h"

#include "level_fixtures.h"
#include "support/report_capture.h"
#include "world_fixtures.h"

#include <functional>
#include <string>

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
    m_hub->on_logic_update({}); // no animator on the cameras: the middle is reached at once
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

namespace
{
// The arrival sequence with real cameras: each camera object carries a Camera and a
// TransformAnimator whose animation lasts 1 s; frames of 0.125 s.
class HubSequenceTest : public LevelObjectInputTest
{
protected:
    HubSequenceTest()
    {
        HUBManager::reset_progress();
        SendToHUB::reset_transition();
        delta_time = 0.125f;
        m_hub = add_object("hub")->add_component<HUBManager>();
        RenderRequest page;
        page.m_text = "welcome";
        m_hub->m_owner->add_component<GenerateDialogue>()->m_render_requests = {page};
        for (Object*& bridge : m_bridges)
        {
            bridge = add_object("bridge");
            bridge->add_component<Collider>()->m_colliders.front().m_ghost = true;
            bridge->add_component<Model>()->m_visible = false;
        }
        m_hub->m_bridge_1 = m_bridges[0];
        m_hub->m_bridge_2 = m_bridges[1];
        m_rock = add_object("rock");
        m_rock->add_component<Model>()->m_visible = false;
        m_hub->m_blocking_rock_1 = m_rock;
        for (SendToHUB*& point : m_points)
            point = add_object("return")->add_component<SendToHUB>();
        m_hub->m_return_point_1 = m_points[0]->m_owner;
        m_hub->m_return_point_2 = m_points[1]->m_owner;
        const char* names[4] = {"camera play", "camera animated 1", "camera animated 2", "camera animated 3"};
        for (int i = 0; i < 4; ++i)
        {
            Object* camera = add_object(names[i]);
            m_cameras[i] = camera->add_component<Camera>();
            m_animators[i] = camera->add_component<TransformAnimator>();
            m_animators[i]->m_max_time = 1.0f;
        }
        m_scene->m_object_manager->m_camera_play = m_cameras[0];
        m_player = add_object("player")->add_component<Player>();
    }
    ~HubSequenceTest() override
    {
        HUBManager::reset_progress();
        SendToHUB::reset_transition();
    }

    // Runs frames until done holds (checked after each frame); the number of frames it took, or
    // -1 when it did not hold within limit frames.
    int frames_until(const std::function<bool()>& done, int limit = 400)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            m_hub->on_logic_update({});
            if (done())
                return frame;
        }
        return -1;
    }
    void run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            m_hub->on_logic_update({});
    }
    Camera* play_camera() const { return m_scene->m_object_manager->m_camera_play; }
    bool frozen() const { return m_player->m_state == &Player::state_frozen; }
    bool visible(const Object* object) const { return object->get_component<Model>()->m_visible; }
    bool queued(const std::string& text) const
    {
        for (const RenderRequest& request : render_queue)
            if (request.m_text == text)
                return true;
        return false;
    }

    HUBManager* m_hub = nullptr;
    Object* m_bridges[2] = {};
    Object* m_rock = nullptr;
    SendToHUB* m_points[2] = {};
    Camera* m_cameras[4] = {};
    TransformAnimator* m_animators[4] = {};
    Player* m_player = nullptr;
};

TEST_F(HubSequenceTest, TheFirstReturnPlaysTheCinematicAndTheDialogueThenGivesTheCameraBack)
{
    m_points[0]->m_arrived = true;
    TransformAnimator& first = *m_animators[1];
    first.m_current_time = 0.75f; // left over from an earlier run: the set-up restarts the clock

    // To the middle of the animation; the bridge rises only then, at its own speed.
    EXPECT_EQ(frames_until([&] { return first.m_pause; }), 4);
    EXPECT_EQ(play_camera(), m_cameras[1]);
    EXPECT_TRUE(frozen());
    EXPECT_FLOAT_EQ(first.m_current_time, 0.5f);
    EXPECT_FALSE(visible(m_bridges[0]));
    run(1);
    EXPECT_TRUE(visible(m_bridges[0]));
    EXPECT_FALSE(visible(m_rock)); // only the second bridge's return shows the rock

    // The hold counts 0.016 per frame, not the frame time: 188 frames of 0.125 s.
    run(186);
    EXPECT_TRUE(first.m_pause);
    EXPECT_FLOAT_EQ(first.m_current_time, 0.5f);
    EXPECT_EQ(frames_until([&] { return first.m_current_time > 0.5f; }), 2);
    EXPECT_FALSE(first.m_pause);

    // The rest of the animation, then the dialogue over the third camera.
    EXPECT_EQ(frames_until([&] { return m_hub->m_sequence_done; }), 3);
    EXPECT_EQ(frames_until([&] { return m_animators[3]->m_pause; }), 4);
    EXPECT_EQ(play_camera(), m_cameras[3]);
    render_queue.clear();
    run(3);
    EXPECT_TRUE(queued("welcome"));
    EXPECT_TRUE(frozen());

    // "a" ends the wait at once; the animation then runs to its end and play resumes.
    press(ControllerButton::a);
    run(1);
    time_and_input().m_pad_timers[static_cast<int>(ControllerButton::a)] = 0.5f;
    EXPECT_FALSE(m_animators[3]->m_pause);
    EXPECT_EQ(frames_until([&] { return !frozen(); }), 3);
    EXPECT_EQ(play_camera(), m_cameras[0]);
    EXPECT_TRUE(HUBManager::s_dialogue_done);
    EXPECT_TRUE(m_animators[3]->m_pause);

    // Finished: later frames change nothing the level has set since.
    m_player->m_state = &Player::state_frozen;
    run(5);
    EXPECT_TRUE(frozen());
}

TEST_F(HubSequenceTest, CamerasWithoutCameraOrAnimatorStillLetTheSequenceEnd)
{
    for (int i = 0; i < 4; ++i)
    {
        m_cameras[i]->m_owner->remove_component<Camera>();
        m_animators[i]->m_owner->remove_component<TransformAnimator>();
    }
    m_points[0]->m_arrived = true;
    ReportCapture reports;
    // Middle at once, 188 frames of hold, end at once; the dialogue the same over camera 3.
    EXPECT_EQ(frames_until([&] { return !frozen(); }), 1 + 188 + 1 + 1 + 188 + 1);
    EXPECT_TRUE(HUBManager::s_dialogue_done);
    EXPECT_EQ(play_camera(), nullptr);
    ASSERT_EQ(reports.count(), 5u); // each camera object's missing parts, once
    EXPECT_NE(reports.texts().front().find("camera animated 1"), std::string::npos);
}

// Parameter: whether bridge 1 was earned on an earlier visit.
class HubSecondReturnTest : public HubSequenceTest, public testing::WithParamInterface<bool>
{
};

TEST_P(HubSecondReturnTest, SkipsTheDialogueAndNeverLocksTheCamera)
{
    const bool bridge_1_earned = GetParam();
    HUBManager::s_bridge_1_earned = bridge_1_earned;
    m_points[1]->m_arrived = true;

    run(1);
    EXPECT_EQ(play_camera(), m_cameras[2]);
    EXPECT_TRUE(visible(m_rock));
    EXPECT_EQ(visible(m_bridges[0]), bridge_1_earned); // shown at once only when earned
    EXPECT_FALSE(visible(m_bridges[1]));

    // Middle (3 more frames), hold (188), end (4), then the camera comes back without a
    // dialogue, even when none ran before: the intro dialogue belongs to the first bridge.
    EXPECT_EQ(frames_until([&] { return !frozen(); }), 3 + 188 + 4 + 1);
    EXPECT_EQ(play_camera(), m_cameras[0]);
    EXPECT_TRUE(visible(m_bridges[1]));
    EXPECT_FALSE(HUBManager::s_dialogue_done);
    EXPECT_FALSE(queued("welcome"));
}
INSTANTIATE_TEST_SUITE_P(BridgeOneEarnedBefore, HubSecondReturnTest, testing::Bool());
} // namespace
