/*
 * Draws the inspector rows of engine components in test frames and checks two things apart: what
 * the component's fields hold afterwards, and what the row functions return. One test reads the
 * drawn text, while the others press or type into widgets found by label. The draw lambdas gather
 * the rows' results into one flag, which must stay false even when an edit has changed the
 * component. A plain frame runs before the first press or entry.
 */
#include "engine/components/camera.h"
#include "engine/components/camera_movement_free.h"
#include "engine/components/particle_emitter.h"
#include "engine/components/rigidbody.h"
#include "engine/editor/editor_probe.h"

#include <functional>
#include <string>
#include <vector>

using CustomRowTest = EditorProbe;

// The engine components' own rows draw their labels and report a change only where they are
// meant to: the camera mover's sliders when moved, the body's and the emitter's rows never.
TEST_F(CustomRowTest, EngineCustomRowsDrawTheirLabelsAndReportNothingUntouched)
{
    Rigidbody body;
    CameraMovementFree mover;
    ParticleEmitter emitter;
    struct Case
    {
        const char* name;
        std::function<bool()> draw;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"Rigidbody",
         [&]
         {
             // The calls are joined with |= and not ||, so a row that reports a change does not
             // keep the later rows from being drawn.
             bool reported = body.show_m_gravity();
             reported |= body.show_m_dynamic();
             reported |= body.show_m_density();
             reported |= body.show_m_mass();
             reported |= body.show_m_inv_mass();
             reported |= body.show_m_freeze_collision();
             return reported;
         },
         {"Gravity", "Dynamic", "mass", "Freeze Collision"}},
        {"CameraMovementFree",
         [&] { return mover.show_m_lerp_angle() || mover.show_m_lerp_movement(); },
         {"lerp angle", "lerp mov"}},
        {"ParticleEmitter", [&] { return emitter.show_m_emitter(); }, {"Max Particles", "Emit Shape Size"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from true makes the check below fail if the draw never ran.
        bool reported = true;
        EXPECT_TRUE(rows_in_order(logged_rows([&] { reported = c.draw(); }), c.rows));
        EXPECT_FALSE(reported);
    }
}

TEST_F(CustomRowTest, BodyRowsEditTheBodyWithoutReporting)
{
    Rigidbody body;
    bool reported = false;
    const auto draw = [&]
    {
        // The row stands left of ||, so it is still drawn once the flag is true.
        reported = body.show_m_gravity() || reported;
        reported = body.show_m_dynamic() || reported;
        reported = body.show_m_mass() || reported;
        reported = body.show_m_freeze_collision() || reported;
    };
    frame(draw);
    press(id_of({"y"}, false), draw);
    EXPECT_EQ(body.m_freeze_collision, glm::vec3(1.0f, 0.0f, 1.0f));
    press(id_of({"y"}, false), draw);
    EXPECT_EQ(body.m_freeze_collision, glm::vec3(1.0f));

    press(id_of({"Dynamic"}), draw);
    EXPECT_FALSE(body.m_dynamic) << "set through set_dynamic, also without a scene";
    press(id_of({"Gravity"}), draw);
    EXPECT_FALSE(body.m_gravity);

    press(id_of({"Dynamic"}), draw); // the mass field is shown for a dynamic body only
    ASSERT_TRUE(body.m_dynamic);
    // Both fields must move together: a mass of 4 gives an inverse of 1 / 4 = 0.25, and the
    // refused -2 below leaves the pair as it is.
    enter(id_of({"Mass"}), "4", draw);
    EXPECT_EQ(body.m_mass, 4.0f);
    EXPECT_EQ(body.m_inv_mass, 0.25f);
    enter(id_of({"Mass"}), "-2", draw);
    EXPECT_EQ(body.m_mass, 4.0f) << "a mass of zero or less is refused";
    EXPECT_EQ(body.m_inv_mass, 0.25f);
    EXPECT_FALSE(reported);
}

TEST_F(CustomRowTest, CameraNearAndFarTakeTheTypedValueWithoutReporting)
{
    Camera camera;
    bool reported = false;
    const auto draw = [&]
    {
        reported = camera.show_m_near() || reported;
        reported = camera.show_m_far() || reported;
    };
    frame(draw);
    enter(id_of({"near"}), "0.5", draw);
    enter(id_of({"far"}), "250", draw);
    EXPECT_EQ(camera.m_near, 0.5f);
    EXPECT_EQ(camera.m_far, 250.0f);
    EXPECT_FALSE(reported);
}
