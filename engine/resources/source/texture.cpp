#include "engine/resources/texture.h"

#include "engine/base/report.h"
#include "engine/platform/gl_context.h"
#include "engine/resources/unavailable_load.h"

#include <GL/glew.h>
#include <stb/stb_image.h>

// stb_image's implementation comes from the system's stb library, which the engine links.

bool Texture::do_load()
{
    if (!gl_context_ready_for(*this))
        return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    m_texture_id = name;
    glBindTexture(GL_TEXTURE_2D, name);

    const bool rgba = m_type == FileType::png;
    // The flip flag is global to stb_image, so it is set before every decode.
    stbi_set_flip_vertically_on_load(1);
    int channels_in_file = 0;
    stbi_uc* pixels = stbi_load(m_path.c_str(), &m_width, &m_height, &channels_in_file, rgba ? 4 : 3);
    if (pixels)
    {
        const GLenum format = rgba ? GL_RGBA : GL_RGB;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), m_width, m_height, 0, format,
                     GL_UNSIGNED_BYTE, pixels);
        stbi_image_free(pixels);
    }
    else
    {
        report_warning("resource " + m_name + " could not be loaded");
    }

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Small images (icons, palettes) keep their hard pixel edges.
    const GLint filter = m_width > 10 ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return true;
}

bool Texture::do_unload()
{
    // Without a current context there is nothing to delete in: the texture went with its context.
    if (gl_context_current() && glIsTexture(m_texture_id))
    {
        const GLuint name = m_texture_id;
        glDeleteTextures(1, &name);
    }
    return true;
}

void RenderTexture::create(glm::ivec2 size, int internal_format, int format, int data_type, int filter,
                           int wrap, const void* pixels)
{
    if (m_created)
        return;
    m_size = size;
    m_internal_format = internal_format;
    m_format = format;
    m_data_type = data_type;
    m_created = true;

    GLuint name = 0;
    glGenTextures(1, &name);
    m_texture_id = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, size.x, size.y, 0, static_cast<GLenum>(format),
                 static_cast<GLenum>(data_type), pixels);
}
