// The bow driven as the player drives it: what lets a shot start, the draw's double-speed
// timer, the arrow's spawn point and facing, the ammunition paid, and a bow without an arrow.

#include "game/gameplay/bow.h"

#include "engine/components/model.h"

#include "gameplay_fixtures.h"
#include "support/report_capture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
// Gives the tests a bow held by a player who stands off the origin and faces +X. An arrow placed
// or turned without the player's transform would land at other numbers than the ones expected.
class BowTest : public GameplayTest
{
protected:
    BowTest()
    {
        // The Game record outlives the test, but the base fixture saves and restores the three
        // fields changed here.
        Game& game = game_record();
        game.m_thorn_enabled = true;
        game.m_ammo = 3;
        game.m_max_ammo = 10;
        m_player = add_object("player");
        m_player->m_position = {1.0f, 0.0f, 1.0f};
        // Facing +X: a quarter turn about Y.
        m_player->m_rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
        // Position and rotation were written straight into the fields, so the transform is
        // invalidated before start or a test reads the world axes.
        m_player->invalidate_transform();
        m_model = m_player->add_component<Model>();
        m_model->m_animations.resize(15);
        m_bow.m_arrow = archetype("arrow");
        m_bow.m_pre_shoot = 0.4f;
        m_bow.m_offset = {0.0f, 1.0f, 2.0f};
        // Runs last, when the model and the bow's own fields are in place. It leaves the bow
        // ready: the tests can call shoot right after it without advancing m_shot_timer.
        m_bow.start(m_player);
    }

    // The direction as shoot takes it: world X in x and world Z in y. For this player it is (1,
    // 0).
    glm::vec2 facing() const
    {
        const glm::vec3 z = m_player->get_world_z_axis();
        return {z.x, z.z};
    }
    // One frame as the player runs it: the shot timer, then the state.
    void frame(float dt)
    {
        // The frame time is added here and once more by the drawing state, which is why the draw
        // runs at double speed.
        m_bow.m_shot_timer += dt;
        run_state(m_bow, dt);
    }

    Object* m_player = nullptr;
    Model* m_model = nullptr;
    Bow m_bow;
};
} // namespace

TEST_F(BowTest, AShotNeedsTheBowArrowsAndTheTimer)
{
    struct Case
    {
        const char* what;
        bool thorn;
        unsigned int ammo;
        float cooldown, timer;
        bool draws;
    };
    // The last two cases separate the two limits: 0.3 is short of the 0.4 draw time, while 0.45 is
    // past it but short of the 0.5 cooldown.
    const Case cases[] = {
        {"ready after start", true, 3, 0.0f, 0.4f, true},
        {"no arrows", true, 0, 0.0f, 0.4f, false},
        {"bow locked", false, 3, 0.0f, 0.4f, false},
        {"draw time not reached", true, 3, 0.0f, 0.3f, false},
        {"cooldown not reached", true, 3, 0.5f, 0.45f, false},
    };
    for (const Case& c : cases)
    {
        game_record().m_thorn_enabled = c.thorn;
        game_record().m_ammo = c.ammo;
        m_bow.m_CD = c.cooldown;
        // An earlier case may have left the bow drawing, so each case starts from idle.
        m_bow.m_state = nullptr;
        m_bow.m_shot_timer = c.timer;
        m_bow.shoot(facing());
        EXPECT_EQ(m_bow.m_state == &Bow::drawing, c.draws) << c.what;
    }
}

TEST_F(BowTest, TheArrowLeavesOnceTheDoubledTimerPassesTheDrawTime)
{
    m_bow.shoot(facing());
    ASSERT_EQ(m_bow.m_state, &Bow::drawing);
    EXPECT_EQ(m_model->m_selected_animation, 12u);
    int frames = 0;
    // The cap of 20 frames ends the loop when no arrow ever appears, so the frame count fails
    // instead of the test hanging.
    while (objects_named("arrow").empty() && frames < 20)
    {
        frame(0.045f);
        ++frames;
    }
    // 0.09 per frame of 0.045 s: past 0.4 on the fifth frame, 0.225 s in.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(m_bow.m_state, &Bow::after_shot);
    EXPECT_EQ(game_record().m_ammo, 2u);

    const Object* arrow = objects_named("arrow")[0];
    // The offset turns with the player: (0, 1, 2) facing +X is (2, 1, 0).
    EXPECT_NEAR(glm::distance(arrow->m_position, glm::vec3(3.0f, 1.0f, 1.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(const_cast<Object*>(arrow)->get_world_z_axis(), glm::vec3(1.0f, 0.0f, 0.0f)),
                0.0f, 1e-5f);

    // Idle follows the shot animation.
    frame(0.05f);
    EXPECT_EQ(m_bow.m_state, &Bow::after_shot);
    // No animation is played here, so its end is set by hand. Until slot 12 is finished the bow
    // stays in after_shot.
    m_model->m_animations[12].m_finished = true;
    frame(0.05f);
    EXPECT_EQ(m_bow.m_state, nullptr);
    EXPECT_EQ(m_model->m_selected_animation, 9u);
    EXPECT_TRUE(m_model->m_animations[9].m_loop);
}

TEST_F(BowTest, ArrowsAreNeverPaidBelowZeroNorHeldAboveTheMaximum)
{
    struct Case
    {
        unsigned int ammo, max, after;
    };
    // The count is unsigned, so paying from 0 has to stay at 0 and not wrap round. From 14 one
    // arrow is paid and the remaining 13 are cut to the maximum of 10.
    const Case cases[] = {{3, 10, 2}, {1, 10, 0}, {0, 10, 0}, {14, 10, 10}};
    for (const Case& c : cases)
    {
        game_record().m_ammo = c.ammo;
        game_record().m_max_ammo = c.max;
        // Calling fire directly skips the ammunition check in shoot, which is how a count of 0
        // reaches the payment.
        m_bow.fire(facing());
        EXPECT_EQ(game_record().m_ammo, c.after) << c.ammo;
    }
}

TEST_F(BowTest, ABowWithoutAnArrowWarnsPaysNothingAndGoesIdle)
{
    m_bow.m_arrow = ResourceHandler<Archetype>();
    m_bow.shoot(facing());
    ReportCapture reports;
    // Five frames add 0.5 to the doubled timer, past the 0.4 draw time. The single warning also
    // shows that the shot ends there and is not tried again in a later frame.
    for (int i = 0; i < 5; ++i)
        frame(0.05f);
    EXPECT_EQ(reports.texts(), std::vector<std::string>{"warning: No Arrow Selected"});
    EXPECT_EQ(game_record().m_ammo, 3u);
    EXPECT_EQ(m_bow.m_state, nullptr);
    EXPECT_TRUE(objects_named("arrow").empty());
}
