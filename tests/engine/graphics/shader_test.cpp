// Shader programs built from files in a temporary resources/shaders/ tree, in a real window:
// which stages are attached, the exact compile, link and file reports in their order, compute
// programs, validation and subroutines chosen by name.
#include "engine/graphics/shader.h"

#include "engine/resources/gl_window.h"
#include "support/report_capture.h"

#include <GL/glew.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const good_vs = "#version 440 core\n"
                            "layout(location = 0) in vec3 position;\n"
                            "void main() { gl_Position = vec4(position, 1.0); }\n";
const char* const good_fs = "#version 440 core\n"
                            "out vec4 color;\n"
                            "void main() { color = vec4(1.0); }\n";
const char* const good_gs =
    "#version 440 core\n"
    "layout(points) in;\n"
    "layout(points, max_vertices = 1) out;\n"
    "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n";
// Compiles, but reads an input that no vertex shader writes: the link fails.
const char* const unmatched_fs = "#version 440 core\n"
                                 "in vec3 tint;\n"
                                 "out vec4 color;\n"
                                 "void main() { color = vec4(tint, 1.0); }\n";
const char* const broken_fs = "#version 440 core\n"
                              "out vec4 color;\n"
                              "void main() { color = undeclared_color; }\n";

// A vertex shader with a hundred errors: its log is far longer than a report holds.
std::string many_errors_vs()
{
    std::string source = "#version 440 core\nvoid main()\n{\n";
    for (int n = 0; n < 100; ++n)
        source += "    float value_" + std::to_string(n) + " = undeclared_" + std::to_string(n) + ";\n";
    return source + "}\n";
}

const char* const good_cps =
    "#version 440 core\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Values { uint values[]; };\n"
    "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u; }\n";
const char* const broken_cps = "#version 440 core\n"
                               "layout(local_size_x = 4) in;\n"
                               "void main() { undeclared_call(); }\n";
// Compiles, but a compute program needs a local size to link.
const char* const sizeless_cps = "#version 440 core\n"
                                 "void main() {}\n";

// Two fragment subroutine uniforms of one type at locations 0 and 1, and one vertex uniform.
const char* const subroutine_vs = "#version 440 core\n"
                                  "subroutine vec4 Place();\n"
                                  "subroutine(Place) vec4 origin() { return vec4(0.0, 0.0, 0.0, 1.0); }\n"
                                  "subroutine(Place) vec4 lifted() { return vec4(0.0, 0.5, 0.0, 1.0); }\n"
                                  "layout(location = 0) subroutine uniform Place place;\n"
                                  "void main() { gl_Position = place(); }\n";
const char* const subroutine_fs = "#version 440 core\n"
                                  "subroutine vec4 Color();\n"
                                  "subroutine(Color) vec4 red() { return vec4(1.0, 0.0, 0.0, 1.0); }\n"
                                  "subroutine(Color) vec4 green() { return vec4(0.0, 1.0, 0.0, 1.0); }\n"
                                  "subroutine(Color) vec4 blue() { return vec4(0.0, 0.0, 1.0, 1.0); }\n"
                                  "layout(location = 0) subroutine uniform Color first;\n"
                                  "layout(location = 1) subroutine uniform Color second;\n"
                                  "out vec4 color;\n"
                                  "void main() { color = first() + 0.5 * second(); }\n";

using Sources = std::vector<std::pair<GLenum, std::string>>;

// The whole info log of a shader or program, read here independently of the code under test.
std::string shader_log(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, log.data());
    log.resize(static_cast<size_t>(written));
    return log;
}
std::string program_log(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetProgramInfoLog(program, length, &written, log.data());
    log.resize(static_cast<size_t>(written));
    return log;
}

