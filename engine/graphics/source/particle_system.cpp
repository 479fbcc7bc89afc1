#include "engine/graphics/particle_system.h"

#include "engine/base/report.h"
#include "engine/graphics/particles.h"
#include "engine/platform/gl_context.h"

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <utility>

namespace
{
constexpr GLsizeiptr particle_record_bytes = 64;
constexpr GLsizeiptr list_entry_bytes = 4;
constexpr GLsizeiptr dispatch_args_bytes = 12;
constexpr GLuint draw_args_initial[4] = {0, 1, 0, 0};

// Byte offsets in the emitter's parameter block and counter block.
constexpr GLintptr position_offset = offsetof(EmitterParams, position);
constexpr GLintptr emit_rate_offset = offsetof(EmitterParams, emit_rate);
constexpr GLintptr dir_offset = offsetof(EmitterParams, dir);
constexpr GLintptr color_start_offset = offsetof(EmitterParams, color_start);
constexpr GLintptr color_end_offset = offsetof(EmitterParams, color_end);
constexpr GLintptr burst_offset = 16;

// The particle count an emitter's buffers are made for: the data's "Max Particles", cut to
// max_particles_per_emitter with a warning, so that a damaged or mistyped value cannot ask for
// gigabytes of buffers (and of the free list built here).
std::uint32_t particle_capacity_of(const ParticleEmitterData& data)
{
    const std::uint32_t wanted = data.m_max_particle_amount;
    if (wanted <= max_particles_per_emitter)
        return wanted;
    report_warning("Max Particles " + std::to_string(wanted) + " is more than " +
                   std::to_string(max_particles_per_emitter) + "; the emitter holds " +
                   std::to_string(max_particles_per_emitter));
    return max_particles_per_emitter;
}

// Gives buffer its size and content (data may be null) on target, then binds 0 to the target.
void specify(GLenum target, GLuint buffer, GLsizeiptr size, const void* data, GLenum usage)
{
    glBindBuffer(target, buffer);
    glBufferData(target, size, data, usage);
    glBindBuffer(target, 0);
}

// Replaces size bytes at offset of an emitter buffer through the shader-storage target.
void write_bytes(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data)
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, offset, size, data);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

// Every particle index, highest first, so that the emit pass takes index 0 first.
std::vector<GLuint> full_free_list(std::uint32_t n)
{
    std::vector<GLuint> list(n);
    for (std::uint32_t i = 0; i < n; ++i)
        list[i] = n - 1 - i;
    return list;
}

// Sizes and fills every buffer but the parameter block, on names that already exist. Used by
// both creation and reset, so both start an emitter alike.
void specify_particle_buffers(const EmitterBuffers& buffers, std::uint32_t n)
{
    const std::vector<GLuint> free_list = full_free_list(n);
    const GLsizeiptr list_bytes = static_cast<GLsizeiptr>(n) * list_entry_bytes;
    specify(GL_SHADER_STORAGE_BUFFER, buffers.m_particle_buffer,
            static_cast<GLsizeiptr>(n) * particle_record_bytes, nullptr, GL_STATIC_COPY);
    specify(GL_SHADER_STORAGE_BUFFER, buffers.m_alive_in, list_bytes, nullptr, GL_STATIC_COPY);
    specify(GL_SHADER_STORAGE_BUFFER, buffers.m_free_list, list_bytes, free_list.data(), GL_STATIC_COPY);
    specify(GL_SHADER_STORAGE_BUFFER, buffers.m_alive_out, list_bytes, nullptr, GL_STATIC_COPY);
    specify(GL_DRAW_INDIRECT_BUFFER, buffers.m_draw_args, sizeof(draw_args_initial), draw_args_initial,
            GL_STATIC_COPY);
    specify(GL_DISPATCH_INDIRECT_BUFFER, buffers.m_emit_args, dispatch_args_bytes, nullptr, GL_STATIC_COPY);
    specify(GL_DISPATCH_INDIRECT_BUFFER, buffers.m_update_args, dispatch_args_bytes, nullptr, GL_STATIC_COPY);
}

