// The play camera's focus: smoothing, level bounds, interest points and field of view.

#include "game/components/camera_logic.h"
#include "game/components/interest_point.h"
#include "game/components/player.h"

#include "engine/components/camera.h"
#include "engine/components/collider.h"
#include "engine/components/level_generator.h"
#include "engine/platform/window.h"

#include "world_fixtures.h"

#include <limits>

namespace
{
// Checks how the play camera follows a target, mostly by calling compute_focus directly and
// reading the smoothed fields it leaves behind. add_camera builds the camera object, and tests
// that need a map call add_level before it, because the bounds must be ready when add_camera
// returns. add_point fakes a contact so that an interest point joins the camera's set. State
// carries over between calls, so repeating a call 600 times shows where the values settle. The
// last test goes through on_logic_update with a Player instead.
class CameraLogicTest : public WorldTest
{
protected:
    // The camera, entered again once its shape has the given world scale.
    CameraLogic* add_camera(float shape_scale = 5.0f)
    {
        Object* camera = add_object("camera play");
        CameraLogic* logic = camera->add_component<CameraLogic>();
        // Adding CameraLogic alone also gives the object a Collider with at least one shape, which
        // this line relies on.
        camera->get_component<Collider>()->m_colliders.front().m_scale = glm::vec3(shape_scale);
        logic->enter_scene();
        return logic;
    }
    void add_level(int width, int height)
    {
        auto* generator = add_object("level")->add_component<LevelGenerator>();
        generator->m_texture.m_map_width = width;
        generator->m_texture.m_map_height = height;
    }
    InterestPoint* add_point(const glm::vec3& position, unsigned weight, CameraLogic* logic)
    {
        Object* object = add_object("point");
        object->m_position = position;
        auto* point = object->add_component<InterestPoint>();
        point->m_weight = weight;
        // The point is placed and weighted first and then told of the contact directly, so no
        // physics step is needed for it to enter m_interest_points.
        OnCollisionStarted touch;
        touch.m_other = logic->m_owner;
        point->on_collision_started(touch);
        return point;
    }
};

TEST_F(CameraLogicTest, TheFocusCoversItsShareOfTheWayAndTheViewSettlesWithoutInterest)
{
    add_level(400, 400);
    CameraLogic* logic = add_camera();
    EXPECT_FLOAT_EQ(logic->m_smoothing, 3.6f);
    const glm::vec3 focus =
        logic->compute_focus(glm::vec3(10.0f, 0.0f, -5.0f), glm::vec3(0.0f, 0.0f, 1.0f), 3.0f);
    // One call covers smoothing times frame time of the distance: 3.6 / 60 = 0.06, so 10 gives 0.6
    // and -5 gives -0.3.
    EXPECT_NEAR(focus.x, 0.6f, 1e-5f);
    EXPECT_NEAR(focus.z, -0.3f, 1e-5f);
    EXPECT_EQ(logic->m_lead, glm::vec3(0.0f)); // no lead without interest points
    // Each call leaves 0.94 of the remaining distance, so after 600 calls the rest is far below
    // the tolerance. The target lies well inside the 400 by 400 map, so the bounds play no part.
    for (int frame = 0; frame < 600; ++frame)
        logic->compute_focus(glm::vec3(10.0f, 0.0f, -5.0f), glm::vec3(0.0f, 0.0f, 1.0f), 3.0f);
    EXPECT_NEAR(logic->m_focus.x, 10.0f, 1e-3f);
    EXPECT_NEAR(logic->m_fov, 60.0f - 0.15f * 3.0f, 1e-3f);
}

TEST_F(CameraLogicTest, TheLevelBoundsHoldTheFocusInsideTheMapLessAMargin)
{
    add_level(40, 30);
    CameraLogic* logic = add_camera(5.0f);
    // The map is centred on the origin: half of 40 is 20 and half of 30 is 15, and a margin of 2
    // leaves 18 and 13. The second component of the bounds limits z.
    EXPECT_EQ(logic->m_bounds_min, glm::vec2(-18.0f, -13.0f));
    EXPECT_EQ(logic->m_bounds_max, glm::vec2(18.0f, 13.0f));
    for (int frame = 0; frame < 600; ++frame)
        logic->compute_focus(glm::vec3(100.0f, 0.0f, -100.0f), glm::vec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(logic->m_focus.x, 18.0f, 1e-3f);
    EXPECT_NEAR(logic->m_focus.z, -13.0f, 1e-3f);
}

TEST_F(CameraLogicTest, WithoutALevelObjectNothingIsClamped)
{
    CameraLogic* logic = add_camera();
    EXPECT_EQ(logic->m_bounds_max.x, std::numeric_limits<float>::max());
    for (int frame = 0; frame < 600; ++frame)
        logic->compute_focus(glm::vec3(1000.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(logic->m_focus.x, 1000.0f, 0.1f);
}

TEST_F(CameraLogicTest, InterestPointsPullTheFocusByWeightWhileTheyTouchTheCamera)
{
    CameraLogic* logic = add_camera();
    delta_time = 1.0f / logic->m_smoothing; // each smoothed value reaches its target at once
    InterestPoint* light = add_point(glm::vec3(0.0f, 0.0f, 0.0f), 1, logic);
    InterestPoint* heavy = add_point(glm::vec3(4.0f, 0.0f, 0.0f), 3, logic);
    ASSERT_EQ(logic->m_interest_points.size(), 2u);

    const glm::vec3 focus = logic->compute_focus(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 2.0f);
    // The focus is a weighted mean, (1 * 0 + 3 * 4) / (1 + 3) = 3. The distance that widens the
    // view below is not weighted: (0 + 4) / 2 = 2, which gives 2.4 - 0.45 + 60 = 61.95.
    EXPECT_NEAR(logic->m_interest_focus.x, 3.0f, 1e-4f);
    EXPECT_NEAR(logic->m_lead.z, 2.0f, 1e-4f);
    // (2.5 p + lead + interest) / 3.5 with p at the origin.
    EXPECT_NEAR(focus.x, 3.0f / 3.5f, 1e-4f);
    EXPECT_NEAR(focus.z, 2.0f / 3.5f, 1e-4f);
    // The mean distance from the old interest focus (the origin) is 2: the view widens.
    EXPECT_NEAR(logic->m_fov, 2.0f / 5.0f * 2.0f * 3.0f - 0.45f + 60.0f, 1e-3f);

    OnCollisionEnded apart;
    apart.m_other = logic->m_owner;
    light->on_collision_ended(apart);
    EXPECT_EQ(logic->m_interest_points.size(), 1u);
    // Leaving the scene takes it out of the play camera's set.
    m_scene->m_object_manager->m_camera_play = logic->dependency<Camera>();
    // No contact end is sent for this point, so leave_scene itself has to remove it; m_camera_play
    // must name the camera by then.
    heavy->leave_scene();
    EXPECT_TRUE(logic->m_interest_points.empty());
}

TEST_F(CameraLogicTest, TheCameraStandsAtItsOffsetFromTheFocusAndLooksAtIt)
{
    CameraLogic* logic = add_camera();
    logic->on_logic_update({}); // no player: nothing moves
    EXPECT_EQ(logic->m_owner->m_position, glm::vec3(0.0f));

    Player* player = add_player();
    player->m_owner->m_position = glm::vec3(2.0f, 0.0f, 1.0f);
    logic->m_rotation = 90.0f;
    logic->on_logic_update({});
    // At 90 degrees the horizontal 6.5 lies wholly along X. The expected position starts from
    // m_focus as the update left it, not from the player, because smoothing covers only part of
    // the way in one frame.
    const glm::vec3 expected = logic->m_focus + glm::vec3(6.5f, 13.5f, 0.0f);
    EXPECT_NEAR(logic->m_owner->m_position.x, expected.x, 1e-4f);
    EXPECT_NEAR(logic->m_owner->m_position.y, expected.y, 1e-4f);
    EXPECT_NEAR(logic->m_owner->m_position.z, expected.z, 1e-4f);
    // Its world Z axis points from the focus to the camera.
    const glm::vec3 back = glm::normalize(expected - logic->m_focus);
    const glm::vec3 axis = logic->m_owner->get_world_z_axis();
    EXPECT_NEAR(axis.x, back.x, 1e-4f);
    EXPECT_NEAR(axis.y, back.y, 1e-4f);
    EXPECT_FLOAT_EQ(logic->dependency<Camera>()->m_fov, logic->m_fov);
}
} // namespace
