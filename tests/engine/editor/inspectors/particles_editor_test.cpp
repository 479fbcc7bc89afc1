#include "engine/editor/editor_probe.h"
#include "engine/graphics/particles.h"

using ParticleEditorTest = EditorProbe;

// The particle editor edits rotations in degrees and keeps radians, and a rotation that is
// only looked at is never rewritten.
TEST_F(ParticleEditorTest, ParticleRotationsAreEditedInDegreesAndNotWornDown)
{
    ParticleEmitterData data;
    data.m_emitter.rot_start = 0.3f;
    data.m_emitter.rot_end = 1.1f;
    bool reported = false;
    const auto draw = [&] { reported = data.show() || reported; };
    EXPECT_TRUE(
        rows_in_order(logged_rows(draw), {"Max Particles", "Rot Start", "Rot End", "Emit Shape Size"}));
    frames(200, draw);
    EXPECT_EQ(data.m_emitter.rot_start, 0.3f);
    EXPECT_EQ(data.m_emitter.rot_end, 1.1f);

    enter(id_of({"Rot End"}), "90", draw);
    EXPECT_NEAR(data.m_emitter.rot_end, 1.5707964f, 1e-6f);
    EXPECT_EQ(data.m_emitter.rot_start, 0.3f);
    enter(id_of({"Max ParticlesUnsigned"}), "-250", draw);
    EXPECT_EQ(data.m_max_particle_amount, 250u);
    EXPECT_FALSE(reported);
}
