// The renderer's particle stage with the project's particle shaders: the shared random numbers,
// emission, ageing and the alive-list ping-pong on the GPU, and the sprites in the frame.
#include "renderer_fixture.h"

#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles.h"
#include "gl_buffer_probe.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// Fixture for emitters whose particle counts can be predicted exactly. m_data describes a silent,
// motionless emitter with 64 slots and a life of exactly one second, so particles appear only when
// a test calls burst(). simulate() advances the GPU passes without drawing a frame, and the
// readers below fetch the results from the buffers of one draw record.
class GpuParticlesTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the scene is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_scene->m_particle_system.init();
        m_data.m_texture = m_manager.get<Texture>("white.png");
        m_data.m_max_particle_amount = 64;
        m_data.m_emitter.emit_rate = 0;
        m_data.m_emitter.speed = 0.0f;
        m_data.m_emitter.speed_variance = 0.0f;
        m_data.m_emitter.life_time = 1.0f;
        m_data.m_emitter.life_time_variance = 0.0f;
    }
    void TearDown() override
    {
        // The emitters are cleared before the base TearDown, and only while a window is open.
        if (window_open())
            m_scene->m_particle_system.clear();
        m_data = ParticleEmitterData();
        RendererTest::TearDown();
    }
    ParticleSystem& system() { return m_scene->m_particle_system; }
    void simulate(float dt) { m_graphics.m_particles.simulate(system(), dt); }
    // The draw count the update pass left, and the alive list the draw reads.
    std::uint32_t draw_count(std::uint32_t slot)
    {
        return buffer_words(system().m_draw_records[slot].m_draw_args, 1)[0];
    }
    std::vector<std::uint32_t> drawn_indices(std::uint32_t slot)
    {
        // Only the first draw_count entries belong to the draw. A count of 0 gives an empty vector
        // without reading the buffer.
        return buffer_words(system().m_draw_records[slot].m_alive, draw_count(slot));
    }

    ParticleEmitterData m_data;
};
} // namespace

TEST_F(GpuParticlesTest, TheRandomBufferHoldsTheSameValuesInEveryRun)
{
    simulate(0.0f);
    std::vector<float> values(particle_random_count);
    glBindBuffer(GL_COPY_READ_BUFFER, m_graphics.m_particles.m_random_buffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, particle_random_count * 4, values.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    // A default-constructed mt19937 has a seed fixed by the standard, so its sequence is the same
    // in every run.
    std::mt19937 fresh;
    for (int i = 0; i < particle_random_count; ++i)
    {
        // Dividing by 2^32 is exact in a float, which allows an equality check. The rounding
        // happens in the cast: 4294967295 becomes 4294967296.0f and yields exactly 1.0, hence the
        // inclusive upper bound below.
        const float expected = static_cast<float>(fresh()) / 4294967296.0f;
        ASSERT_EQ(values[static_cast<size_t>(i)], expected) << i;
    }
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v >= 0.0f && v <= 1.0f; }));
}

TEST_F(GpuParticlesTest, ABurstLivesItsLifeThroughAlternatingAliveLists)
{
    const ParticleID id = system().create_emitter(glm::vec3(0.0f), m_data);
    // Both names are taken before the first step, because each step swaps the two lists and the
    // draw then reads the one that has become m_alive_out.
    const std::uint32_t first_out = system().m_buffers[0].m_alive_out;
    const std::uint32_t first_in = system().m_buffers[0].m_alive_in;
    system().burst(id, 25);
    simulate(0.1f);
    EXPECT_EQ(system().m_buffers[0].m_alive_out, first_in);
    EXPECT_EQ(system().m_draw_records[0].m_alive, first_in);
    ASSERT_EQ(draw_count(0), 25u);
    const std::vector<std::uint32_t> indices = drawn_indices(0);
    const std::set<std::uint32_t> distinct(indices.begin(), indices.end());
    // As many distinct indices as particles means that no slot was handed out twice.
    EXPECT_EQ(distinct.size(), 25u);
    EXPECT_LT(*distinct.rbegin(), 64u);
    // The burst is spent: the next frame keeps the 25 in the other list and emits none.
    simulate(0.1f);
    EXPECT_EQ(system().m_draw_records[0].m_alive, first_out);
    EXPECT_EQ(draw_count(0), 25u);
    const std::vector<std::uint32_t> again = drawn_indices(0);
    // Compared as sets, so the order of the indices in the two lists does not matter.
    EXPECT_EQ(std::set<std::uint32_t>(again.begin(), again.end()), distinct);
    // Past their life all of them are free again, and a new burst can take them.
    simulate(1.0f);
    EXPECT_EQ(draw_count(0), 0u);
    // The first counter is the number of free slots. After 0.1 + 0.1 + 1.0 = 1.2 s the 25
    // particles have outlived their one second, and all 64 slots are back.
    EXPECT_EQ(buffer_words(system().m_buffers[0].m_counters, 1)[0], 64u);
    // More than the capacity is requested. Had the 25 slots not been returned, only 39 could be
    // filled.
    system().burst(id, 100);
    simulate(0.1f);
    EXPECT_EQ(draw_count(0), 64u) << "at most the free particles";
}

