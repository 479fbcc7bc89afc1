// Graphics: start-up, render targets, settings and shutdown. The frame's passes are in
// frame_passes.cpp.
#include "engine/graphics/graphics.h"

#include "engine/base/report.h"
#include "engine/graphics/loading_screen.h"
#include "engine/graphics/shader.h"
#include "engine/platform/gl_context.h"
#include "engine/serialization/enum_tables.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/utils/random.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The instance that init ran on last. Only that instance clears it, in shutdown or its destructor,
// so destroying another Graphics leaves it in place.
Graphics* current = nullptr;

// One program of the shader table: its slot and its files (compute: only the first file).
struct ProgramFiles
{
    ShaderId id;
    const char* vertex;
    const char* fragment;
    const char* geometry;
    bool compute;
};

// In the order the programs are loaded.
constexpr ProgramFiles program_files[] = {
    {ShaderId::deferred, "deferred_lighting.vs", "deferred_lighting.fs", "", false},
    {ShaderId::model, "model.vs", "model.fs", "", false},
    {ShaderId::model_shadow, "shadow.vs", "shadow.fs", "", false},
    {ShaderId::model_picking, "model_picking.vs", "model_picking.fs", "", false},
    {ShaderId::quad, "quad.vs", "quad.fs", "", false},
    {ShaderId::render, "render.vs", "render.fs", "", false},
    {ShaderId::sky_box, "sky.vs", "sky.fs", "", false},
    {ShaderId::blend_color, "quad.vs", "blend_color.fs", "", false},
    {ShaderId::ssao, "ssao.vs", "ssao.fs", "", false},
    {ShaderId::ssao_blur, "quad.vs", "ssao_blur.fs", "", false},
    {ShaderId::hud_sprite, "Hud/HudSprite.vs", "Hud/HudSprite.fs", "", false},
    {ShaderId::hud_font, "Hud/HudFont.vs", "Hud/HudFont.fs", "", false},
    {ShaderId::water, "water.vs", "water.fs", "", false},
    {ShaderId::bloom, "quad.vs", "bloom.fs", "", false},
    {ShaderId::blur, "blur.vs", "blur.fs", "", false},
    {ShaderId::bloom_final, "blur.vs", "bloom_final.fs", "", false},
    {ShaderId::sprite, "sprite.vs", "sprite.fs", "", false},
    {ShaderId::particle_compute_start, "particles/particles_start.cps", "", "", true},
    {ShaderId::particle_compute_emit, "particles/particles_emit.cps", "", "", true},
    {ShaderId::particle_compute_update, "particles/particles_update.cps", "", "", true},
    {ShaderId::particle_draw, "particles/particles.vs", "particles/particles.fs", "particles/particles.gs",
     false},
};
// A new ShaderId needs a row in the table or the build stops here. Only the counts are compared,
// not the ids.
static_assert(std::size(program_files) == shader_count, "every program slot is loaded once");

// How one render target is made; the size is the render or the shadow size.
struct TargetFormat
{
    GLint internal_format;
    GLenum format;
    GLenum type;
    GLint filter;
    GLint wrap;
    // True takes m_shadow_size, false m_render_size; only row 4 sets it. The noise row's size is
    // given where it is created.
    bool shadow_sized;
};

// The colour targets that a later pass reads as an image have a sized format an image unit
// takes: RGBA8 for the colours that need only RGB (the alpha written is always 1; the SSAO noise's
// RGB floats are clamped to 0..1 and rounded to 8 bits as an unsized RGB target stores them) and
// R8 for the occlusion, which is what an unsized red target is given.
constexpr TargetFormat target_formats[render_target_count] = {
    {GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_EDGE, false},                      // 0
    {GL_RGBA16F, GL_RGBA, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_EDGE, false},                      // 1
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_CLAMP_TO_EDGE, false},                // 2
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_BORDER, false}, // 3
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_BORDER, true},  // 4
    {GL_RGBA8, GL_RGB, GL_FLOAT, GL_NEAREST, GL_REPEAT, false},                               // 5 (4 x 4)
    {GL_R8, GL_RGB, GL_FLOAT, GL_NEAREST, GL_CLAMP_TO_BORDER, false},                         // 6
    {GL_R8, GL_RGB, GL_FLOAT, GL_NEAREST, GL_CLAMP_TO_BORDER, false},                         // 7
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_CLAMP_TO_BORDER, false},              // 8
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_CLAMP_TO_BORDER, false},              // 9
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_CLAMP_TO_BORDER, false},              // 10
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, GL_CLAMP_TO_BORDER, false},             // 11
    {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR, GL_CLAMP_TO_BORDER, false}, // 12
};