GLuint compile(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}
std::string compile_log(GLenum stage, const std::string& source)
{
    const GLuint shader = compile(stage, source);
    std::string log = shader_log(shader);
    glDeleteShader(shader);
    return log;
}
std::string link_log(const Sources& sources)
{
    const GLuint program = glCreateProgram();
    std::vector<GLuint> shaders;
    for (const auto& [stage, source] : sources)
    {
        shaders.push_back(compile(stage, source));
        glAttachShader(program, shaders.back());
    }
    glLinkProgram(program);
    std::string log = program_log(program);
    for (GLuint shader : shaders)
        glDeleteShader(shader);
    glDeleteProgram(program);
    return log;
}

const std::string closing_line = "\n -- " + std::string(51, '-') + " -- ";

std::string compile_report(const std::string& label, const std::string& log)
{
    return "error: ERROR::SHADER_COMPILATION_ERROR of type: " + label + "\n" + log.substr(0, 1023) +
           closing_line;
}
std::string link_report(const std::string& log)
{
    return "error: ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM\n" + log.substr(0, 1023) + closing_line;
}

GLint program_value(GLuint program, GLenum parameter)
{
    GLint value = -1;
    glGetProgramiv(program, parameter, &value);
    return value;
}

class ShaderTest : public GlResourceTest
{
protected:
    void write(const std::string& name, const std::string& source)
    {
        m_tree.write("resources/shaders/" + name, source);
    }
    static std::string file_report() { return "error: ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ"; }
    void write_program_files()
    {
        write("basic.vs", good_vs);
        write("basic.fs", good_fs);
        write("points/points.gs", good_gs);
        write("unmatched.fs", unmatched_fs);
        write("broken.fs", broken_fs);
        write("empty.fs", "");
        write("many_errors.vs", many_errors_vs());
    }
};

// The stages of the program's attached shaders, in attachment order; each must be flagged for
// deletion already, so that it goes with the program.
std::vector<GLenum> attached_stages(GLuint program)
{
    GLuint shaders[4] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 4, &count, shaders);
    std::vector<GLenum> stages;
    for (GLsizei n = 0; n < count; ++n)
    {
        GLint type = 0;
        GLint deleted = GL_FALSE;
        glGetShaderiv(shaders[n], GL_SHADER_TYPE, &type);
        glGetShaderiv(shaders[n], GL_DELETE_STATUS, &deleted);
        EXPECT_EQ(deleted, GL_TRUE) << "shader " << shaders[n] << " outlives its loader";
        stages.push_back(static_cast<GLenum>(type));
    }
    return stages;
}
} // namespace

