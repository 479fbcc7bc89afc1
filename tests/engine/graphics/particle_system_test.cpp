// The scene's particle system: handle bookkeeping, the content of a new emitter's buffers, the
// writes of the steering operations, swap-with-last removal, delayed releases and resets.
#include "engine/graphics/particle_system.h"

#include "engine/resources/gl_window.h"
#include "gl_buffer_probe.h"
#include "support/report_capture.h"
#include "support/source_root.h"

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The whole report for an operation on a handle that has no slot. The tests compare complete lists
// of reports, so the prefix and the wording both count.
const std::string invalid_id = "error: Particle ID was not valid";

// Gives each test an initialised system, emitter data with a real texture and room for 8
// particles, and a capture of the reports. The small capacity lets whole buffers be written out as
// expected values.
class ParticleSystemTest : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        // A skip or a fatal failure in the base SetUp() returns only from that function, so it has
        // to be asked for here before anything uses the window or the resources.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::filesystem::create_directories(m_tree.path("resources/textures"));
        std::filesystem::copy_file(source_root / "resources/textures/white.png",
                                   m_tree.path("resources/textures/white.png"));
        // The file must be in the tree before the scan, or the manager would have no "white.png"
        // to hand out on the next line.
        scan();
        m_data.m_texture = m_manager.get<Texture>("white.png");
        m_data.m_max_particle_amount = 8;
        // The capture starts after the scan, so the lists the tests compare hold the system's own
        // reports and none from setting up the resources.
        m_reports.emplace();
        m_system.init();
    }
    void TearDown() override
    {
        // TearDown() also runs after a skipped SetUp(), when there may be no GL context in which
        // to delete buffers.
        if (window_open())
            m_system.clear();
        m_reports.reset();
        // Drops the texture handle while the base fixture's manager and window still exist.
        m_data = ParticleEmitterData();
        GlResourceTest::TearDown();
    }
    // Looks the slot up on each call because removal can move an emitter to another slot. The
    // handle must be live, since the result of find_slot() is dereferenced unchecked. The
    // reference belongs to the slot, not to the emitter, so don't keep it across a destroy.
    const EmitterBuffers& buffers_of(ParticleID id) { return m_system.m_buffers.at(*m_system.find_slot(id)); }

    ParticleSystem m_system;
    ParticleEmitterData m_data;
    std::optional<ReportCapture> m_reports;
};
} // namespace

TEST_F(ParticleSystemTest, IdsCountFromOneAndAFullSystemStoresNothing)
{
    EXPECT_EQ(m_system.create_emitter(glm::vec3(0.0f), m_data).m_id, 1);
    EXPECT_EQ(m_system.create_emitter(glm::vec3(0.0f), m_data).m_id, 2);
    // clear() is what restarts the ids: below, an emitter requested after a clear() with no init()
    // is also numbered 1.
    m_system.clear();
    m_system.init();
    EXPECT_EQ(m_system.create_emitter(glm::vec3(0.0f), m_data).m_id, 1);
    m_system.clear();
    EXPECT_EQ(m_system.m_capacity, 0u);
    // Cleared: nothing can be made until the next init; the counter still moves.
    EXPECT_EQ(m_system.create_emitter(glm::vec3(0.0f), m_data).m_id, 1);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{"error: Too many particle effects"});
    EXPECT_TRUE(m_system.m_slot_of.empty());
    m_system.clear();
    m_system.init();

    // One particle each keeps the buffers small while the system is filled to its limit.
    m_data.m_max_particle_amount = 1;
    // The fill takes ids 1 to 100, so the refused emitter after it gets 101. It would be 102 if
    // the id used up by the refusal above had outlived the clear().
    while (m_system.m_count < particle_emitter_capacity)
        m_system.create_emitter(glm::vec3(0.0f), m_data);
    m_reports->clear();
    const ParticleID extra = m_system.create_emitter(glm::vec3(0.0f), m_data);
    EXPECT_EQ(extra.m_id, 101);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{"error: Too many particle effects"});
    EXPECT_EQ(m_system.m_count, 100u);
    EXPECT_EQ(m_system.m_slot_of.count(extra), 0u);
    m_reports->clear();
    // The refused emitter's handle looks like any other but has no slot, so using it reports an
    // invalid id.
    m_system.burst(extra, 3);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{invalid_id});
}