// The order in which the screen and shadow targets are made (the noise follows).
constexpr int target_order[] = {4, 2, 0, 1, 3, 6, 7, 8, 9, 10, 11, 12};

// Colour attachments and depth attachment (-1: none) of each framebuffer.
struct FramebufferLayout
{
    // The n-th entry goes to colour attachment n, so the order has to match the fragment shader's
    // outputs: in the second layout target_position is attachment 1.
    std::vector<int> colors;
    int depth;
};

const FramebufferLayout& framebuffer_layout(int index)
{
    // Indexed by framebuffer number, without a range check. Built on the first call and kept, so
    // the returned reference stays valid.
    static const FramebufferLayout layouts[framebuffer_count] = {
        {{}, target_shadow},
        {{target_color, target_position, target_normal}, target_depth},
        {{target_scene}, target_scene_depth},
        {{target_ssao}, -1},
        {{target_ssao_blur}, -1},
        {{target_bright}, -1},
        {{target_ping}, -1},
        {{target_pong}, -1},
    };
    return layouts[index];
}

// The order in which the framebuffers are assembled.
constexpr int framebuffer_order[] = {0, 1, 3, 4, 5, 6, 7, 2};

// A random value 0..1 of the engine's generator, in double precision.
double unit_random()
{
    return static_cast<double>(next_random()) / random_max;
}

// A value that is not a scalar leaves the field unchanged and is passed over without a note. A
// scalar that read_member refuses is noted under its key.
void read_scalar_setting(auto& field, const Json::Value& json, const char* key)
{
    const Json::Value& value = json_member(json, key);
    if (is_json_scalar(value) && !read_member(field, value))
        note_ignored_value(key);
}
} // namespace

// Null before init and after the current instance's shutdown, so callers have to test it.
Graphics* current_graphics()
{
    return current;
}

Graphics::~Graphics()
{
    if (current == this)
        current = nullptr;
}

// Needs the window's OpenGL context current. The order of the steps matters: several of them use
// what an earlier one stored.
void Graphics::init()
{
    m_ambient_intensity = 0.8f;
    m_fade_intensity = 0.0f;
    m_fade_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // The render targets take the size of the primary monitor's video mode. Without a monitor or a
    // mode, m_render_size keeps the value it had.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
    {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor))
            m_render_size = glm::vec2(static_cast<float>(mode->width), static_cast<float>(mode->height));
    }
    build_quad();
    load_shaders();
    build_program_variants();
    build_blur_programs();
    build_ssao_blur_program();
    m_ssao_depth.load_program();
    // Before attach_framebuffers, which copies the records of these textures. It also draws the
    // noise from the shared generator ahead of the SSAO kernel, so swapping the two changes both
    // sets of values.
    create_render_textures();
    attach_framebuffers();
    create_light_buffer();
    generate_ssao_kernel();
    glGenBuffers(1, &m_bone_buffer);
    create_debug_shapes();
    // Set before the kernel program is built, because build_ssao_kernel_program returns at once
    // without this flag. The kernel itself has to exist by then as well.
    set_flags(graphics_initialised);
    build_ssao_kernel_program();

    glEnable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glPointSize(5.0f);
    glEnable(GL_LINE_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    current = this;
    install_loading_screen();
    // After load_shaders, since the particle code copies its program names out of m_shaders.
    m_particles.init(m_shaders);
}

void Graphics::build_quad()
{
    const float vertices[] = {
        -1.0f, 1.0f,  0.0f, 0.0f, 1.0f, // top left
        -1.0f, -1.0f, 0.0f, 0.0f, 0.0f, // bottom left
        1.0f,  -1.0f, 0.0f, 1.0f, 0.0f, // bottom right
        1.0f,  1.0f,  0.0f, 1.0f, 1.0f, // top right
    };
    // Both triangles run counter-clockwise, OpenGL's default front face, so the quad survives the
    // back-face culling that init enables.
    const GLuint indices[] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &m_quad_vao);
    glGenBuffers(2, m_quad_buffers);
    glBindVertexArray(m_quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quad_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each vertex is five floats: the position at offset 0 and the texture coordinates after its
    // three floats, at byte 12 of 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // The index buffer's binding is part of the vertex array, so binding the array alone is enough
    // to draw the quad.
    glBindVertexArray(0);
}

