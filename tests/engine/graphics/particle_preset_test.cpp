// A particle preset row expanded into an emitter's data: every column lands in its field, the
// fields without a column take their defaults, the position stays and the texture comes from the
// resource manager only when one is given.
#include "engine/graphics/particle_preset.h"

#include "engine/graphics/particles.h"
#include "engine/resources/resource_manager.h"

#include <gtest/gtest.h>

namespace
{
// Every column different from the emitter's default and from every other column.
constexpr ParticlePreset spark = {"spark.png",
                                  42,
                                  7,
                                  1.5f,
                                  0.25f,
                                  3.0f,
                                  0.75f,
                                  {10.0f, 20.0f},
                                  {30.0f, 40.0f},
                                  {0.1f, 0.2f, 0.3f},
                                  {0.4f, 0.5f, 0.6f},
                                  {0.01f, 0.02f, 0.03f},
                                  0.7f,
                                  0.2f,
                                  2.5f,
                                  -9.0f};

// Data whose every field is off its default.
ParticleEmitterData used_data()
{
    // Each number set here also differs from spark's value for the same field, so a field that
    // apply_particle_preset() skips keeps a 5, 9, 99 or 0.9 and fails its check.
    ParticleEmitterData data;
    data.m_max_particle_amount = 5;
    EmitterParams& params = data.m_emitter;
    // The preset has no position column, so this is the one value set here that must survive.
    // Three different components also show a swapped axis.
    params.position = glm::vec3(1.0f, 2.0f, 3.0f);
    params.emit_rate = 99;
    params.life_time = 9.0f;
    params.life_time_variance = 9.0f;
    params.speed = 9.0f;
    params.speed_variance = 9.0f;
    params.dir = glm::vec2(9.0f);
    params.dir_variance = glm::vec2(9.0f);
    params.color_start = glm::vec3(0.9f);
    params.color_end = glm::vec3(0.9f);
    params.color_variance = glm::vec3(0.9f);
    params.size_start = 9.0f;
    params.size_end = 9.0f;
    params.size_variance = 9.0f;
    params.rot_start = 9.0f;
    params.rot_end = 9.0f;
    params.rot_variance = 9.0f;
    params.m_shape_size = 9.0f;
    params.m_gravity = 9.0f;
    return data;
}
} // namespace

TEST(ParticlePresetTest, EveryColumnReachesItsFieldAndTheOthersTakeTheirDefaults)
{
    ParticleEmitterData data = used_data();
    // With a null manager no texture is looked up, so this test needs neither files nor a resource
    // table.
    apply_particle_preset(spark, data, nullptr);
    EXPECT_EQ(data.m_max_particle_amount, 42u);
    const EmitterParams& params = data.m_emitter;
    EXPECT_EQ(params.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(params.emit_rate, 7u);
    EXPECT_EQ(params.life_time, 1.5f);
    EXPECT_EQ(params.life_time_variance, 0.25f);
    EXPECT_EQ(params.speed, 3.0f);
    EXPECT_EQ(params.speed_variance, 0.75f);
    EXPECT_EQ(params.dir, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(params.dir_variance, glm::vec2(30.0f, 40.0f));
    EXPECT_EQ(params.color_start, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(params.color_end, glm::vec3(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(params.color_variance, glm::vec3(0.01f, 0.02f, 0.03f));
    EXPECT_EQ(params.size_start, 0.7f);
    EXPECT_EQ(params.size_end, 0.2f);
    EXPECT_EQ(params.m_shape_size, 2.5f);
    EXPECT_EQ(params.m_gravity, -9.0f);
    // These four have no column, yet they must not stay at the 9 that used_data() gave them.
    // Comparing with a fresh EmitterParams rather than with literals keeps the test right when a
    // default changes.
    const EmitterParams defaults;
    EXPECT_EQ(params.size_variance, defaults.size_variance);
    EXPECT_EQ(params.rot_start, defaults.rot_start);
    EXPECT_EQ(params.rot_end, defaults.rot_end);
    EXPECT_EQ(params.rot_variance, defaults.rot_variance);
}

TEST(ParticlePresetTest, TheTextureIsThePresetsOnlyWithAResourceManager)
{
    ResourceManager resources("resources");
    // Two table rows with different names let the checks tell the preset's texture from the one
    // the data already had; they compare m_name alone.
    resources.table<Texture>().insert("spark.png", "resources/textures/", FileType::png, true);
    resources.table<Texture>().insert("own.png", "resources/textures/", FileType::png, true);

    ParticleEmitterData kept;
    kept.m_texture = resources.get<Texture>("own.png");
    // spark does name a texture, but without a manager it can't be resolved, so the handle already
    // in the data has to stay instead of being cleared.
    apply_particle_preset(spark, kept, nullptr);
    ASSERT_TRUE(kept.m_texture);
    EXPECT_EQ(kept.m_texture->m_name, "own.png");

    // This data starts without a texture, so the name found below can only have come from the
    // preset by way of the manager.
    ParticleEmitterData given;
    apply_particle_preset(spark, given, &resources);
    ASSERT_TRUE(given.m_texture);
    EXPECT_EQ(given.m_texture->m_name, "spark.png");

    // A row without a texture keeps the data's.
    ParticlePreset bare = spark;
    // The opposite case to the first: a manager is given but the row names nothing. kept still
    // holds "own.png" from above, which is what must remain.
    bare.m_texture = nullptr;
    apply_particle_preset(bare, kept, &resources);
    EXPECT_EQ(kept.m_texture->m_name, "own.png");
}
