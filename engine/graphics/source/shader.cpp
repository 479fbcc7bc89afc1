#include "engine/graphics/shader.h"

#include "engine/base/report.h"
#include "engine/resources/resource_manager.h"
#include "engine/utils/json_io.h"

#include <GL/glew.h>

#include <iostream>
#include <vector>

namespace
{
// The last line of the compile and link reports.
constexpr const char* report_closing_line = "\n -- --------------------------------------------------- -- ";
// The info log buffer of the compile and link reports, its terminating null included.
constexpr GLsizei report_log_size = 1024;

// Reads the file's whole text into source. An unreadable file is reported (its path goes to
// the error stream, beside the report) and leaves source as it was.
bool read_shader_source(const std::string& file_name, std::string& source)
{
    const std::string path = shader_file_path(file_name);
    if (read_whole_file(path, source))
        return true;
    std::cerr << "shader file could not be read: " << path << std::endl;
    report_error("ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ");
    return false;
}

GLuint compile_shader(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// An info log read whole: the length OpenGL gives (its terminating null included) in a
// zero-filled buffer, returned without the null.
template <typename GetLength, typename GetLog>
std::string whole_info_log(GLuint object, GetLength get_length, GetLog get_log)
{
    GLint length = 0;
    get_length(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return {};
    std::vector<GLchar> log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    get_log(object, length, &written, log.data());
    return std::string(log.data(), static_cast<size_t>(written));
}

// Puts the definitions after the source's first line (its "#version" line); nothing into an
// empty source.
void insert_definitions(std::string& source, std::string_view definitions)
{
    if (definitions.empty() || source.empty())
        return;
    // "#line 2" gives the file's own line numbers back to the compile report.
    size_t second_line = source.find('\n');
    if (second_line == std::string::npos)
        second_line = source.size();
    std::string inserted(1, '\n');
    inserted.append(definitions).append("#line 2");
    source.insert(second_line, inserted);
}
} // namespace

std::string shader_file_path(const std::string& file_name)
{
    const ResourceManager* manager = current_resource_manager();
    return (manager != nullptr ? manager->root() : std::string("resources")) + "/shaders/" + file_name;
}

void load_shader_program(uint32_t& program, const std::string& vertex, const std::string& fragment,
                         const std::string& geometry, std::string_view definitions)
{
    const bool has_geometry = !geometry.empty();
    // The vertex and fragment sources are kept only as a pair: the first file that cannot be
    // read ends the reading, and neither source is kept then. A geometry file that cannot be
    // read leaves the other two sources in place.
    std::string vertex_source;
    std::string fragment_source;
    std::string geometry_source;
    if (!read_shader_source(vertex, vertex_source) || !read_shader_source(fragment, fragment_source))
        vertex_source.clear();
    else if (has_geometry)
        read_shader_source(geometry, geometry_source);
    insert_definitions(vertex_source, definitions);
    insert_definitions(fragment_source, definitions);

    const GLuint vertex_shader = compile_shader(GL_VERTEX_SHADER, vertex_source);
    check_shader_errors(vertex_shader, "VERTEX");
    const GLuint fragment_shader = compile_shader(GL_FRAGMENT_SHADER, fragment_source);
    check_shader_errors(fragment_shader, "FRAGMENT");
    GLuint geometry_shader = 0;
    if (has_geometry)
    {
        geometry_shader = compile_shader(GL_GEOMETRY_SHADER, geometry_source);
        check_shader_errors(geometry_shader, "GEOMETRY");
    }

    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex_shader);
    glAttachShader(linked, fragment_shader);
    if (has_geometry)
        glAttachShader(linked, geometry_shader);
    glLinkProgram(linked);
    check_shader_errors(linked, "PROGRAM");

    // Attached shaders are only flagged here; they go with the program.
    glDeleteShader(vertex_shader);
    glDeleteShader(fragment_shader);
    if (has_geometry)
        glDeleteShader(geometry_shader);
    program = linked;
}

void load_compute_program(uint32_t& program, const std::string& compute, std::string_view definitions)
{
    std::string source;
    read_shader_source(compute, source);
    insert_definitions(source, definitions);
    const GLuint shader = compile_shader(GL_COMPUTE_SHADER, source);
    check_compute_compile(shader);

    const GLuint linked = glCreateProgram();
    program = linked;
    glAttachShader(linked, shader);
    glLinkProgram(linked);
    GLint linked_ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &linked_ok);
    if (linked_ok == GL_FALSE)
        report_error(whole_info_log(linked, glGetProgramiv, glGetProgramInfoLog));
    glDeleteShader(shader);
}

void check_shader_errors(uint32_t object, std::string_view label)
{
    GLint success = GL_FALSE;
    GLchar log[report_log_size] = {};
    if (label != "PROGRAM")
    {
        glGetShaderiv(object, GL_COMPILE_STATUS, &success);
        if (success != GL_FALSE)
            return;
        glGetShaderInfoLog(object, report_log_size, nullptr, log);
        report_error("ERROR::SHADER_COMPILATION_ERROR of type: " + std::string(label) + "\n" + log +
                     report_closing_line);
    }
    else
    {
        glGetProgramiv(object, GL_LINK_STATUS, &success);
        if (success != GL_FALSE)
            return;
        glGetProgramInfoLog(object, report_log_size, nullptr, log);
        report_error("ERROR::PROGRAM_LINKING_ERROR of type: " + std::string(label) + "\n" + log +
                     report_closing_line);
    }
}

void check_compute_compile(uint32_t shader)
{
    GLint success = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &success);
    if (success == GL_FALSE)
        report_error(whole_info_log(shader, glGetShaderiv, glGetShaderInfoLog));
}

bool validate_program(uint32_t program)
{
    glValidateProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<GLchar> log(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        glGetProgramInfoLog(program, length, &written, log.data());
        if (written < length - 1)
            report_error("Log was too long, check why");
        std::cout << log.data() << std::endl;
    }
    return status == GL_TRUE;
}

void select_subroutines(uint32_t program, uint32_t stage, std::span<const char* const> names)
{
    // Called for every draw: the usual short lists stay on the stack.
    GLuint local[16];
    std::vector<GLuint> heap;
    GLuint* indices = local;
    if (names.size() > std::size(local))
    {
        heap.resize(names.size());
        indices = heap.data();
    }
    for (size_t n = 0; n < names.size(); ++n)
        indices[n] = glGetSubroutineIndex(program, stage, names[n]);
    glUniformSubroutinesuiv(stage, static_cast<GLsizei>(names.size()), indices);
}

void select_subroutines(uint32_t program, uint32_t stage, std::initializer_list<const char*> names)
{
    select_subroutines(program, stage, std::span<const char* const>(names.begin(), names.size()));
}