void Graphics::load_shaders()
{
    for (const ProgramFiles& files : program_files)
    {
        // The slot comes from the id, not from the row's place in the table, so rows can be
        // reordered freely.
        uint32_t& program = m_shaders[static_cast<int>(files.id)];
        if (files.compute)
            load_compute_program(program, files.vertex);
        else
            load_shader_program(program, files.vertex, files.fragment, files.geometry);
    }
    // Validated after all programs are loaded, in id order. A failure is only reported: the
    // program stays in its slot and start-up continues.
    const auto& names = get_enum_names<ShaderId>();
    for (int id = 0; id < shader_count; ++id)
    {
        if (!validate_program(m_shaders[id]))
            report_error("Shader " + names[id] + " was not valid see log on console for more info.");
    }
}

void Graphics::create_render_textures()
{
    const glm::ivec2 render_size(static_cast<int>(m_render_size.x), static_cast<int>(m_render_size.y));
    const glm::ivec2 shadow_size(static_cast<int>(m_shadow_size.x), static_cast<int>(m_shadow_size.y));
    // The list leaves out index 5, the noise, which is created below with its own size and data.
    for (const int index : target_order)
    {
        const TargetFormat& f = target_formats[index];
        m_targets[index].create(f.shadow_sized ? shadow_size : render_size, f.internal_format,
                                static_cast<int>(f.format), static_cast<int>(f.type), f.filter, f.wrap);
    }
    // The noise: 16 rotations about the view axis, row by row.
    float noise[16 * 3];
    // Each random number maps from 0..1 to -1..1, so 0.25 becomes -0.5. The two draws are separate
    // statements to fix their order, and the second one supplies x.
    for (int i = 0; i < 16; ++i)
    {
        const double r1 = unit_random();
        const double r2 = unit_random();
        noise[i * 3 + 0] = static_cast<float>(r2 * 2.0 - 1.0);
        noise[i * 3 + 1] = static_cast<float>(r1 * 2.0 - 1.0);
        noise[i * 3 + 2] = 0.0f;
    }
    const TargetFormat& f = target_formats[target_noise];
    m_targets[target_noise].create(glm::ivec2(4, 4), f.internal_format, static_cast<int>(f.format),
                                   static_cast<int>(f.type), f.filter, f.wrap, noise);
    m_ssao_depth.create(render_size);
}

void Graphics::attach_framebuffers()
{
    for (const int index : framebuffer_order)
    {
        Framebuffer& framebuffer = m_framebuffers[index];
        // A framebuffer that still exists keeps its name. After release the name is 0, which is
        // never a framebuffer, so a new one is generated; the bind in set_color_textures then
        // makes it a real object.
        if (!glIsFramebuffer(framebuffer.m_fbo))
        {
            GLuint name = 0;
            glGenFramebuffers(1, &name);
            framebuffer.m_fbo = name;
        }
        const FramebufferLayout& layout = framebuffer_layout(index);
        std::vector<RenderTexture> colors;
        for (const int target : layout.colors)
            colors.push_back(m_targets[target]);
        // Called with an empty list too, since that is what turns off the colour outputs of the
        // shadow framebuffer.
        framebuffer.set_color_textures(colors);
        if (layout.depth >= 0)
            framebuffer.set_depth_texture(m_targets[layout.depth]);
    }
}

