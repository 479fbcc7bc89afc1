#include "engine/graphics/sky_box.h"

#include "engine/base/report.h"
#include "engine/graphics/uniforms.h"
#include "engine/platform/gl_context.h"

#include <GL/glew.h>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <cstdio>
#include <vector>

namespace
{
// 12 triangles, two per face, counter-clockwise seen from the centre.
constexpr float cube_positions[36 * 3] = {
    -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  -1, // z = -1
    -1, -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  // x = -1
    1,  -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, // x = 1
    -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, 1,  // z = 1
    -1, 1,  -1, 1,  1,  -1, 1,  1,  1,  1,  1,  1,  -1, 1,  1,  -1, 1,  -1, // y = 1
    -1, -1, -1, -1, -1, 1,  1,  -1, -1, 1,  -1, -1, -1, -1, 1,  1,  -1, 1,  // y = -1
};

// One face as decoded from its file; no pixels when it has no image.
struct DecodedFace
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = nullptr;
};

DecodedFace decode_face(const TextureDummy* face)
{
    DecodedFace decoded;
    if (face == nullptr)
        return decoded;
    if (std::FILE* file = std::fopen(face->m_path.c_str(), "rb"))
    {
        // The file's own channel count; one and two channels are widened to RGBA.
        if (stbi_info_from_file(file, &decoded.width, &decoded.height, &decoded.channels) != 0)
            decoded.pixels = stbi_load_from_file(file, &decoded.width, &decoded.height, &decoded.channels,
                                                 decoded.channels < 3 ? 4 : 0);
        std::fclose(file);
    }
    if (decoded.pixels != nullptr && decoded.channels < 3)
        decoded.channels = 4;
    return decoded;
}
} // namespace

void SkyBox::load(const std::array<ResourceHandler<TextureDummy>, 6>& faces)
{
    release();
    stbi_set_flip_vertically_on_load(0);
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_texture);
    std::array<DecodedFace, 6> decoded;
    for (size_t i = 0; i < faces.size(); ++i)
    {
        decoded[i] = decode_face(faces[i].get());
        if (decoded[i].pixels == nullptr)
            report_error("Error loading skybox");
    }
    // A cube map samples only when its six faces share one size and one internal format, so every
    // face is stored as RGBA, and a face without an image is black at the size of the first face
    // that has one: the other faces still show.
    glm::ivec2 size(1, 1);
    for (const DecodedFace& face : decoded)
    {
        if (face.pixels != nullptr)
        {
            size = glm::ivec2(face.width, face.height);
            break;
        }
    }
    const std::vector<unsigned char> black(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4, 0);
    std::vector<unsigned char> resized;
    for (size_t i = 0; i < decoded.size(); ++i)
    {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i);
        const DecodedFace& face = decoded[i];
        if (face.pixels != nullptr)
        {
            // A face of another size (such as the small "default.png" standing in for a missing
            // one) is scaled to the first face's size.
            const unsigned char* pixels = face.pixels;
            if (face.width != size.x || face.height != size.y)
            {
                resized.assign(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * face.channels, 0);
                stbir_resize_uint8(face.pixels, face.width, face.height, 0, resized.data(), size.x, size.y, 0,
                                   face.channels);
                pixels = resized.data();
            }
            glTexImage2D(target, 0, GL_RGBA8, size.x, size.y, 0, face.channels == 3 ? GL_RGB : GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels);
            stbi_image_free(face.pixels);
        }
        else
            glTexImage2D(target, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, black.data());
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &m_vertex_array);
    glGenBuffers(1, &m_vertex_buffer);
    glBindVertexArray(m_vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(cube_positions), cube_positions, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    m_loaded = true;
}

void SkyBox::release()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    if (gl_context_current())
    {
        glDeleteTextures(1, &m_texture);
        glDeleteVertexArrays(1, &m_vertex_array);
        glDeleteBuffers(1, &m_vertex_buffer);
    }
    m_texture = m_vertex_array = m_vertex_buffer = 0;
}

void grow_gl_buffer(std::uint32_t& buffer, std::int64_t size)
{
    GLint64 old_size = 0;
    GLint usage = GL_DYNAMIC_DRAW;
    glGetBufferParameteri64v(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_SIZE, &old_size);
    glGetBufferParameteriv(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_USAGE, &usage);
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLuint grown = 0;
    glGenBuffers(1, &grown);
    glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, static_cast<GLenum>(usage));
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                        static_cast<GLsizeiptr>(std::min<GLint64>(old_size, size)));
    glDeleteBuffers(1, &buffer);
    buffer = grown;
}

GLBuffer::~GLBuffer()
{
    if (m_name != 0 && gl_context_current())
        glDeleteBuffers(1, &m_name);
}