TEST_F(GpuParticlesTest, EmittersAreDrawnAsSpritesOverTheLitScene)
{
    add_camera(glm::vec3(0.0f, 0.0f, 5.0f));
    m_data.m_emitter.size_start = m_data.m_emitter.size_end = 4.0f;
    m_data.m_emitter.color_start = m_data.m_emitter.color_end = glm::vec3(1.0f, 0.0f, 0.0f);
    // Long enough for the particle to survive all the frames rendered here.
    m_data.m_emitter.life_time = 100.0f;
    const ParticleID id = system().create_emitter(glm::vec3(0.0f), m_data);
    render_frame();
    EXPECT_EQ(composite_pixel(8, 8), (std::array<int, 3>{0, 0, 0})) << "nothing emitted yet";
    system().burst(id, 1);
    render_frame();
    const std::array<int, 3> lit = composite_pixel(8, 8);
    EXPECT_GT(lit[0], 100);
    EXPECT_LT(lit[1], 30);
    EXPECT_LT(lit[2], 30);
    // A model in front hides the particle (depth test against the geometry).
    add_cube(glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    add_light(glm::vec3(0.0f, 0.0f, -1.0f));
    render_frame();
    const std::array<int, 3> hidden = composite_pixel(8, 8);
    // The cube is blue, so red left in this pixel would come from the sprite behind it.
    EXPECT_LT(hidden[0], 30);
    EXPECT_TRUE(reports_besides_missing().empty());
}

namespace
{
// Every uniform location the particle draw asks its program for, with the answer.
struct UniformQuery
{
    GLuint program;
    std::string name;
    GLint location;
};
// Kept at namespace scope because the replacement is a plain function pointer and cannot capture
// anything.
std::vector<UniformQuery> uniform_queries;
PFNGLGETUNIFORMLOCATIONPROC real_get_uniform_location = nullptr;

GLint GLAPIENTRY recording_get_uniform_location(GLuint program, const GLchar* name)
{
    // Goes through the saved pointer: calling glGetUniformLocation here would re-enter this
    // function while it is installed.
    const GLint location = real_get_uniform_location(program, name);
    uniform_queries.push_back({program, name, location});
    return location;
}
} // namespace

TEST_F(GpuParticlesTest, EveryUniformTheDrawSetsIsOneItsProgramDeclares)
{
    Camera* camera = add_camera(glm::vec3(0.0f, 0.0f, 5.0f));
    m_data.m_emitter.life_time = 100.0f;
    system().burst(system().create_emitter(glm::vec3(0.0f), m_data), 1);
    // The list outlives the test, so entries from a repeated run in the same process must go
    // first.
    uniform_queries.clear();
    // GLEW exposes the entry point as an assignable function pointer. The real one is saved before
    // the swap and put back right after the draw, ahead of any assertion, so no later code runs
    // with the recorder.
    real_get_uniform_location = glGetUniformLocation;
    glGetUniformLocation = recording_get_uniform_location;
    m_graphics.m_particles.draw(*camera, system());
    glGetUniformLocation = real_get_uniform_location;

    std::vector<std::string> asked;
    for (const UniformQuery& query : uniform_queries)
    {
        EXPECT_EQ(query.program, m_graphics.m_particles.m_draw_program) << query.name;
        // OpenGL answers -1 for a name that is not an active uniform, and setting location -1 is
        // silently ignored, so a misspelt name would otherwise go unnoticed.
        EXPECT_NE(query.location, -1) << query.name << " is not a uniform of the particle program";
        asked.push_back(query.name);
    }
    // The vector comparison also fixes the order and rejects a repeated query; the names must
    // match the shader's spelling exactly.
    EXPECT_EQ(asked, (std::vector<std::string>{"projection_view", "cam_rigth", "cam_up", "sprite"}));
}