void Graphics::create_light_buffer()
{
    glGenBuffers(1, &m_light_buffer.m_name);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_light_buffer.m_name);
    // Starts with room for a single light and undefined contents.
    glBufferData(GL_SHADER_STORAGE_BUFFER, sizeof(GpuLight), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

// Fills the kernel with random points in the half sphere around +z: x and y span -1..1 while z
// stays in 0..1. The samples are appended, so their number is the setting's value at the time of
// the call, and a later change of the setting adds none.
void Graphics::generate_ssao_kernel()
{
    for (int32_t i = 0; i < m_ssao_kernel_size; ++i)
    {
        // Drawn in separate statements because the evaluation order of constructor arguments is
        // not fixed in C++; the same generator state thus gives the same kernel.
        const double r1 = unit_random();
        const double r2 = unit_random();
        const double r3 = unit_random();
        glm::vec3 sample(static_cast<float>(r3 * 2.0 - 1.0), static_cast<float>(r2 * 2.0 - 1.0),
                         static_cast<float>(r1));
        // Normalizing leaves only a direction, and the next line gives it a random length of at
        // most 1.
        sample = glm::normalize(sample);
        sample *= static_cast<float>(unit_random());
        // More samples close to the centre.
        const float t = static_cast<float>(i) / static_cast<float>(m_ssao_kernel_size);
        // The factor grows with the square of the index, from 0.1 for the first sample towards 1.
        // With 64 samples, number 32 has t = 0.5 and the factor 0.1 + 0.9 * 0.25 = 0.325.
        sample *= 0.1f + 0.9f * t * t;
        m_ssao_kernel.push_back(sample);
    }
}

namespace
{
// The program when it linked; otherwise it is deleted and 0 is returned (the loader reported why).
GLuint if_linked(GLuint program)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_FALSE)
        return program;
    glDeleteProgram(program);
    return 0;
}

// A program of the shader files built with the definitions, or 0 when it does not link.
GLuint linked_program(const char* vertex, const char* fragment, const std::string& definitions)
{
    GLuint program = 0;
    load_shader_program(program, vertex, fragment, "", definitions);
    // The loader stores a program name even after a failure, so the link status has to be asked
    // for here.
    return if_linked(program);
}

// The variant in place of the one in slot (deleted); slot is 0 when it does not link, and the
// general program draws then.
void build_variant(std::uint32_t& slot, const char* vertex, const char* fragment, const char* definitions)
{
    if (slot != 0)
        glDeleteProgram(slot);
    slot = linked_program(vertex, fragment, definitions);
}
} // namespace

void Graphics::build_program_variants()
{
    // The general lighting shader with the default shadow filter fixed at compile time and the
    // number of lights left open.
    build_variant(m_lighting_default_filter, "deferred_lighting.vs", "deferred_lighting.fs",
                  "#define DEFAULT_SHADOW_FILTER\n");
    // One program per light count, starting at 1, so the one for three lights is at index 2. There
    // is none for zero lights.
    for (int lights = 1; lights <= flat_light_programs; ++lights)
    {
        // Each definition ends in its own newline, because the text is inserted as whole lines
        // after the shader's first line.
        const std::string definitions =
            "#define DEFAULT_SHADOW_FILTER\n#define LIGHT_COUNT " + std::to_string(lights) + "\n";
        build_variant(m_lighting_flat_lights[static_cast<size_t>(lights - 1)], "deferred_lighting.vs",
                      "deferred_lighting.fs", definitions.c_str());
    }
    build_variant(m_present_image_sized, "quad.vs", "blend_color.fs", "#define IMAGE_SIZED_WINDOW\n");
}

// Builds six compute programs from the one file blur.cps: horizontal, vertical and vertical with
// composite, each as a whole version and an edge-line version. The definitions alone tell them
// apart.
void Graphics::build_blur_programs()
{
    const auto build = [](std::uint32_t& slot, const char* definitions)
    {
        if (slot != 0)
            glDeleteProgram(slot);
        GLuint program = 0;
        load_compute_program(program, "blur.cps", definitions);
        // The old program is gone by now, so a failed build leaves 0 in the slot rather than a
        // deleted name.
        slot = if_linked(program);
    };
    build(m_blur_compute_horizontal.m_whole, "");
    build(m_blur_compute_horizontal.m_edge_lines, "#define EDGE_LINES\n");
    build(m_blur_compute_vertical.m_whole, "#define VERTICAL\n");
    build(m_blur_compute_vertical.m_edge_lines, "#define VERTICAL\n#define EDGE_LINES\n");
    build(m_blur_compute_composite.m_whole, "#define VERTICAL\n#define COMPOSITE\n");
    build(m_blur_compute_composite.m_edge_lines, "#define VERTICAL\n#define COMPOSITE\n#define EDGE_LINES\n");
}

