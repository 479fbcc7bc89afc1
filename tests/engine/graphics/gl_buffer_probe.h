// Reads OpenGL buffers back for the tests of the GPU particle passes: their size, their content
// as 32-bit words, and an emitter's parameter block.
#pragma once

#include "engine/graphics/particles.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

inline GLint64 buffer_size(GLuint buffer)
{
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint64 size = -1;
    glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return size;
}

// The first count words, or the whole buffer when count is negative.
inline std::vector<std::uint32_t> buffer_words(GLuint buffer, GLint64 count = -1)
{
    const GLint64 bytes = count < 0 ? buffer_size(buffer) : count * 4;
    std::vector<std::uint32_t> words(static_cast<size_t>(bytes > 0 ? bytes : 0) / 4);
    if (!words.empty())
    {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(words.size() * 4), words.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    return words;
}

// The 116-byte parameter block of an emitter; the fields the buffer lacks keep their defaults.
inline EmitterParams emitter_params(GLuint buffer)
{
    EmitterParams params;
    const std::vector<std::uint32_t> words = buffer_words(buffer);
    std::memcpy(static_cast<void*>(&params), words.data(), std::min(words.size() * 4, sizeof(EmitterParams)));
    return params;
}
