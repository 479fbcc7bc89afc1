/*
 * Looks up a uniform's location by name and passes one value to the matching glUniform call, which
 * writes to the program in use, not to the one named by the argument.
 */
#include "engine/graphics/uniforms.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

void set_int(unsigned int program, const char* name, int value)
{
    glUniform1i(glGetUniformLocation(program, name), value);
}

void set_uint(unsigned int program, const char* name, unsigned int value)
{
    // OpenGL rejects glUniform1i for an unsigned uniform, so those need this call.
    glUniform1ui(glGetUniformLocation(program, name), value);
}

void set_float(unsigned int program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

void set_vec2(unsigned int program, const char* name, const glm::vec2& value)
{
    glUniform2fv(glGetUniformLocation(program, name), 1, glm::value_ptr(value));
}

void set_vec3(unsigned int program, const char* name, const glm::vec3& value)
{
    glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(value));
}

void set_mat4(unsigned int program, const char* name, const glm::mat4& value)
{
    // No transpose: glm already stores matrices column by column, as OpenGL expects.
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(value));
}