// Replaces the program in the same way as the blur programs: the old one is deleted first, and the
// slot holds 0 when the new one does not link.
void Graphics::build_ssao_blur_program()
{
    if (m_ssao_blur_compute != 0)
        glDeleteProgram(m_ssao_blur_compute);
    GLuint program = 0;
    load_compute_program(program, "ssao_blur.cps", "");
    m_ssao_blur_compute = if_linked(program);
}

// The sample count that can really be used: the setting, limited to the samples generated and to
// ssao_sample_count. A setting of 200 with 16 stored samples gives 16, and a negative one gives 0.
int Graphics::ssao_samples() const
{
    const int stored = std::min<int>(ssao_sample_count, static_cast<int>(m_ssao_kernel.size()));
    return std::clamp<int>(m_ssao_kernel_size, 0, stored);
}

// Builds the SSAO program for the present sample count, with the kernel written into its code as
// constants. The programs are kept by count, so going back to an earlier count costs nothing. A
// build that fails leaves 0 and is tried again at the next call.
void Graphics::build_ssao_kernel_program()
{
    const int samples = ssao_samples();
    // The test for zero samples has to stand before the array access, which would otherwise use
    // index -1.
    if (!has_flags(graphics_initialised) || !gl_context_current() || samples == 0 ||
        m_ssao_kernel_programs[static_cast<size_t>(samples - 1)] != 0)
        return;
    // The kernel with nine significant digits, which read back as the same floats; the places
    // past the stored samples are zero and not in the program's code.
    std::string definitions = "#define SSAO_KERNEL ";
    // The longest entry fits: 7 characters of separator and "vec3(", three numbers of up to 15
    // such as -1.23456789e-38, two separators of 2 and the closing bracket make 57.
    char number[96];
    // Always writes ssao_sample_count entries, whatever the number in use, so the list fits an
    // array of fixed length in the shader. A zero prints as vec3(0, 0, 0), which GLSL accepts.
    for (int i = 0; i < ssao_sample_count; ++i)
    {
        const glm::vec3 sample = i < static_cast<int>(m_ssao_kernel.size())
                                     ? m_ssao_kernel[static_cast<size_t>(i)]
                                     : glm::vec3(0.0f);
        std::snprintf(number, sizeof number, "%svec3(%.9g, %.9g, %.9g)", i > 0 ? ", " : "",
                      static_cast<double>(sample.x), static_cast<double>(sample.y),
                      static_cast<double>(sample.z));
        definitions += number;
    }
    // The leading newline ends the kernel's definition, which has to stay on one line.
    definitions += "\n#define SSAO_KERNEL_SIZE " + std::to_string(samples) + "\n";
    build_variant(m_ssao_kernel_programs[static_cast<size_t>(samples - 1)], "ssao.vs", "ssao.fs",
                  definitions.c_str());
}

