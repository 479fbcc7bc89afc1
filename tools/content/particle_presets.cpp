/*
 * Holds the fixed table of particle looks and turns a row of it into emitter data. A look's enum
 * value is used directly as its row index, so a lookup needs no search. The build stops if the
 * table and the enum fall out of step. Callers either read a row's preset as it stands or get
 * fresh emitter data with that preset applied through the resource manager.
 */
#include "particle_presets.h"

#include "engine/graphics/particle_preset.h"

#include <iterator>

namespace
{
// The table fills this by position, so the cells of a row must follow the member order here and in
// ParticlePreset; reordering members means reordering the columns too.
struct Row
{
    // Read only by the order check below; the lookup goes by position and does not compare it.
    ContentParticles m_look;
    ParticlePreset m_preset;
};

// Where a row's values are a share of others (the variances, the end colour and size of the soft
// particles), the cell says so: the product is the value the look was made with.
// clang-format off
constexpr Row rows[] = {
    // look                               texture         count rate life   life variance  speed  speed variance  direction       direction variance  colour start              colour end                                        colour variance     size    size end       shape  gravity
    {ContentParticles::run_dust,          {"particle.png", 100,  0,  0.5f,  0.5f * 0.3f,   2.0f,  2.0f * 0.4f,    {90.0f, 0.0f},  {60.0f, 180.0f},    {0.6f, 0.5f, 0.35f},      {0.6f * 0.7f, 0.5f * 0.7f, 0.35f * 0.7f},         glm::vec3(0.05f),   0.25f,  0.25f * 0.3f,  0.3f,  4.0f}},
    {ContentParticles::dash_trail,        {"particle.png", 100,  60, 0.3f,  0.3f * 0.3f,   1.0f,  1.0f * 0.4f,    {90.0f, 0.0f},  {60.0f, 180.0f},    {0.7f, 0.85f, 1.0f},      {0.7f * 0.7f, 0.85f * 0.7f, 1.0f * 0.7f},         glm::vec3(0.05f),   0.2f,   0.2f * 0.3f,   0.3f,  4.0f}},
    {ContentParticles::sword_swing,       {"particle.png", 100,  0,  0.25f, 0.25f * 0.3f,  4.0f,  4.0f * 0.4f,    {90.0f, 0.0f},  {60.0f, 180.0f},    {1.0f, 1.0f, 1.0f},       {1.0f * 0.7f, 1.0f * 0.7f, 1.0f * 0.7f},          glm::vec3(0.05f),   0.15f,  0.15f * 0.3f,  0.3f,  4.0f}},
    {ContentParticles::vine_pull,         {"particle.png", 100,  0,  0.4f,  0.4f * 0.3f,   2.0f,  2.0f * 0.4f,    {90.0f, 0.0f},  {60.0f, 180.0f},    {0.4f, 0.8f, 0.3f},       {0.4f * 0.7f, 0.8f * 0.7f, 0.3f * 0.7f},          glm::vec3(0.05f),   0.2f,   0.2f * 0.3f,   0.3f,  4.0f}},
    {ContentParticles::water_splash,      {"particle.png", 200,  0,  0.8f,  0.3f,          6.0f,  2.0f,           {90.0f, 0.0f},  {35.0f, 180.0f},    {0.55f, 0.8f, 1.0f},      {0.2f, 0.45f, 0.9f},                              glm::vec3(0.05f),   0.25f,  0.05f,         0.5f,  15.0f}},
    {ContentParticles::wall_dust,         {"particle.png", 100,  80, 0.5f,  0.2f,          2.5f,  1.0f,           {90.0f, 0.0f},  {60.0f, 180.0f},    {0.65f, 0.55f, 0.4f},     {0.45f, 0.4f, 0.3f},                              glm::vec3(0.05f),   0.3f,   0.1f,          1.0f,  3.0f}},
    {ContentParticles::popping_wall_dust, {"particle.png", 150, 120, 0.6f,  0.3f,          2.5f,  1.0f,           {90.0f, 0.0f},  {70.0f, 180.0f},    {0.75f, 0.7f, 0.6f},      {0.75f * 0.6f, 0.7f * 0.6f, 0.6f * 0.6f},         glm::vec3(0.05f),   0.45f,  0.15f,         1.5f,  3.0f}},
    {ContentParticles::forest_walk_puffs, {"white.png",     60,  12, 0.35f, 0.15f,         1.5f,  0.8f,           {90.0f, 0.0f},  {40.0f, 180.0f},    {0.78f, 0.72f, 0.6f},     {0.55f, 0.5f, 0.42f},                             glm::vec3(0.04f),   0.22f,  0.04f,         0.3f,  2.0f}},
    {ContentParticles::forest_dash_puffs, {"white.png",     60,  12, 0.35f, 0.15f,         1.5f,  0.8f,           {90.0f, 0.0f},  {40.0f, 180.0f},    {0.85f, 0.9f, 1.0f},      {0.6f, 0.7f, 0.9f},                               glm::vec3(0.04f),   0.22f,  0.04f,         0.3f,  2.0f}},
};
// clang-format on

constexpr bool rows_in_order()
{
    // Catches swapped, repeated or skipped rows: with dash_trail's row first, rows[0] holds value
    // 1 instead of 0 and the check fails.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].m_look != static_cast<ContentParticles>(i))
            return false;
    // The loop alone would accept a table that lacks its last rows: eight correct rows pass it,
    // but 8 is not the enum's count of 9.
    return std::size(rows) == static_cast<std::size_t>(ContentParticles::count);
}
static_assert(rows_in_order(), "one row per look, in the order of ContentParticles");
} // namespace

// The look must be a real one, not count, which would index one past the last row. The reference
// points into the constant table, so it stays valid for the whole run.
const ParticlePreset& content_particles(ContentParticles look)
{
    // For example water_splash has the value 4 and picks the fifth row.
    return rows[static_cast<std::size_t>(look)].m_preset;
}

// The result is returned by value, so a caller can adjust its emitter without changing the table
// or another emitter's data.
ParticleEmitterData make_content_particles(ResourceManager& resources, ContentParticles look)
{
    ParticleEmitterData data;
    // Applied over default-constructed data, so whatever the preset does not set keeps its
    // default.
    apply_particle_preset(content_particles(look), data, &resources);
    return data;
}
