// Uniforms of the program in use, set by name: the location is asked of the program at every
// call (a name the program does not have gives location -1, which OpenGL ignores). Needs the
// window's OpenGL context current and program to be the one in use.
#pragma once

#include <glm/fwd.hpp>

void set_int(unsigned int program, const char* name, int value);
void set_uint(unsigned int program, const char* name, unsigned int value);
void set_float(unsigned int program, const char* name, float value);
void set_vec2(unsigned int program, const char* name, const glm::vec2& value);
void set_vec3(unsigned int program, const char* name, const glm::vec3& value);
void set_mat4(unsigned int program, const char* name, const glm::mat4& value);
