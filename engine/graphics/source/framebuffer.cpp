/*
 * Attaches render textures to a framebuffer object whose name the caller has put in m_fbo, and
 * releases it again. The setters keep copies of the texture records, so a texture replaced
 * elsewhere must be attached anew. Release frees the framebuffer and the depth texture but only
 * forgets the colour textures.
 */
#include "engine/graphics/framebuffer.h"

#include "engine/base/report.h"
#include "engine/platform/gl_context.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <string>

Framebuffer::~Framebuffer()
{
    release();
}

void Framebuffer::set_color_textures(const std::vector<RenderTexture>& textures)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_color_textures = textures;
    std::vector<GLenum> draw_buffers;
    draw_buffers.reserve(m_color_textures.size());
    for (size_t n = 0; n < m_color_textures.size(); ++n)
    {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(n);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, m_color_textures[n].m_texture_id,
                               0);
        draw_buffers.push_back(attachment);
    }
    // An empty list switches every colour output off, which is how a depth-only framebuffer is set
    // up.
    glDrawBuffers(static_cast<GLsizei>(draw_buffers.size()), draw_buffers.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::set_depth_texture(const RenderTexture& texture)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_depth_texture = texture;
    glBindTexture(GL_TEXTURE_2D, m_depth_texture.m_texture_id);
    // With border clamping, a lookup outside the texture reads depth 1.0, the farthest value.
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth_texture.m_texture_id,
                           0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const RenderTexture& Framebuffer::color_texture() const
{
    if (m_color_textures.empty())
    {
        // Static, so the reference returned for an empty framebuffer stays valid.
        static const RenderTexture none;
        report_error("accessing an invalid color texture from a framebuffer" + std::to_string(0));
        return none;
    }
    return m_color_textures[0];
}

void Framebuffer::release()
{
    // Without a current context no OpenGL call is made and only the fields are reset.
    const bool context = gl_context_current();
    if (context && glIsFramebuffer(m_fbo))
    {
        const GLuint name = m_fbo;
        glDeleteFramebuffers(1, &name);
    }
    m_fbo = 0;
    m_color_textures.clear();
    if (m_depth_texture.m_created)
    {
        // The owner of the texture may have deleted it already through its own record; the name is
        // then no texture and is skipped.
        if (context && glIsTexture(m_depth_texture.m_texture_id))
        {
            const GLuint name = m_depth_texture.m_texture_id;
            glDeleteTextures(1, &name);
        }
        m_depth_texture.m_created = false;
    }
}

void clear_window_to_black(GLFWwindow* window)
{
    int width = 0;
    int height = 0;
    // The size in pixels, which can differ from the window's size in screen coordinates.
    glfwGetFramebufferSize(window, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
