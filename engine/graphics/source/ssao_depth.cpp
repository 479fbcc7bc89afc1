/*
 * Fills a texture with packed view-space depths in one full-screen pass. load_program and create
 * must both have run before draw. release drops only what depends on the screen size, so release
 * followed by create resizes while the program stays; shutdown drops both.
 */
#include "engine/graphics/ssao_depth.h"

#include "engine/base/report.h"
#include "engine/graphics/shader.h"
#include "engine/platform/gl_context.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

void SsaoDepth::load_program()
{
    load_shader_program(m_program, "ssao_depth.vs", "ssao_depth.fs");
    if (!validate_program(m_program))
        report_error("Shader ssao_depth was not valid see log on console for more info.");
}

void SsaoDepth::create(glm::ivec2 size)
{
    // An existing texture keeps its size whatever is passed, so a resize needs release first.
    if (m_texture.m_created)
        return;
    // Read unfiltered only; texel (i, j) packs the pixels whose filtered read starts at i - 1, j - 1.
    m_texture.create(size + 1, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_NEAREST, GL_CLAMP_TO_EDGE);
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    m_framebuffer.m_fbo = name;
    m_framebuffer.set_color_textures({m_texture});
}

void SsaoDepth::release()
{
    m_framebuffer.release();
    if (m_texture.m_created && gl_context_current() && glIsTexture(m_texture.m_texture_id))
    {
        const GLuint name = m_texture.m_texture_id;
        glDeleteTextures(1, &name);
    }
    // Resetting the record drops the deleted name, so a repeated release does not act on it.
    m_texture = RenderTexture{};
}

void SsaoDepth::draw(std::uint32_t position_texture, const glm::mat4& view, std::uint32_t quad_vao) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer.m_fbo);
    // Covers the whole target, one texel larger than the screen each way; the previous viewport is
    // not restored.
    glViewport(0, 0, m_texture.m_size.x, m_texture.m_size.y);
    glUseProgram(m_program);
    glUniformMatrix4fv(glGetUniformLocation(m_program, "view"), 1, GL_FALSE, glm::value_ptr(view));
    // Read as an image: cheaper than a texel fetch on a software renderer.
    glBindImageTexture(0, position_texture, 0, GL_FALSE, 0, GL_READ_ONLY, GL_RGBA16F);
    glBindVertexArray(quad_vao);
    // The six indices come from the element buffer recorded in quad_vao.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SsaoDepth::shutdown()
{
    release();
    if (m_program != 0 && gl_context_current())
        glDeleteProgram(m_program);
    m_program = 0;
}
