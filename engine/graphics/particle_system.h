// ParticleSystem: the table of the live GPU particle emitters of one scene. Callers create an
// emitter from a ParticleEmitterData at a world position and steer it through its ParticleID:
// move it, recolour it, turn it, burst it, reset it, destroy it at once or let it die out after a
// delay. For every live emitter the system owns the nine OpenGL buffers that the renderer's
// compute passes and draw work on (gpu_particles.h); particle data never comes back to the
// processor. Slots stay packed: removal moves the last emitter into the freed slot, and the
// handles stay valid through the id map.
//
// Main thread only, with the window's OpenGL context current for everything but the handle
// bookkeeping. Every failure is reported through report_error and the caller goes on.
#pragma once

#include "engine/graphics/particle_id.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct ParticleEmitterData;

// How many emitters one scene holds.
inline constexpr std::uint32_t particle_emitter_capacity = 100;
// The most particles one emitter's buffers are made for; a larger "Max Particles" is cut to it
// (with a warning) when the emitter is created or reset, and the data keeps the value as typed.
inline constexpr std::uint32_t max_particles_per_emitter = 1000000;

// An emitter waiting to be destroyed.
struct ParticleRelease
{
    float m_time_left = 0.0f; // seconds of scaled game time
    ParticleID m_id;
};

// The GPU objects of one emitter. Words 0 to 8 are buffers the system owns; the shape words come
// from the emission mesh's first part and belong to the mesh.
struct EmitterBuffers
{
    std::uint32_t m_particle_buffer = 0;   // storage: n x 64 bytes
    std::uint32_t m_draw_args = 0;         // draw-indirect: {count, 1, 0, 0}
    std::uint32_t m_alive_out = 0;         // storage: n x 4, the list the update pass writes
    std::uint32_t m_alive_in = 0;          // storage: n x 4, the list the update pass reads
    std::uint32_t m_free_list = 0;         // storage: n x 4, starts n-1 ... 0
    std::uint32_t m_emit_args = 0;         // dispatch-indirect: 12 bytes
    std::uint32_t m_update_args = 0;       // dispatch-indirect: 12 bytes
    std::uint32_t m_params = 0;            // storage: the 116-byte EmitterParams
    std::uint32_t m_counters = 0;          // storage: five words {n, 0, 0, 0, burst}
    std::uint32_t m_shape_vertices = 0;    // not owned: positions of the shape mesh's first part
    std::uint32_t m_shape_indices = 0;     // not owned: its indices
    std::uint32_t m_shape_index_count = 0; // its index count; 0 without a shape
};

// What the draw needs of one emitter.
struct ParticleDrawRecord
{
    std::uint32_t m_draw_args = 0;
    std::uint32_t m_particle_buffer = 0;
    std::uint32_t m_alive = 0;        // the list the draw reads: the emitter's m_alive_out
    std::uint32_t m_texture_name = 0; // the sprite texture; 0 when the data had none
};

class ParticleSystem
{
public:
    // Capacity 100: the draw records, buffer records and null slot ids of 100 slots. For a new
    // or cleared system.
    void init();
    // Deletes the buffers of every live emitter and forgets every emitter, release and slot;
    // capacity 0 and the id counter back to 0, so creations fail until the next init.
    void clear();

    // A new emitter at position from data. The id counter always advances; when every slot is
    // taken, "Too many particle effects" is reported and the handle reaches nothing.
    ParticleID create_emitter(const glm::vec3& position, const ParticleEmitterData& data);
    // Deletes the emitter at once; the last emitter moves into its slot.
    void destroy_emitter(ParticleID id);
    // Stops the emitter's emission now and destroys it after seconds of scaled game time.
    void release_after(ParticleID id, float seconds);
    // Rebuilds the emitter's buffers from data (new capacity, no live particles), keeping its
    // position.
    void reset_emitter(ParticleID id, const ParticleEmitterData& data);
    void set_position(ParticleID id, const glm::vec3& position);
    void set_colors(ParticleID id, const glm::vec3& start, const glm::vec3& end);
    // Two angles in degrees.
    void set_direction(ParticleID id, const glm::vec2& direction);
    // The emitter emits count particles more in the next simulation.
    void burst(ParticleID id, std::uint32_t count);
    // Counts the pending releases down by dt and destroys the emitters whose time went below 0.
    void update_releases(float dt);
    // The slot of a live emitter; "Particle ID was not valid" and nothing for any other handle.
    std::optional<std::uint32_t> find_slot(ParticleID id) const;

    std::vector<ParticleRelease> m_releases;
    std::map<ParticleID, std::uint32_t, ParticleIdLess> m_slot_of;
    std::vector<ParticleDrawRecord> m_draw_records; // m_capacity entries
    std::vector<EmitterBuffers> m_buffers;          // m_capacity entries
    std::vector<ParticleID> m_slot_ids;             // m_capacity entries
    std::uint32_t m_capacity = 0;
    std::uint32_t m_count = 0; // slots 0 to m_count - 1 are live
    std::int32_t m_last_id = 0;
};

// Reports "Particle ID was not valid": an emitter handle the system does not hold (but in a
// headless program, which makes no emitters).
void report_unknown_particle_id();

// Runs operation on an emitter component's particle system, as the component's operations reach
// it: without a scene there is no system and so no emitter to reach, which is reported as for an
// unknown handle.
template <class Operation>
void with_particle_system(ParticleSystem* system, Operation&& operation)
{
    if (system == nullptr)
    {
        report_unknown_particle_id();
        return;
    }
    operation(*system);
}