// Makes the two shapes that debug drawing can reuse: a cube with sides of 1 and three circles of
// radius 1, all centred on the origin so that a transform can place and scale them.
void Graphics::create_debug_shapes()
{
    std::vector<glm::vec3> cube;
    const float h = 0.5f;
    const glm::vec3 corners[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                  {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Four edges of the face at -h, four of the face at +h, then the four that join them. Each
    // edge becomes two points, 24 in all, to be drawn as separate lines.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : edges)
    {
        cube.push_back(corners[edge[0]]);
        cube.push_back(corners[edge[1]]);
    }
    std::vector<glm::vec3> circles;
    // The circles lie one after another in a single buffer, in the xy, xz and yz planes, with
    // debug_circle_points points each. Each has to be drawn as its own range, or a strip would
    // join them.
    for (int plane = 0; plane < 3; ++plane)
    {
        for (int i = 0; i < debug_circle_points; ++i)
        {
            // Dividing by the count less one makes the last point meet the first and closes the
            // circle: five points would stand at 0, 90, 180, 270 and 360 degrees.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(debug_circle_points - 1);
            const float c = std::cos(a);
            const float s = std::sin(a);
            circles.push_back(plane == 0   ? glm::vec3(c, s, 0.0f)
                              : plane == 1 ? glm::vec3(c, 0.0f, s)
                                           : glm::vec3(0.0f, c, s));
        }
    }
    const std::vector<glm::vec3>* sources[2] = {&cube, &circles};
    GLuint* arrays[2] = {&m_debug_cube_vao, &m_debug_circle_vao};
    glGenBuffers(2, m_debug_buffers);
    for (int n = 0; n < 2; ++n)
    {
        glGenVertexArrays(1, arrays[n]);
        glBindVertexArray(*arrays[n]);
        glBindBuffer(GL_ARRAY_BUFFER, m_debug_buffers[n]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sources[n]->size() * sizeof(glm::vec3)),
                     sources[n]->data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    }
    glBindVertexArray(0);
}

// Rebuilds everything that depends on the render or shadow size, so a new size has to be stored
// before the call. Needs a current context.
void Graphics::recreate_render_targets()
{
    for (RenderTexture& target : m_targets)
    {
        if (!target.m_created)
            continue;
        if (glIsTexture(target.m_texture_id))
        {
            const GLuint name = target.m_texture_id;
            glDeleteTextures(1, &name);
        }
        target.m_created = false;
    }
    // Has to come before new textures are made. Each framebuffer holds its own copy of the depth
    // record, still marked as created; OpenGL may give a deleted name out again, and a later
    // release would then delete the new texture.
    for (Framebuffer& framebuffer : m_framebuffers)
        framebuffer.release();
    m_ssao_depth.release();
    create_render_textures();
    attach_framebuffers();
}

void Graphics::shutdown()
{
    // The deletions need a context; the fields below are reset in either case, so no stale name is
    // left.
    if (gl_context_current())
    {
        m_particles.shutdown();
        m_ssao_depth.shutdown();
        if (glIsBuffer(m_bone_buffer))
            glDeleteBuffers(1, &m_bone_buffer);
        if (m_light_buffer.m_name != 0)
            glDeleteBuffers(1, &m_light_buffer.m_name);
        // Deleting the vertex array also frees the points, as make_debug_lines left it the only
        // holder of their buffer.
        for (DebugLineMesh& lines : m_debug_lines)
            glDeleteVertexArrays(1, &lines.m_vertex_array);
        // Names that are 0 are ignored by the delete calls, so shapes that were never made need no
        // test.
        const GLuint arrays[] = {m_debug_cube_vao, m_debug_circle_vao, m_quad_vao};
        glDeleteVertexArrays(3, arrays);
        glDeleteBuffers(2, m_debug_buffers);
        glDeleteBuffers(2, m_quad_buffers);
    }
    m_bone_buffer = 0;
    // With the name at 0, the destructor of m_light_buffer does not delete the buffer a second
    // time.
    m_light_buffer.m_name = 0;
    m_debug_cube_vao = m_debug_circle_vao = m_quad_vao = 0;
    m_debug_lines.clear();
    m_debug_boxes.clear();
    m_debug_spheres.clear();
    m_sky_texture.clear();
    if (current == this)
    {
        current = nullptr;
        // Undoes the installation made in init, and only when this instance is still the current
        // one.
        remove_loading_screen();
    }
}

void Graphics::add_debug_box(const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
                             const glm::vec4& color)
{
    m_debug_boxes.push_back(DebugBox{position, scale, rotation, color});
}

// The keys have to match those in from_json, or a saved setting is not found again.
void Graphics::to_json(Json::Value& value) const
{
    write_member(m_percentage_close_filtering, json_member_to_write(value, "m_percentage_close_filtering"));
    write_member(m_ssao_kernel_size, json_member_to_write(value, "m_ssao_kernel_size"));
    write_member(m_ssao_radius, json_member_to_write(value, "m_ssao_radius"));
    write_member(m_ssao_bias, json_member_to_write(value, "m_ssao_bias"));
}

// Only the fields change here. A new kernel size limits the samples through ssao_samples, but its
// program exists only once build_ssao_kernel_program has run for that count.
void Graphics::from_json(const Json::Value& value)
{
    read_scalar_setting(m_percentage_close_filtering, value, "m_percentage_close_filtering");
    read_scalar_setting(m_ssao_kernel_size, value, "m_ssao_kernel_size");
    read_scalar_setting(m_ssao_radius, value, "m_ssao_radius");
    read_scalar_setting(m_ssao_bias, value, "m_ssao_bias");
}
