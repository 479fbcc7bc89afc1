// The draws of the GPU-level records that look through a camera component: the particles and the
// sky box (their other work is in engine/graphics).
#include "engine/components/camera.h"
#include "engine/core/object.h"
#include "engine/graphics/gpu_particles.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/sky_box.h"
#include "engine/graphics/uniforms.h"

#include <GL/glew.h>
#include <glm/mat3x3.hpp>

#include <cstdint>

// Makes one indirect draw per slot, whose vertex count comes from the slot's GPU buffer, not from
// the CPU. The camera needs an owner, whose world axes go to the shader.
void GpuParticles::draw(Camera& camera, const ParticleSystem& system)
{
    glUseProgram(m_draw_program);
    const glm::mat4 projection_view = camera.m_projection * camera.m_view;
    set_mat4(m_draw_program, "projection_view", projection_view);
    const glm::vec3 right = camera.m_owner->get_world_x_axis();
    const glm::vec3 up = camera.m_owner->get_world_y_axis();
    set_vec3(m_draw_program, "cam_rigth", right);
    set_vec3(m_draw_program, "cam_up", up);
    set_int(m_draw_program, "sprite", 0);
    // Unit 0 matches the sampler set above; the loop's texture binds land on the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    for (std::uint32_t slot = 0; slot < system.m_count; ++slot)
    {
        const ParticleDrawRecord& record = system.m_draw_records[slot];
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, record.m_draw_args);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, record.m_particle_buffer);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, record.m_alive);
        glBindTexture(GL_TEXTURE_2D, record.m_texture_name);
        // The null pointer means offset 0 in the bound indirect buffer, so that bind must come
        // first.
        glDrawArraysIndirect(GL_POINTS, nullptr);
    }
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    glBindVertexArray(0);
}

void SkyBox::draw(const Camera& camera, std::uint32_t program) const
{
    if (!m_loaded)
        return;
    // A sky fragment at depth 1 equals the cleared depth, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program);
    // Keeps only the rotation: a camera at x = 0 or x = 500 sees the same sky.
    const glm::mat4 view(glm::mat3(camera.m_view));
    set_mat4(program, "view", view);
    set_mat4(program, "projection", camera.m_projection);
    set_int(program, "sky", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_texture);
    glBindVertexArray(m_vertex_array);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    // The next frame's model and shadow draws rely on GL_LESS without setting it.
    glDepthFunc(GL_LESS);
}