TEST_F(ParticleSystemTest, ANewEmitterStartsWithFullFreeListAndItsOwnPosition)
{
    m_data.m_emitter.speed = 3.5f;
    // A decoy: the position passed to create_emitter() must win over the one in the data.
    m_data.m_emitter.position = glm::vec3(9.0f);
    const ParticleID id = m_system.create_emitter(glm::vec3(1.0f, 2.0f, 3.0f), m_data);
    const EmitterBuffers& buffers = buffers_of(id);
    // The free list holds each particle index once, counting down from capacity - 1 to 0.
    EXPECT_EQ(buffer_words(buffers.m_free_list), (std::vector<std::uint32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
    // Word 0 starts at the capacity, matching the length of the free list. Word 4 is the one
    // burst() writes, and it starts at 0.
    EXPECT_EQ(buffer_words(buffers.m_counters), (std::vector<std::uint32_t>{8, 0, 0, 0, 0}));
    EXPECT_EQ(buffer_words(buffers.m_draw_args), (std::vector<std::uint32_t>{0, 1, 0, 0}));
    // A particle takes 64 bytes and a list entry 4, so 8 particles need 512 bytes here and 32 in
    // each alive list.
    EXPECT_EQ(buffer_size(buffers.m_particle_buffer), 8 * 64);
    EXPECT_EQ(buffer_size(buffers.m_alive_in), 8 * 4);
    EXPECT_EQ(buffer_size(buffers.m_alive_out), 8 * 4);
    // 12 bytes are three 32-bit words, the size of the group counts that an indirect compute
    // dispatch reads.
    EXPECT_EQ(buffer_size(buffers.m_emit_args), 12);
    EXPECT_EQ(buffer_size(buffers.m_update_args), 12);
    const EmitterParams params = emitter_params(buffers.m_params);
    EXPECT_EQ(params.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(params.speed, 3.5f);
    // The test sets no rate, so 10 is the default that m_data started with.
    EXPECT_EQ(params.emit_rate, 10u);
    // The draw record repeats names that the slot's buffers and the texture already have, so it
    // must change together with them whenever a slot is filled or moved.
    const ParticleDrawRecord& record = m_system.m_draw_records[0];
    EXPECT_EQ(record.m_alive, buffers.m_alive_out);
    EXPECT_EQ(record.m_texture_name, m_data.m_texture->m_texture_id);
    EXPECT_EQ(buffers.m_shape_index_count, 0u);
    EXPECT_TRUE(m_reports->texts().empty());

    // No capacity and no texture: empty lists, a zero counter block, and a report.
    ParticleEmitterData empty;
    // The emitter is still created and takes slot 1. Its lists have 0 bytes, but the counter block
    // keeps its five words, and the texture name 0 is GL's "no texture".
    empty.m_max_particle_amount = 0;
    const ParticleID bare = m_system.create_emitter(glm::vec3(0.0f), empty);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{"error: Emitter has no Texture"});
    EXPECT_EQ(buffer_size(buffers_of(bare).m_particle_buffer), 0);
    EXPECT_EQ(buffer_size(buffers_of(bare).m_free_list), 0);
    EXPECT_EQ(buffer_words(buffers_of(bare).m_counters), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(m_system.m_draw_records[1].m_texture_name, 0u);
}

TEST_F(ParticleSystemTest, SteeringWritesOnlyItsBytes)
{
    const ParticleID id = m_system.create_emitter(glm::vec3(0.0f), m_data);
    m_system.set_position(id, glm::vec3(4.0f, 5.0f, 6.0f));
    m_system.set_colors(id, glm::vec3(0.1f, 0.2f, 0.3f), glm::vec3(0.7f, 0.8f, 0.9f));
    m_system.set_direction(id, glm::vec2(30.0f, 60.0f));
    m_system.burst(id, 25);
    // The expected block is the data as created plus the four steered fields. Comparing it as a
    // whole with memcmp() shows a write at a wrong offset or of a wrong length, even in fields
    // this test doesn't name.
    EmitterParams expected = m_data.m_emitter;
    expected.position = glm::vec3(4.0f, 5.0f, 6.0f);
    expected.color_start = glm::vec3(0.1f, 0.2f, 0.3f);
    expected.color_end = glm::vec3(0.7f, 0.8f, 0.9f);
    expected.dir = glm::vec2(30.0f, 60.0f);
    const EmitterParams params = emitter_params(buffers_of(id).m_params);
    EXPECT_EQ(std::memcmp(&params, &expected, sizeof(EmitterParams)), 0);
    // The burst of 25 is stored as asked, although the emitter holds 8 particles; the other
    // counters keep their values.
    EXPECT_EQ(buffer_words(buffers_of(id).m_counters), (std::vector<std::uint32_t>{8, 0, 0, 0, 25}));
    EXPECT_TRUE(m_reports->texts().empty());

    // An unknown handle reports and touches nothing.
    ParticleID unknown;
    // The one live emitter has id 1, so 77 was never given out. The loop also tries a default-made
    // handle.
    unknown.m_id = 77;
    for (const ParticleID& handle : {ParticleID{}, unknown})
    {
        m_reports->clear();
        m_system.set_position(handle, glm::vec3(0.0f));
        m_system.set_colors(handle, glm::vec3(0.0f), glm::vec3(0.0f));
        m_system.set_direction(handle, glm::vec2(0.0f));
        m_system.burst(handle, 1);
        m_system.release_after(handle, 1.0f);
        m_system.reset_emitter(handle, m_data);
        m_system.destroy_emitter(handle);
        // Seven calls, one report each: an operation that reported twice or stayed silent would
        // change the length of the list.
        EXPECT_EQ(m_reports->texts(), std::vector<std::string>(7, invalid_id));
    }
    EXPECT_EQ(emitter_params(buffers_of(id).m_params).position, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_TRUE(m_system.m_releases.empty());
    EXPECT_EQ(m_system.m_count, 1u);
}

TEST_F(ParticleSystemTest, DestroyingMovesTheLastEmitterIntoTheGap)
{
    const ParticleID a = m_system.create_emitter(glm::vec3(0.0f), m_data);
    const ParticleID b = m_system.create_emitter(glm::vec3(0.0f), m_data);
    const ParticleID c = m_system.create_emitter(glm::vec3(0.0f), m_data);
    // A copy on purpose: the destroy below rewrites the slots, and a reference to slot 2 would no
    // longer tell which buffers were c's.
    const EmitterBuffers c_buffers = buffers_of(c);
    m_system.destroy_emitter(a);
    EXPECT_EQ(m_system.m_count, 2u);
    // a, b and c held slots 0, 1 and 2. Removing a brings c from slot 2 to slot 0, while b stays
    // in slot 1.
    EXPECT_EQ(*m_system.find_slot(c), 0u);
    EXPECT_EQ(m_system.m_slot_ids[0], c);
    // The move hands over the GL buffer names, so c keeps its particles and its parameters. Ids,
    // buffers and draw records are separate arrays, and each must follow.
    EXPECT_EQ(m_system.m_buffers[0].m_params, c_buffers.m_params);
    EXPECT_EQ(m_system.m_draw_records[0].m_draw_args, c_buffers.m_draw_args);
    // Writes through the handle after the move, to show that the handle now leads to slot 0 and
    // still reaches c's old buffer.
    m_system.set_position(c, glm::vec3(2.0f));
    EXPECT_EQ(emitter_params(c_buffers.m_params).position, glm::vec3(2.0f));

    // The last slot's emitter goes without moving anyone; its handle is dead.
    m_system.destroy_emitter(b);
    EXPECT_EQ(m_system.m_count, 1u);
    m_system.set_position(b, glm::vec3(5.0f));
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{invalid_id});
    EXPECT_EQ(emitter_params(c_buffers.m_params).position, glm::vec3(2.0f));
    EXPECT_EQ(m_system.m_slot_of.size(), 1u);
}

TEST_F(ParticleSystemTest, ReleasesStopEmissionAndExpireBelowZero)
{
    const ParticleID at_once = m_system.create_emitter(glm::vec3(0.0f), m_data);
    const ParticleID first = m_system.create_emitter(glm::vec3(0.0f), m_data);
    const ParticleID second = m_system.create_emitter(glm::vec3(0.0f), m_data);
    const ParticleID later = m_system.create_emitter(glm::vec3(0.0f), m_data);
    // A delay of 0 doesn't destroy the emitter within the call: emission stops now, and the
    // removal waits for update_releases().
    m_system.release_after(at_once, 0.0f);
    m_system.release_after(first, 0.5f);
    m_system.release_after(second, 0.5f);
    m_system.release_after(later, 2.0f);
    EXPECT_EQ(emitter_params(buffers_of(at_once).m_params).emit_rate, 0u);
    EXPECT_EQ(emitter_params(buffers_of(later).m_params).emit_rate, 0u);

    m_system.update_releases(0.0f); // a paused frame destroys nothing, not even a delay of 0
    EXPECT_EQ(m_system.m_count, 4u);
    // Now at_once is at -0.25 and goes, first and second have 0.25 left and later has 1.75.
    // Quarters and halves are exact in binary, so the next step lands on exactly 0.
    m_system.update_releases(0.25f);
    EXPECT_EQ(m_system.m_slot_of.count(at_once), 0u);
    m_system.update_releases(0.25f); // exactly 0 left: one frame more
    EXPECT_EQ(m_system.m_count, 3u);
    m_system.update_releases(0.01f); // both expire in one pass, the swapped one included
    EXPECT_EQ(m_system.m_count, 1u);
    EXPECT_EQ(m_system.m_slot_of.count(later), 1u);
    EXPECT_EQ(m_system.m_releases.size(), 1u);

    // A release whose emitter went meanwhile reports at expiry and is dropped.
    m_system.destroy_emitter(later);
    // Destroying an emitter leaves its pending release in the list without a report; the invalid
    // id comes up when the release runs out, here 5.0 against the 1.49 left.
    EXPECT_TRUE(m_reports->texts().empty());
    m_system.update_releases(5.0f);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{invalid_id});
    EXPECT_TRUE(m_system.m_releases.empty());
}

TEST_F(ParticleSystemTest, ResetRebuildsAtTheNewSizeAndKeepsThePosition)
{
    const ParticleID id = m_system.create_emitter(glm::vec3(1.0f, 2.0f, 3.0f), m_data);
    // The release sets the rate in the buffer to 0 and the burst sets a counter word to 4, so the
    // checks below can tell a full rebuild from one that leaves old state behind.
    m_system.release_after(id, 10.0f);
    m_system.burst(id, 4);
    m_data.m_max_particle_amount = 3;
    m_data.m_emitter.life_time = 7.0f;
    m_system.reset_emitter(id, m_data);
    // Fetched after the reset, since the rebuild may give the slot other buffers.
    const EmitterBuffers& buffers = buffers_of(id);
    EXPECT_EQ(buffer_size(buffers.m_particle_buffer), 3 * 64);
    EXPECT_EQ(buffer_words(buffers.m_free_list), (std::vector<std::uint32_t>{2, 1, 0}));
    EXPECT_EQ(buffer_words(buffers.m_counters), (std::vector<std::uint32_t>{3, 0, 0, 0, 0}));
    const EmitterParams params = emitter_params(buffers.m_params);
    // The position comes from the emitter as it was, not from m_data, whose own position this test
    // never sets.
    EXPECT_EQ(params.position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(params.life_time, 7.0f);
    EXPECT_EQ(params.emit_rate, 10u) << "a reset puts the emission back";
    EXPECT_TRUE(m_reports->texts().empty());
    m_data.m_texture.clear();
    // A reset checks the texture just as creation does.
    m_system.reset_emitter(id, m_data);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{"error: Emitter has no Texture"});
}

// A "Max Particles" beyond the limit (a damaged file, a slip of the keyboard) is cut to the limit
// with a warning at creation and at reset; the data keeps the value as typed.
TEST_F(ParticleSystemTest, AnOversizedCapacityIsCutToTheLimit)
{
    // 4294967295 is the largest 32-bit unsigned value, the worst a capacity field can hold.
    const std::string cut =
        "warning: Max Particles 4294967295 is more than 1000000; the emitter holds 1000000";
    m_data.m_max_particle_amount = 4294967295u;
    const ParticleID id = m_system.create_emitter(glm::vec3(0.0f), m_data);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{cut});
    // Sized from the cut value: 1000000 particles take 64000000 bytes, and the free list 4000000.
    EXPECT_EQ(buffer_size(buffers_of(id).m_particle_buffer), GLint64{max_particles_per_emitter} * 64);
    EXPECT_EQ(buffer_size(buffers_of(id).m_free_list), GLint64{max_particles_per_emitter} * 4);
    // The counter must be cut along with the lists; with the typed value it would promise more
    // free indices than the free list holds.
    EXPECT_EQ(buffer_words(buffers_of(id).m_counters).at(0), max_particles_per_emitter);
    EXPECT_EQ(m_data.m_max_particle_amount, 4294967295u);

    m_reports->clear();
    // m_data still holds the oversized value, so the reset has to cut it again and warns again.
    m_system.reset_emitter(id, m_data);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{cut});
    EXPECT_EQ(buffer_size(buffers_of(id).m_alive_out), GLint64{max_particles_per_emitter} * 4);

    // The limit itself is taken as it is.
    m_reports->clear();
    // The boundary case: the warning is for more than the limit, so exactly 1000000 passes without
    // one.
    m_data.m_max_particle_amount = max_particles_per_emitter;
    m_system.reset_emitter(id, m_data);
    EXPECT_TRUE(m_reports->texts().empty());
}
