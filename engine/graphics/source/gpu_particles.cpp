/*
 * Simulates the emitters of a particle system on the GPU in three compute passes: start, emit and
 * update. Each pass runs over every slot before the next begins, with a barrier between them, and
 * the later two take their group counts from indirect argument buffers. init must come first,
 * since it copies the program names and makes the random buffer that all emitters share and
 * simulate refills at each step.
 */
#include "engine/graphics/gpu_particles.h"

#include "engine/base/report.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/uniforms.h"
#include "engine/utils/types.h"

#include <GL/glew.h>

#include <utility>

namespace
{
// The passes read the indirect arguments and storage the previous pass wrote.
constexpr GLbitfield pass_barrier = GL_SHADER_STORAGE_BARRIER_BIT | GL_COMMAND_BARRIER_BIT;

std::uint32_t program_of(const std::uint32_t* shaders, ShaderId id)
{
    return shaders[static_cast<int>(id)];
}

void bind_storage(GLuint binding, GLuint buffer)
{
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer);
}
} // namespace

void GpuParticles::init(const std::uint32_t* shaders)
{
    m_start_program = program_of(shaders, ShaderId::particle_compute_start);
    m_emit_program = program_of(shaders, ShaderId::particle_compute_emit);
    m_update_program = program_of(shaders, ShaderId::particle_compute_update);
    m_draw_program = program_of(shaders, ShaderId::particle_draw);
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_random_buffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_random_buffer);
    glBufferData(GL_SHADER_STORAGE_BUFFER, particle_random_count * sizeof(float), nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

// The programs belong to the shader table and are only forgotten here; the vertex array and the
// buffer are deleted. Zeroed names make a second call harmless.
void GpuParticles::shutdown()
{
    m_start_program = m_emit_program = m_update_program = m_draw_program = 0;
    if (m_vao != 0)
        glDeleteVertexArrays(1, &m_vao);
    if (m_random_buffer != 0)
        glDeleteBuffers(1, &m_random_buffer);
    m_vao = 0;
    m_random_buffer = 0;
}

void GpuParticles::fill_random_buffer()
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_random_buffer);
    auto* values = static_cast<float*>(glMapBuffer(GL_SHADER_STORAGE_BUFFER, GL_WRITE_ONLY));
    // When mapping fails, the buffer is left as it was and the step goes on.
    if (values != nullptr)
    {
        // Divides by 2^32 to reach 0..1: 2147483648 gives 0.5. Values just below 2^32 round up as
        // floats, so 1.0 itself can occur.
        for (int i = 0; i < particle_random_count; ++i)
            values[i] = static_cast<float>(m_random_engine()) / 4294967296.0f;
        if (glUnmapBuffer(GL_SHADER_STORAGE_BUFFER) == GL_FALSE)
            report_error("Error filling the particle random buffer");
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void GpuParticles::simulate(ParticleSystem& system, float dt)
{
    system.update_releases(dt);
    for (std::uint32_t slot = 0; slot < system.m_count; ++slot)
    {
        EmitterBuffers& buffers = system.m_buffers[slot];
        // The list the last step wrote becomes this step's input. The draw record has to follow
        // the swap, so that it names the list the update pass is about to write.
        std::swap(buffers.m_alive_in, buffers.m_alive_out);
        system.m_draw_records[slot].m_alive = buffers.m_alive_out;
    }
    fill_random_buffer();

    glUseProgram(m_start_program);
    for (std::uint32_t slot = 0; slot < system.m_count; ++slot)
    {
        const EmitterBuffers& buffers = system.m_buffers[slot];
        bind_storage(0, buffers.m_counters);
        bind_storage(1, buffers.m_emit_args);
        bind_storage(2, buffers.m_update_args);
        bind_storage(3, buffers.m_draw_args);
        bind_storage(4, buffers.m_params);
        // One group per emitter, bound to its counters and to the argument buffers used further
        // on.
        glDispatchCompute(1, 1, 1);
    }
    glMemoryBarrier(pass_barrier);

    glUseProgram(m_emit_program);
    // Bound once for all slots: the loop below uses bindings 0 to 4, 6 and 7 and leaves 5 alone.
    bind_storage(5, m_random_buffer);
    const GLint index_num = glGetUniformLocation(m_emit_program, "index_num");
    for (std::uint32_t slot = 0; slot < system.m_count; ++slot)
    {
        const EmitterBuffers& buffers = system.m_buffers[slot];
        bind_storage(0, buffers.m_particle_buffer);
        bind_storage(1, buffers.m_alive_in);
        bind_storage(2, buffers.m_free_list);
        bind_storage(3, buffers.m_counters);
        bind_storage(4, buffers.m_params);
        // Set for each slot, zero included, so that one emitter's count does not carry over to the
        // next. With zero, bindings 6 and 7 keep whatever they held.
        glUniform1ui(index_num, buffers.m_shape_index_count);
        if (buffers.m_shape_index_count != 0)
        {
            bind_storage(6, buffers.m_shape_vertices);
            bind_storage(7, buffers.m_shape_indices);
        }
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, buffers.m_emit_args);
        glDispatchComputeIndirect(0);
    }
    glMemoryBarrier(pass_barrier);

    glUseProgram(m_update_program);
    set_float(m_update_program, "dt", dt);
    for (std::uint32_t slot = 0; slot < system.m_count; ++slot)
    {
        const EmitterBuffers& buffers = system.m_buffers[slot];
        // The binding numbers differ from those of the emit pass, so every buffer is bound again.
        bind_storage(0, buffers.m_particle_buffer);
        bind_storage(1, buffers.m_alive_in);
        bind_storage(2, buffers.m_alive_out);
        bind_storage(3, buffers.m_free_list);
        bind_storage(4, buffers.m_counters);
        bind_storage(5, buffers.m_draw_args);
        bind_storage(6, buffers.m_params);
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, buffers.m_update_args);
        glDispatchComputeIndirect(0);
    }
    // The extra bit makes the results visible to a draw that fetches them as vertex attributes.
    glMemoryBarrier(pass_barrier | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT);
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
}