void specify_counters(GLuint counters, std::uint32_t n)
{
    const GLuint words[5] = {n, 0, 0, 0, 0};
    specify(GL_SHADER_STORAGE_BUFFER, counters, sizeof(words), words, GL_DYNAMIC_COPY);
}

// The shape words from the data's mesh and the draw record's texture; reports a missing texture.
void take_shape_and_texture(EmitterBuffers& buffers, ParticleDrawRecord& record,
                            const ParticleEmitterData& data)
{
    buffers.m_shape_vertices = 0;
    buffers.m_shape_indices = 0;
    buffers.m_shape_index_count = 0;
    if (data.m_mesh && !data.m_mesh->m_parts.empty())
    {
        const MeshPart& part = data.m_mesh->m_parts.front();
        buffers.m_shape_vertices = part.m_buffers[mesh_buffer_positions];
        buffers.m_shape_indices = part.m_buffers[mesh_buffer_indices];
        buffers.m_shape_index_count = part.m_index_count;
    }
    record.m_texture_name = data.m_texture ? data.m_texture->m_texture_id : 0;
    if (!data.m_texture)
        report_error("Emitter has no Texture");
}

// The nine owned buffers, in the order of EmitterBuffers.
std::uint32_t* owned_buffers(EmitterBuffers& buffers)
{
    return &buffers.m_particle_buffer;
}
constexpr int owned_buffer_count = 9;
static_assert(offsetof(EmitterBuffers, m_counters) == (owned_buffer_count - 1) * sizeof(std::uint32_t),
              "the owned buffers are the first nine words");
} // namespace

void ParticleSystem::init()
{
    m_capacity = particle_emitter_capacity;
    m_draw_records.assign(m_capacity, ParticleDrawRecord{});
    m_buffers.assign(m_capacity, EmitterBuffers{});
    m_slot_ids.assign(m_capacity, ParticleID{});
}

void ParticleSystem::clear()
{
    // Without a context the buffers went with it; only the bookkeeping is left to drop.
    if (gl_context_current())
    {
        for (std::uint32_t slot = 0; slot < m_count; ++slot)
            glDeleteBuffers(owned_buffer_count, owned_buffers(m_buffers[slot]));
    }
    m_count = 0;
    m_slot_of.clear();
    m_releases.clear();
    m_draw_records = {};
    m_buffers = {};
    m_slot_ids = {};
    m_capacity = 0;
    m_last_id = 0;
}

ParticleID ParticleSystem::create_emitter(const glm::vec3& position, const ParticleEmitterData& data)
{
    ParticleID id;
    id.m_id = ++m_last_id;
    if (m_count == m_capacity)
    {
        report_error("Too many particle effects");
        return id;
    }
    // The emitter lives in GPU buffers; without a context (a headless run) there is nowhere to
    // make them, and the handle stays one that names no emitter.
    if (!gl_context_current())
    {
        if (!headless())
            report_warning("Particle effect could not be created: no OpenGL context is current");
        return id;
    }
    const std::uint32_t slot = m_count;
    m_slot_ids[slot] = id;
    m_slot_of[id] = slot;
    ++m_count;

    EmitterBuffers& buffers = m_buffers[slot];
    glGenBuffers(owned_buffer_count, owned_buffers(buffers));
    const std::uint32_t capacity = particle_capacity_of(data);
    specify_particle_buffers(buffers, capacity);
    EmitterParams params = data.m_emitter;
    params.position = position;
    specify(GL_SHADER_STORAGE_BUFFER, buffers.m_params, sizeof(params), &params, GL_STATIC_DRAW);
    specify_counters(buffers.m_counters, capacity);

    ParticleDrawRecord& record = m_draw_records[slot];
    record.m_draw_args = buffers.m_draw_args;
    record.m_particle_buffer = buffers.m_particle_buffer;
    record.m_alive = buffers.m_alive_out;
    take_shape_and_texture(buffers, record, data);
    return id;
}

