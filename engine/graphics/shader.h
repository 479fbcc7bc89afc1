// Shader programs: GLSL files under the resources' "shaders/" folder compiled and linked into
// OpenGL programs, the compile and link reports, validation, and GLSL subroutines chosen by name.
// Every function needs the window's OpenGL context current (main thread only).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Files are named relative to the shaders folder of the current resource manager's root
// ("resources/shaders/" + name when no manager is installed), sub-folders included
// ("Hud/HudFont.vs"). Each file is one whole GLSL source for one stage, passed to OpenGL as it
// is; the caller says which stage it is (".vs" vertex, ".fs" fragment, ".gs" geometry and
// ".cps" compute by convention).
std::string shader_file_path(const std::string& file_name);

// Compiles the vertex and fragment files and, when geometry is not empty, the geometry file,
// attaches them in that order to a new program and links it. The program name is stored in
// program whatever happened, so a failure shows later as a program that does not validate.
// A file that cannot be read reports "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ" (its path goes
// to the error stream) and ends the reading there: when the vertex or the fragment file fails,
// both of them compile from empty sources (and the geometry file is not read); when only the
// geometry file fails, the other two keep their sources. The compile and link reports follow.
// Compile and link failures are reported by check_shader_errors; the shader objects are
// deleted before return. Definitions, when given, are lines ("#define NAME text\n") put in the
// vertex and fragment sources after their first line (the "#version" line): values a program is
// built with once they are known, as constants of its code.
void load_shader_program(uint32_t& program, const std::string& vertex, const std::string& fragment,
                         const std::string& geometry = "", std::string_view definitions = {});
// Compiles one compute file and links it alone into a new program, stored in program at once.
// The same file report; a failed compile is reported by check_compute_compile and a failed link
// reports the program's info log as it is. Definitions, when given, are put after the source's
// first line, as for the vertex and fragment sources above.
void load_compute_program(uint32_t& program, const std::string& compute, std::string_view definitions = {});

// After a compile (label "VERTEX", "FRAGMENT" or "GEOMETRY"): when the shader did not compile,
// reports "ERROR::SHADER_COMPILATION_ERROR of type: " + label + "\n" + log + closing line.
// After a link (label "PROGRAM"): when the program did not link, reports
// "ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM\n" + log + closing line. The log is cut to
// 1023 characters; the closing line is "\n -- " + 51 dashes + " -- ". Silent on success.
void check_shader_errors(uint32_t object, std::string_view label);
// When the compute shader did not compile, reports its whole info log and nothing else.
void check_compute_compile(uint32_t shader);

// Asks OpenGL to validate the program against the current state and writes its validation log
// (when it has one) to standard output. Returns whether it validated.
bool validate_program(uint32_t program);

// Sets every subroutine uniform of the stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) of the
// program in use in one call: the n-th name is the subroutine chosen for location n. The list
// must name one subroutine per active location. A name the stage does not have is passed on as
// OpenGL's invalid index: OpenGL raises GL_INVALID_VALUE and that location keeps its choice (Mesa
// still applies the names before it).
// Mesa resets every subroutine selection to its first function at each glUseProgram, so call
// this after every glUseProgram of a program that has subroutines, before drawing.
void select_subroutines(uint32_t program, uint32_t stage, std::span<const char* const> names);
void select_subroutines(uint32_t program, uint32_t stage, std::initializer_list<const char*> names);