// Good files link and validate without a report; the geometry stage is attached only when it is
// named, and files may lie in sub-folders.
TEST_F(ShaderTest, GoodProgramsLinkAndValidate)
{
    struct Case
    {
        const char* geometry;
        std::vector<GLenum> stages;
    };
    const Case cases[] = {
        {"", {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}},
        {"points/points.gs", {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER}},
    };
    write_program_files();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.geometry);
        ReportCapture capture;
        uint32_t program = 0;
        load_shader_program(program, "basic.vs", "basic.fs", c.geometry);
        EXPECT_EQ(capture.texts(), std::vector<std::string>{});
        ASSERT_TRUE(glIsProgram(program));
        EXPECT_EQ(program_value(program, GL_LINK_STATUS), GL_TRUE);
        EXPECT_EQ(attached_stages(program), c.stages);
        EXPECT_TRUE(validate_program(program));
        EXPECT_EQ(capture.count(), 0u);
        glDeleteProgram(program);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each failure gives its exact reports in order, and the program name is still stored (it then
// fails validation). A vertex or fragment file that cannot be read ends the reading and leaves
// both of those stages empty; a geometry file that cannot be read empties only its own stage; an
// empty file is read fine and fails only to compile. Logs are cut to 1023 characters.
TEST_F(ShaderTest, FailuresGiveTheExactReportsInOrder)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* geometry;
        std::vector<std::string> reports;
    };
    write_program_files();
    const std::string many = many_errors_vs();
    ASSERT_GT(compile_log(GL_VERTEX_SHADER, many).size(), 1023u);
    const Case cases[] = {
        {"compile error",
         "basic.vs",
         "broken.fs",
         "",
         {compile_report("FRAGMENT", compile_log(GL_FRAGMENT_SHADER, broken_fs)),
          link_report(link_log({{GL_VERTEX_SHADER, good_vs}, {GL_FRAGMENT_SHADER, broken_fs}}))}},
        {"link error",
         "basic.vs",
         "unmatched.fs",
         "",
         {link_report(link_log({{GL_VERTEX_SHADER, good_vs}, {GL_FRAGMENT_SHADER, unmatched_fs}}))}},
        // The vertex source is not kept either: reading stopped before the pair was complete.
        {"missing fragment",
         "basic.vs",
         "missing.fs",
         "",
         {file_report(), compile_report("VERTEX", compile_log(GL_VERTEX_SHADER, "")),
          compile_report("FRAGMENT", compile_log(GL_FRAGMENT_SHADER, "")),
          link_report(link_log({{GL_VERTEX_SHADER, ""}, {GL_FRAGMENT_SHADER, ""}}))}},
        // Reading ends at the vertex file: one file report, and the geometry file is not read.
        {"missing vertex",
         "missing.vs",
         "missing.fs",
         "points/points.gs",
         {file_report(), compile_report("VERTEX", compile_log(GL_VERTEX_SHADER, "")),
          compile_report("FRAGMENT", compile_log(GL_FRAGMENT_SHADER, "")),
          compile_report("GEOMETRY", compile_log(GL_GEOMETRY_SHADER, "")),
          link_report(
              link_log({{GL_VERTEX_SHADER, ""}, {GL_FRAGMENT_SHADER, ""}, {GL_GEOMETRY_SHADER, ""}}))}},
        {"missing geometry",
         "basic.vs",
         "basic.fs",
         "points/missing.gs",
         {file_report(), compile_report("GEOMETRY", compile_log(GL_GEOMETRY_SHADER, "")),
          link_report(link_log(
              {{GL_VERTEX_SHADER, good_vs}, {GL_FRAGMENT_SHADER, good_fs}, {GL_GEOMETRY_SHADER, ""}}))}},
        {"folder for a file",
         "points",
         "basic.fs",
         "",
         {file_report(), compile_report("VERTEX", compile_log(GL_VERTEX_SHADER, "")),
          compile_report("FRAGMENT", compile_log(GL_FRAGMENT_SHADER, "")),
          link_report(link_log({{GL_VERTEX_SHADER, ""}, {GL_FRAGMENT_SHADER, ""}}))}},
        {"empty file",
         "basic.vs",
         "empty.fs",
         "",
         {compile_report("FRAGMENT", compile_log(GL_FRAGMENT_SHADER, "")),
          link_report(link_log({{GL_VERTEX_SHADER, good_vs}, {GL_FRAGMENT_SHADER, ""}}))}},
        {"long log",
         "many_errors.vs",
         "basic.fs",
         "",
         {compile_report("VERTEX", compile_log(GL_VERTEX_SHADER, many)),
          link_report(link_log({{GL_VERTEX_SHADER, many}, {GL_FRAGMENT_SHADER, good_fs}}))}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportCapture capture;
        uint32_t program = 0;
        load_shader_program(program, c.vertex, c.fragment, c.geometry);
        EXPECT_EQ(capture.texts(), c.reports);
        ASSERT_TRUE(glIsProgram(program));
        EXPECT_EQ(program_value(program, GL_LINK_STATUS), GL_FALSE);
        EXPECT_FALSE(validate_program(program));
        glDeleteProgram(program);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A compute program runs: four invocations write their index times 3.
TEST_F(ShaderTest, ComputeProgramCompilesAndRuns)
{
    write("particles/count.cps", good_cps);
    ReportCapture capture;
    uint32_t program = 0;
    load_compute_program(program, "particles/count.cps");
    EXPECT_EQ(capture.count(), 0u);
    ASSERT_EQ(program_value(program, GL_LINK_STATUS), GL_TRUE);
    EXPECT_EQ(attached_stages(program), std::vector<GLenum>{GL_COMPUTE_SHADER});
    EXPECT_TRUE(validate_program(program));

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    const std::vector<GLuint> zeros(4, 0);
    glBufferData(GL_SHADER_STORAGE_BUFFER, 16, zeros.data(), GL_DYNAMIC_READ);
    glUseProgram(program);
    glDispatchCompute(1, 1, 1);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<GLuint> values(4, 99);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 16, values.data());
    EXPECT_EQ(values, (std::vector<GLuint>{0, 3, 6, 9}));
    glUseProgram(0);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A failed compile or link of a compute program reports the bare info log; the name is stored.
TEST_F(ShaderTest, ComputeFailuresReportTheBareLog)
{
    struct Case
    {
        const char* file;
        std::vector<std::string> reports;
    };
    write("broken.cps", broken_cps);
    write("sizeless.cps", sizeless_cps);
    const Case cases[] = {
        {"broken.cps",
         {"error: " + compile_log(GL_COMPUTE_SHADER, broken_cps),
          "error: " + link_log({{GL_COMPUTE_SHADER, broken_cps}})}},
        {"sizeless.cps", {"error: " + link_log({{GL_COMPUTE_SHADER, sizeless_cps}})}},
        {"missing.cps",
         {file_report(), "error: " + compile_log(GL_COMPUTE_SHADER, ""),
          "error: " + link_log({{GL_COMPUTE_SHADER, ""}})}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ReportCapture capture;
        uint32_t program = 0;
        load_compute_program(program, c.file);
        EXPECT_EQ(capture.texts(), c.reports);
        ASSERT_TRUE(glIsProgram(program));
        EXPECT_EQ(program_value(program, GL_LINK_STATUS), GL_FALSE);
        glDeleteProgram(program);
    }
}

// The n-th name chooses the subroutine of location n, in the stage given; a name the stage does
// not have reaches OpenGL as the invalid index, which it refuses for that location.
TEST_F(ShaderTest, SubroutinesAreChosenByName)
{
    write("choose.vs", subroutine_vs);
    write("choose.fs", subroutine_fs);
    ReportCapture capture;
    uint32_t program = 0;
    load_shader_program(program, "choose.vs", "choose.fs");
    ASSERT_EQ(capture.count(), 0u);
    glUseProgram(program);

    const auto chosen = [](GLenum stage, GLint location)
    {
        GLuint index = 0;
        glGetUniformSubroutineuiv(stage, location, &index);
        return index;
    };
    const auto index = [&](GLenum stage, const char* name)
    { return glGetSubroutineIndex(program, stage, name); };

    const std::vector<const char*> selections[] = {{"blue", "green"}, {"green", "red"}, {"red", "blue"}};
    for (const std::vector<const char*>& names : selections)
    {
        SCOPED_TRACE(std::string(names[0]) + ", " + names[1]);
        select_subroutines(program, GL_FRAGMENT_SHADER, names);
        EXPECT_EQ(chosen(GL_FRAGMENT_SHADER, 0), index(GL_FRAGMENT_SHADER, names[0]));
        EXPECT_EQ(chosen(GL_FRAGMENT_SHADER, 1), index(GL_FRAGMENT_SHADER, names[1]));
    }

    select_subroutines(program, GL_VERTEX_SHADER, {"lifted"});
    EXPECT_EQ(chosen(GL_VERTEX_SHADER, 0), index(GL_VERTEX_SHADER, "lifted"));
    EXPECT_EQ(chosen(GL_FRAGMENT_SHADER, 0), index(GL_FRAGMENT_SHADER, "red"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // "lifted" is a vertex subroutine: its invalid index goes to OpenGL, which refuses it.
    select_subroutines(program, GL_FRAGMENT_SHADER, {"green", "lifted"});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(chosen(GL_FRAGMENT_SHADER, 1), index(GL_FRAGMENT_SHADER, "blue"));
    glUseProgram(0);
    glDeleteProgram(program);
}