void ParticleSystem::destroy_emitter(ParticleID id)
{
    const std::optional<std::uint32_t> found = find_slot(id);
    if (!found)
        return;
    const std::uint32_t slot = *found;
    m_slot_of.erase(id);
    glDeleteBuffers(owned_buffer_count, owned_buffers(m_buffers[slot]));
    const std::uint32_t last = m_count - 1;
    std::swap(m_draw_records[slot], m_draw_records[last]);
    std::swap(m_buffers[slot], m_buffers[last]);
    std::swap(m_slot_ids[slot], m_slot_ids[last]);
    if (slot != last)
        m_slot_of[m_slot_ids[slot]] = slot;
    --m_count;
}

void ParticleSystem::release_after(ParticleID id, float seconds)
{
    const std::optional<std::uint32_t> slot = find_slot(id);
    if (!slot)
        return;
    m_releases.push_back(ParticleRelease{seconds, id});
    const std::uint32_t no_emission = 0;
    write_bytes(m_buffers[*slot].m_params, emit_rate_offset, sizeof(no_emission), &no_emission);
}

void ParticleSystem::reset_emitter(ParticleID id, const ParticleEmitterData& data)
{
    const std::optional<std::uint32_t> slot = find_slot(id);
    if (!slot)
        return;
    EmitterBuffers& buffers = m_buffers[*slot];
    const std::uint32_t capacity = particle_capacity_of(data);
    specify_particle_buffers(buffers, capacity);
    // Everything after the position.
    const auto* block = reinterpret_cast<const unsigned char*>(&data.m_emitter);
    write_bytes(buffers.m_params, emit_rate_offset, sizeof(EmitterParams) - emit_rate_offset,
                block + emit_rate_offset);
    specify_counters(buffers.m_counters, capacity);
    take_shape_and_texture(buffers, m_draw_records[*slot], data);
}

void ParticleSystem::set_position(ParticleID id, const glm::vec3& position)
{
    if (const std::optional<std::uint32_t> slot = find_slot(id))
        write_bytes(m_buffers[*slot].m_params, position_offset, sizeof(position), &position);
}

void ParticleSystem::set_colors(ParticleID id, const glm::vec3& start, const glm::vec3& end)
{
    if (const std::optional<std::uint32_t> slot = find_slot(id))
    {
        write_bytes(m_buffers[*slot].m_params, color_start_offset, sizeof(start), &start);
        write_bytes(m_buffers[*slot].m_params, color_end_offset, sizeof(end), &end);
    }
}

void ParticleSystem::set_direction(ParticleID id, const glm::vec2& direction)
{
    if (const std::optional<std::uint32_t> slot = find_slot(id))
        write_bytes(m_buffers[*slot].m_params, dir_offset, sizeof(direction), &direction);
}

void ParticleSystem::burst(ParticleID id, std::uint32_t count)
{
    if (const std::optional<std::uint32_t> slot = find_slot(id))
        write_bytes(m_buffers[*slot].m_counters, burst_offset, sizeof(count), &count);
}

void ParticleSystem::update_releases(float dt)
{
    std::size_t i = 0;
    while (i < m_releases.size())
    {
        ParticleRelease& release = m_releases[i];
        release.m_time_left -= dt;
        if (release.m_time_left < 0.0f)
        {
            const ParticleID id = release.m_id;
            std::swap(m_releases[i], m_releases.back());
            m_releases.pop_back();
            destroy_emitter(id);
            // The entry moved into i is counted down in this same pass.
            continue;
        }
        ++i;
    }
}

std::optional<std::uint32_t> ParticleSystem::find_slot(ParticleID id) const
{
    const auto found = m_slot_of.find(id);
    if (found == m_slot_of.end())
    {
        report_unknown_particle_id();
        return std::nullopt;
    }
    return found->second;
}

void report_unknown_particle_id()
{
    // A headless program makes no emitters, so its handles name none.
    if (!headless())
        report_error("Particle ID was not valid");
}
