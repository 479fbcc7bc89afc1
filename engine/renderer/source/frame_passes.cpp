// Graphics::render and its passes, in frame order. Every full-screen step binds its framebuffer,
// sets the viewport to the framebuffer's first colour texture, uses its program, binds its
// samplers, draws the quad and binds the default framebuffer again. Uniform locations are asked
// of the program in use at every use.
#include "engine/graphics/framebuffer.h"
#include "engine/graphics/graphics.h"

#include "engine/base/report.h"
#include "engine/components/camera.h"
#include "engine/components/camera_movement_free.h"
#include "engine/components/light.h"
#include "engine/components/model.h"
#include "engine/core/engine.h"
#include "engine/core/game_link.h"
#include "engine/core/object_manager.h"
#include "engine/core/play_mode.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/editor/editor_commands.h"
#include "engine/graphics/gui_render.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/uniforms.h"
#include "engine/graphics/vine_mesh.h"
#include "engine/physics/debug_shapes.h"
#include "engine/platform/window.h"
#include "engine/resources/resource_manager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace
{
// The G-buffer's clear colour: 40/255 grey, "shader" 1 (the sky).
constexpr float gbuffer_clear = 40.0f / 255.0f;
constexpr glm::vec4 selection_color(1.0f, 1.0f, 0.0f, 1.0f);

// Sampler name = unit, with the texture bound to that unit's 2D target.
void set_sampler(GLuint program, const char* name, GLint unit, GLuint texture)
{
    set_int(program, name, unit);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The texture's level 0 on a read-only image unit, in the format the shader declares for it. The
// passes that read a texel of their own size read it as an image: a software renderer loads an
// image texel in a third of the time of a texel fetch (no sampler state to apply), and a load
// outside the image gives 0, the black of a clamped-to-border read, with no test in the shader.
void set_image(GLuint unit, GLuint texture, GLenum format)
{
    glBindImageTexture(unit, texture, 0, GL_FALSE, 0, GL_READ_ONLY, format);
}

void bind_framebuffer(const Framebuffer& framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.m_fbo);
    const glm::ivec2 size = framebuffer.color_texture().m_size;
    glViewport(0, 0, size.x, size.y);
}

GLuint color_of(const Framebuffer& framebuffer)
{
    return framebuffer.color_texture().m_texture_id;
}

bool is_active(const Model* model)
{
    return !model->Component::has_flags(state_inactive);
}

// A resource the frame needs by name; a missing one is reported once per renderer, with what the
// frame does without it. One whose load failed is not loaded again on every frame: until the next
// session load it is handed out as it is, not loaded.
template <class T>
ResourceHandler<T> required(std::set<std::string>& reported, std::set<std::string>& failed, const char* name,
                            const char* without)
{
    ResourceManager* manager = current_resource_manager();
    if (manager != nullptr && failed.count(name) != 0)
        return ResourceHandler<T>(manager->table<T>().find(name));
    ResourceHandler<T> handle = manager ? manager->get<T>(name) : ResourceHandler<T>();
    if (!handle && reported.insert(name).second)
        report_warning(std::string("Missing resource ") + name + ": " + without);
    if (handle && !handle->is_loaded())
        failed.insert(name);
    return handle;
}

// The projection followed by the step from clip space to the texels of the SSAO pass's packed depth
// target, for a target of the given size: a view-space point p maps to (x, y, z, w) with (x, y) / w
// = (p's texel coordinate in the screen targets, as a filtered read places it) + 1 and z = p.z.
// Made once per frame so that the shader's samples skip the division's scale and offsets.
glm::mat4 texel_projection(const glm::mat4& projection, glm::ivec2 size)
{
    const glm::vec4 x = glm::row(projection, 0);
    const glm::vec4 y = glm::row(projection, 1);
    const glm::vec4 w = glm::row(projection, 3);
    const glm::vec2 half = glm::vec2(size) * 0.5f;
    return glm::transpose(glm::mat4(x * half.x + w * (half.x + 0.5f), y * half.y + w * (half.y + 0.5f),
                                    glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), w));
}

// At most this many bloom blurs of one direction are made in one draw (the blur program reaches
// 4 texels per blur).
constexpr int max_combined_blurs = 3;

// How many of `passes` blurs of one direction draw `draw` of that direction makes: as many as
// the draw holds, the last draw the rest.
int blurs_of_draw(uint32_t passes, int draw)
{
    return std::min(max_combined_blurs, static_cast<int>(passes) - draw * max_combined_blurs);
}

// One 9-tap bloom blur's weights, the centre's first.
constexpr double blur_kernel[5] = {0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216};

// The weights, at offsets -4 * blurs .. 4 * blurs, with which `blurs` 9-tap blurs one after the
// other along a line of `length` texels sum the texels around texel `at` of the line; every blur
// counts the texels outside the line as black, so near an end of the line the weights are not
// those of the combined kernel. One blur gives its own kernel, none the texel alone.
std::vector<float> blur_line_weights(int blurs, int at, int length)
{
    const int reach = 4 * blurs;
    // share[i]: how much of texel at - reach + i the sum holds so far.
    std::vector<double> share(static_cast<size_t>(2 * reach + 1), 0.0);
    std::vector<double> next(share.size(), 0.0);
    share[static_cast<size_t>(reach)] = 1.0;
    for (int blur = 0; blur < blurs; ++blur)
    {
        for (int i = 0; i <= 2 * reach; ++i)
        {
            const int texel = at - reach + i;
            double sum = 0.0;
            for (int tap = -4; tap <= 4 && texel >= 0 && texel < length; ++tap)
            {
                const int from = i + tap;
                if (from >= 0 && from <= 2 * reach)
                    sum += blur_kernel[std::abs(tap)] * share[static_cast<size_t>(from)];
            }
            next[static_cast<size_t>(i)] = sum;
        }
        std::swap(share, next);
    }
    return std::vector<float>(share.begin(), share.end());
}

// The blur programs' weights: 25, at offsets -12 .. 12.
constexpr int blur_taps = 8 * max_combined_blurs + 1;
// At most this many lines of a blur draw have a kernel of their own (edge_lines).
constexpr int max_edge_lines = 8 * (max_combined_blurs - 1);

// The given kernel's weights at their offsets of the blur programs' weights, 0 beyond its reach.
void place_blur_weights(const std::vector<float>& weights, float* taps)
{
    const int kernel_reach = static_cast<int>(weights.size() / 2);
    std::fill(taps, taps + blur_taps, 0.0f);
    std::copy(weights.begin(), weights.end(), taps + blur_taps / 2 - kernel_reach);
}

// The "weights" uniform of the program in use: the given kernel's.
void set_blur_weights(GLuint program, const std::vector<float>& weights)
{
    float taps[blur_taps];
    place_blur_weights(weights, taps);
    glUniform1fv(glGetUniformLocation(program, "weights"), blur_taps, taps);
}

// The kernel of `blurs` blurs of one direction for the lines away from the edges, set on the
// program in use.
void set_inner_blur_weights(GLuint program, int blurs)
{
    const int reach = 4 * blurs;
    set_blur_weights(program, blur_line_weights(blurs, reach, 2 * reach + 1));
}

// The lines, of `length` in the blurs' direction, that `blurs` blurs of one direction made as one
// give a kernel of their own: those within the combined blurs' reach of an edge, less one blur's,
// lost part of their sum to an earlier blur's black border. In their order; every line of a
// target too short to have lines away from both edges.
std::vector<int> edge_lines(int blurs, int length)
{
    std::vector<int> lines;
    const int edge = std::max(0, 4 * (blurs - 1));
    if (edge == 0)
        return lines;
    for (int line = 0; line < length; ++line)
    {
        if (line == edge && length - edge > edge)
            line = length - edge;
        lines.push_back(line);
    }
    return lines;
}

void draw_full_quad(GLuint quad)
{
    glBindVertexArray(quad);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

// Draws `blurs` blurs of one direction of the bound framebuffer's program, as one: over the
// whole target with the kernel of the lines away from the edges, then the edge lines again, one
// by one, with their own kernel.
void draw_blur_lines(GLuint quad, GLuint program, int blurs, glm::ivec2 size, bool vertical)
{
    const int length = vertical ? size.y : size.x;
    set_inner_blur_weights(program, blurs);
    draw_full_quad(quad);
    const std::vector<int> lines = edge_lines(blurs, length);
    if (lines.empty())
        return;
    glEnable(GL_SCISSOR_TEST);
    for (const int line : lines)
    {
        set_blur_weights(program, blur_line_weights(blurs, line, length));
        if (vertical)
            glScissor(0, line, size.x, 1);
        else
            glScissor(line, 0, 1, size.y);
        draw_full_quad(quad);
    }
    glDisable(GL_SCISSOR_TEST);
}

// The compute blurs' invocations: 8 to a group, side by side along x; those of the whole target
// make 16 texels of a line each, those of the edge lines one (blur.cps).
constexpr int blur_group_lanes = 8;
constexpr int blur_run = 16;
// The SSAO's compute blur makes blocks of blur_run texels in each of this many rows (ssao_blur.cps).
constexpr int ssao_blur_rows = 8;

GLuint group_count(int invocations, int per_group)
{
    return static_cast<GLuint>((invocations + per_group - 1) / per_group);
}

// Makes `blurs` blurs of one direction as one with the compute blur, whose images are bound
// (what it blurs on unit 1, the target on unit 2): the whole target with the kernel of the lines
// away from the edges, then the edge lines over it, all in one dispatch, each with its own kernel.
// The image stores are made visible to whatever reads the target next.
void dispatch_blur(const ComputeBlur& blur, int blurs, glm::ivec2 size, bool vertical)
{
    glUseProgram(blur.m_whole);
    set_inner_blur_weights(blur.m_whole, blurs);
    if (vertical)
        glDispatchCompute(group_count(size.x, blur_group_lanes), group_count(size.y, blur_run), 1);
    else
        glDispatchCompute(group_count(size.x, blur_group_lanes * blur_run), static_cast<GLuint>(size.y), 1);
    const int length = vertical ? size.y : size.x;
    const std::vector<int> lines = edge_lines(blurs, length);
    if (!lines.empty())
    {
        // The edge lines' stores come after the whole target's.
        glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        GLint line_numbers[max_edge_lines] = {};
        float weights[max_edge_lines * blur_taps];
        const auto count = static_cast<GLsizei>(lines.size());
        for (GLsizei n = 0; n < count; ++n)
        {
            line_numbers[n] = lines[static_cast<size_t>(n)];
            place_blur_weights(blur_line_weights(blurs, line_numbers[n], length), weights + n * blur_taps);
        }
        glUseProgram(blur.m_edge_lines);
        glUniform1iv(glGetUniformLocation(blur.m_edge_lines, "edge_lines"), count, line_numbers);
        glUniform1fv(glGetUniformLocation(blur.m_edge_lines, "edge_weights"), count * blur_taps, weights);
        glDispatchCompute(group_count(vertical ? size.x : size.y, blur_group_lanes),
                          static_cast<GLuint>(count), 1);
    }
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT |
                    GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT |
                    GL_PIXEL_BUFFER_BARRIER_BIT);
}

// The texture's level 0 on a write-only image unit, as RGBA8 (the bloom's targets).
void set_target_image(GLuint unit, GLuint texture)
{
    glBindImageTexture(unit, texture, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
}

glm::vec3 owner_position(const Camera& camera)
{
    return camera.m_owner->get_world_position();
}
} // namespace

void Graphics::draw_quad() const
{
    draw_full_quad(m_quad_vao);
}

void Graphics::render(Scene& scene)
{
    m_debug_shapes_drawn = 0;
    if (has_flags(graphics_initialised) && select_camera(scene))
    {
        update_light_matrix();
        m_particles.simulate(scene.m_particle_system, delta_time);
        geometry_pass(scene);
        ssao_pass();
        upload_lights(scene);
        shadow_pass(scene);
        lighting_pass();
        blit_scene_depth();
        forward_pass(scene);
        bloom_pass();
        present();
    }
    else if (GLFWwindow* window = window_state().m_window)
    {
        // No camera this frame (play mode was left): the window shows black, not a stale frame.
        clear_window_to_black(window);
    }
    // Shapes queued for a frame that was not drawn are dropped all the same.
    draw_debug_shapes();
    // The editor's windows over the finished image, the frame's last drawing.
    gui_render_frame();
    if (GLFWwindow* window = window_state().m_window)
        glfwSwapBuffers(window);
}

bool Graphics::select_camera(Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    const bool play = in_play_mode();
    // While an archetype of the editor's list is previewed, the scene is seen through the
    // preview's camera (the editor camera), in play as well: the frame loop plays every frame.
    const Object* preview = editor().m_archetype_preview;
    const bool previewing =
        preview != nullptr && preview->m_scene == &scene && manager.m_camera_editor != nullptr;
    m_camera = play && !previewing ? manager.m_camera_play : manager.m_camera_editor;
    if (m_camera == nullptr)
    {
        if (play)
        {
            // Leaving play loads the session again; when that brings back a scene without a
            // camera (a level that cannot be read), leaving again would reload it without end.
            if (!m_left_play_without_camera)
            {
                m_left_play_without_camera = true;
                report_warning("No camera in the play scene, should always be one");
                stop_play(engine_state());
            }
            return false;
        }
        report_warning("No camera in the editor scene, should always be one \nA default one will be added");
        Object* object = manager.create_object();
        object->m_name = "camera editor";
        object->add_component<CameraMovementFree>();
        m_camera = object->get_component<Camera>();
        manager.m_camera_editor = m_camera;
    }
    if (play)
        m_left_play_without_camera = false;
    m_camera->update_view();
    return true;
}

void Graphics::update_light_matrix()
{
    const glm::vec3 p = owner_position(*m_camera);
    const glm::mat4 projection =
        glm::ortho(-p.x - m_area_size, m_area_size - p.x, p.z - m_area_size, p.z + m_area_size,
                   m_depth_position - m_depth_size / 2.0f, m_depth_position + m_depth_size / 2.0f);
    const glm::mat4 view =
        glm::lookAt(glm::vec3(0.0f, 1.0f, -0.3f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    m_light_matrix = projection * view;
}

void Graphics::geometry_pass(Scene& scene)
{
    // The G-buffer keeps the nearest surface: the pass turns the depth test on itself rather than
    // take it from whatever drew last (the frame's later passes turn it off).
    glEnable(GL_DEPTH_TEST);
    bind_framebuffer(m_framebuffers[framebuffer_gbuffer]);
    glClearColor(gbuffer_clear, gbuffer_clear, gbuffer_clear, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The editor's selected object is outlined and drawn by the selection step; while an
    // archetype of the Archetypes list is chosen, only its preview (the selection) is seen.
    const Editor& record = editor();
    Object* selected = record.m_selected;
    draw_selection(selected);
    // The liquid plane comes last: where the models hide it the depth test drops its fragments
    // before they are shaded (the plane fills what the level leaves in view, under most of the
    // level), and where a model lies at the plane's very depth the plane is kept, as when it was
    // drawn first.
    if (record.m_selected_archetype == nullptr)
        draw_renderables(scene, selected);
    glDepthFunc(GL_LEQUAL);
    draw_liquid();
    glDepthFunc(GL_LESS);
    build_vine(scene);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::draw_selection(Object* selected)
{
    if (selected == nullptr)
        return;
    Renderable* renderable = nullptr;
    const Component* component = nullptr;
    for (const ComponentEntry& entry : selected->m_components)
    {
        renderable = dynamic_cast<Renderable*>(entry.m_component.get());
        if (renderable != nullptr)
        {
            component = entry.m_component.get();
            break;
        }
    }
    if (renderable == nullptr)
        return;
    const GLuint program = m_shaders[static_cast<int>(renderable->shader_ids()[0])];
    glUseProgram(program);
    set_mat4(program, "projection_view", m_camera->m_projection * m_camera->m_view);
    glLineWidth(5.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    renderable->draw_tinted(selection_color);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The archetype preview is held still (inactive) but shown.
    if (!component->has_flags(state_inactive) || selected == editor().m_archetype_preview)
        renderable->draw();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    renderable->draw_tinted(selection_color);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glLineWidth(2.0f);
}

void Graphics::draw_liquid()
{
    // The season's liquid and how fast it flows (per rendered frame, not per second).
    const char* name = "water.png";
    float step = 0.0f;
    switch (engine_state().m_session_properties.m_style)
    {
    case Season::spring:
        step = 1.0f;
        break;
    case Season::autumn:
        name = "poison.png";
        step = 0.6f;
        break;
    case Season::winter:
        name = "ice.png";
        step = 0.2f;
        break;
    case Season::summer:
        name = "lava.png";
        step = 0.6f;
        break;
    default:
        break;
    }
    m_liquid_time += step;
    const ResourceHandler<Mesh> mesh =
        required<Mesh>(m_reported_missing, m_failed_loads, "cube.obj", "the liquid plane is not drawn");
    const ResourceHandler<Texture> texture =
        required<Texture>(m_reported_missing, m_failed_loads, name, "the liquid plane is not drawn");
    if (!mesh || mesh->m_parts.empty() || !texture)
        return;
    const GLuint program = m_shaders[static_cast<int>(ShaderId::water)];
    glUseProgram(program);
    set_sampler(program, "material.diffuse_texture", 0, texture->m_texture_id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -1.5f, 0.0f)),
                                       glm::vec3(1000.0f, 0.1f, 1000.0f));
    set_mat4(program, "world", world);
    set_mat4(program, "projection_view", m_camera->m_projection * m_camera->m_view);
    set_vec3(program, "material.diffuse_color", glm::vec3(1.0f));
    set_float(program, "material.shininess", 64.0f);
    set_float(program, "material.specular_intensity", 0.1f);
    set_float(program, "time", m_liquid_time);
    const MeshPart& part = mesh->m_parts[0];
    glBindVertexArray(part.m_vertex_array);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.m_index_count), GL_UNSIGNED_INT, nullptr);
}

void Graphics::draw_renderables(Scene& scene, const Object* selected)
{
    const GLuint program = m_shaders[static_cast<int>(ShaderId::model)];
    glUseProgram(program);
    set_mat4(program, "projection_view", m_camera->m_projection * m_camera->m_view);
    for (Model* model : scene.m_models)
    {
        if (is_active(model) && model->m_owner != selected)
            model->draw();
    }
}

void Graphics::build_vine(Scene& scene)
{
    ObjectManager& manager = *scene.m_object_manager;
    // Ids count per scene: after a change of scene the remembered ids may name other objects.
    if (m_vine_scene == &scene)
    {
        for (const std::uint64_t id : m_vine_ids)
        {
            if (Object* object = manager.find(id))
                object->destroy();
        }
    }
    m_vine_ids.clear();
    m_vine_scene = &scene;
    if (!m_vine_active)
        return;
    for (const VineSegment& segment : vine_segments(m_vine_start, m_vine_end))
    {
        Object* object = manager.create_object();
        m_vine_ids.push_back(object->m_id);
        Model* model = object->add_component<Model>();
        model->m_mesh = required<Mesh>(m_reported_missing, m_failed_loads, segment.m_mesh,
                                       "its vine segments show the default mesh");
        model->sync_animations();
        model->reset_materials();
        if (!model->m_materials.empty())
            model->m_materials[0].m_diffuse = required<Texture>(
                m_reported_missing, m_failed_loads, "vine.png", "the vine shows the error texture");
        object->m_position = segment.m_position;
        object->invalidate_transform();
        object->look_at(m_vine_start, glm::vec3(0.0f, 1.0f, 0.0f));
        object->rotate(glm::quat(glm::vec3(0.0f, segment.m_yaw, 0.0f)));
        object->invalidate_transform();
        object->m_scale = glm::vec3(0.15f);
        object->m_transform_changed = true;
        object->invalidate_transform();
    }
}

void Graphics::ssao_pass()
{
    m_ssao_depth.draw(m_targets[target_position].m_texture_id, m_camera->m_view, m_quad_vao);
    ssao_occlusion();
    ssao_blur();
}

void Graphics::ssao_occlusion()
{
    bind_framebuffer(m_framebuffers[framebuffer_ssao]);
    glClear(GL_COLOR_BUFFER_BIT);
    // The program of the kernel size where it was built, else the general one, which reads the
    // kernel from its uniforms.
    const int samples = ssao_samples();
    const GLuint sized = samples > 0 ? m_ssao_kernel_programs[static_cast<size_t>(samples - 1)] : 0;
    GLuint program = sized != 0 ? sized : m_shaders[static_cast<int>(ShaderId::ssao)];
    glUseProgram(program);
    if (sized == 0)
    {
        const int stored = std::min<int>(ssao_sample_count, static_cast<int>(m_ssao_kernel.size()));
        for (int i = 0; i < stored; ++i)
            set_vec3(program, ("samples[" + std::to_string(i) + "]").c_str(),
                     m_ssao_kernel[static_cast<size_t>(i)]);
    }
    set_mat4(program, "texel_projection",
             texel_projection(m_camera->m_projection, m_targets[target_position].m_size));
    set_mat4(program, "view", m_camera->m_view);
    set_image(0, m_targets[target_position].m_texture_id, GL_RGBA16F);
    set_image(1, m_targets[target_normal].m_texture_id, GL_RGBA16F);
    set_image(2, m_ssao_depth.m_texture.m_texture_id, GL_RGBA32F);
    set_image(3, m_targets[target_noise].m_texture_id, GL_RGBA8);
    // The setting, within the stored samples.
    set_int(program, "kernel_size", samples);
    set_float(program, "radius", m_ssao_radius);
    set_float(program, "bias", m_ssao_bias);
    draw_quad();
}

void Graphics::ssao_blur()
{
    set_image(0, color_of(m_framebuffers[framebuffer_ssao]), GL_R8);
    if (m_ssao_blur_compute != 0)
    {
        glUseProgram(m_ssao_blur_compute);
        glBindImageTexture(1, color_of(m_framebuffers[framebuffer_ssao_blur]), 0, GL_FALSE, 0, GL_WRITE_ONLY,
                           GL_R8);
        const glm::ivec2 size = m_framebuffers[framebuffer_ssao_blur].color_texture().m_size;
        glDispatchCompute(group_count(size.x, blur_group_lanes * blur_run),
                          group_count(size.y, ssao_blur_rows), 1);
        glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT |
                        GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT |
                        GL_PIXEL_BUFFER_BARRIER_BIT);
    }
    else
    {
        bind_framebuffer(m_framebuffers[framebuffer_ssao_blur]);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_shaders[static_cast<int>(ShaderId::ssao_blur)]);
        draw_quad();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::upload_lights(Scene& scene)
{
    const size_t n = scene.m_lights.size();
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_light_buffer.m_name);
    if (m_gpu_lights.size() < n)
    {
        m_gpu_lights.resize(n);
        grow_gl_buffer(m_light_buffer.m_name, static_cast<std::int64_t>(n * sizeof(GpuLight)));
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_light_buffer.m_name);
    }
    uint32_t written = 0;
    for (Light* light : scene.m_lights)
    {
        if (light->LightFlagWord::has_flags(light_sent))
            light->fill_gpu_light(m_gpu_lights[written++]);
    }
    m_light_count = written;
    if (written > 0)
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(written * sizeof(GpuLight)),
                        m_gpu_lights.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void Graphics::shadow_pass(Scene& scene)
{
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffers[framebuffer_shadow].m_fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, static_cast<GLsizei>(m_shadow_size.x), static_cast<GLsizei>(m_shadow_size.y));
    const GLuint program = m_shaders[static_cast<int>(ShaderId::model_shadow)];
    glUseProgram(program);
    set_mat4(program, "light_matrix", m_light_matrix);
    for (Model* model : scene.m_models)
    {
        if (is_active(model))
            model->draw_shadow();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::lighting_pass()
{
    bind_framebuffer(m_framebuffers[framebuffer_scene]);
    glDisable(GL_DEPTH_TEST);
    // The default shadow filter has programs of its own, which hold no other filter's code: one
    // for each light count up to flat_light_programs, and one for any count.
    GLuint program = m_shaders[static_cast<int>(ShaderId::deferred)];
    if (m_percentage_close_filtering == 3)
    {
        const GLuint flat_lights =
            m_light_count >= 1 && m_light_count <= static_cast<std::uint32_t>(flat_light_programs)
                ? m_lighting_flat_lights[m_light_count - 1u]
                : 0;
        if (flat_lights != 0)
            program = flat_lights;
        else if (m_lighting_default_filter != 0)
            program = m_lighting_default_filter;
    }
    glUseProgram(program);
    if (!m_sky_texture)
        m_sky_texture = required<Texture>(m_reported_missing, m_failed_loads, "sky.jpg",
                                          "the lighting pass draws no sky");
    m_sky_angle += delta_time * 0.01f;
    set_image(0, m_targets[target_color].m_texture_id, GL_RGBA8);
    set_image(1, m_targets[target_position].m_texture_id, GL_RGBA16F);
    set_image(2, m_targets[target_normal].m_texture_id, GL_RGBA16F);
    set_sampler(program, "shadow_map", 3, m_framebuffers[framebuffer_shadow].m_depth_texture.m_texture_id);
    set_image(3, color_of(m_framebuffers[framebuffer_ssao_blur]), GL_R8);
    // Without "sky.jpg" unit 5 samples no texture: the sky is black.
    set_sampler(program, "sky_projection", 5, m_sky_texture ? m_sky_texture->m_texture_id : 0);
    if (m_sky_texture)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    set_int(program, "percentage_close_filtering", static_cast<GLint>(m_percentage_close_filtering));
    set_float(program, "ambient_intensity", m_ambient_intensity);
    set_mat4(program, "light_matrix", m_light_matrix);
    set_vec3(program, "camera_position", owner_position(*m_camera));
    set_uint(program, "light_num", m_light_count);
    set_float(program, "sky_scale", m_sky_scale);
    set_float(program, "sky_blend", m_sky_blend);
    set_vec2(program, "sky_offset", glm::vec2(std::sin(m_sky_angle), std::cos(m_sky_angle)));
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, m_light_buffer.m_name);
    select_subroutines(program, GL_FRAGMENT_SHADER, {"lighting"});
    draw_quad();
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::blit_scene_depth()
{
    const Framebuffer& gbuffer = m_framebuffers[framebuffer_gbuffer];
    const Framebuffer& scene = m_framebuffers[framebuffer_scene];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gbuffer.m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.m_fbo);
    const glm::ivec2 from = gbuffer.m_depth_texture.m_size;
    const glm::ivec2 to = scene.m_depth_texture.m_size;
    glBlitFramebuffer(0, 0, from.x, from.y, 0, 0, to.x, to.y, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::forward_pass(Scene& scene)
{
    glEnable(GL_DEPTH_TEST);
    bind_framebuffer(m_framebuffers[framebuffer_scene]);
    m_particles.draw(*m_camera, scene.m_particle_system);
    if (m_sky_box.m_loaded)
        m_sky_box.draw(*m_camera, m_shaders[static_cast<int>(ShaderId::sky_box)]);
    draw_debug_shapes();
    if (GameLink* game = game_link())
        game->draw_hud();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::take_physics_debug_shapes()
{
    DebugShapes& physics = physics_debug_shapes();
    m_debug_boxes.insert(m_debug_boxes.end(), physics.m_boxes.begin(), physics.m_boxes.end());
    m_debug_spheres.insert(m_debug_spheres.end(), physics.m_spheres.begin(), physics.m_spheres.end());
    // A line mesh needs the OpenGL context; the segments of one colour share one mesh.
    if (has_flags(graphics_initialised))
    {
        std::vector<std::pair<glm::vec4, std::vector<glm::vec3>>> by_color;
        for (const DebugLine& line : physics.m_lines)
        {
            auto same = std::find_if(by_color.begin(), by_color.end(),
                                     [&](const auto& entry) { return entry.first == line.m_color; });
            if (same == by_color.end())
                same = by_color.insert(by_color.end(), {line.m_color, {}});
            same->second.push_back(line.m_from);
            same->second.push_back(line.m_to);
        }
        for (const auto& [color, points] : by_color)
        {
            DebugLineMesh record;
            m_debug_lines.push_back(make_debug_lines(record, points, color, GL_LINES));
        }
    }
    physics.clear();
}

void Graphics::draw_debug_shapes()
{
    take_physics_debug_shapes();
    // The shapes are a debugging aid: they are drawn only while the physics setting that shows the
    // colliders is on (off in a shipped session), and dropped all the same when it is off.
    const bool drawable = has_flags(graphics_initialised) && m_camera != nullptr &&
                          engine_state().m_physics.m_show_colliders &&
                          !(m_debug_lines.empty() && m_debug_boxes.empty() && m_debug_spheres.empty());
    if (drawable)
    {
        m_debug_shapes_drawn += m_debug_lines.size() + m_debug_boxes.size() + m_debug_spheres.size();
        const GLuint program = m_shaders[static_cast<int>(ShaderId::model_picking)];
        glUseProgram(program);
        select_subroutines(program, GL_VERTEX_SHADER, {"no_animation"});
        set_mat4(program, "projection_view", m_camera->m_projection * m_camera->m_view);
        glDisable(GL_CULL_FACE);
        for (const DebugLineMesh& lines : m_debug_lines)
        {
            set_mat4(program, "world", glm::mat4(1.0f));
            set_vec3(program, "color", glm::vec3(lines.m_color));
            glBindVertexArray(lines.m_vertex_array);
            glDrawArrays(static_cast<GLenum>(lines.m_mode), 0, static_cast<GLsizei>(lines.m_vertex_count));
        }
        for (const DebugBox& box : m_debug_boxes)
        {
            const glm::mat4 world = glm::translate(glm::mat4(1.0f), box.m_position) *
                                    glm::mat4_cast(glm::quat(glm::radians(box.m_rotation))) *
                                    glm::scale(glm::mat4(1.0f), box.m_scale);
            set_mat4(program, "world", world);
            set_vec3(program, "color", glm::vec3(box.m_color));
            glBindVertexArray(m_debug_cube_vao);
            glDrawArrays(GL_LINES, 0, 24);
        }
        for (const DebugSphere& sphere : m_debug_spheres)
        {
            const glm::mat4 world =
                glm::scale(glm::translate(glm::mat4(1.0f), sphere.m_center), glm::vec3(sphere.m_radius));
            set_mat4(program, "world", world);
            set_vec3(program, "color", glm::vec3(sphere.m_color));
            glBindVertexArray(m_debug_circle_vao);
            for (int circle = 0; circle < 3; ++circle)
                glDrawArrays(GL_LINE_STRIP, circle * debug_circle_points, debug_circle_points);
        }
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
    }
    // One frame's shapes: the queues are emptied whether or not they could be drawn.
    for (DebugLineMesh& lines : m_debug_lines)
    {
        if (lines.m_vertex_array != 0)
            glDeleteVertexArrays(1, &lines.m_vertex_array);
    }
    m_debug_lines.clear();
    m_debug_boxes.clear();
    m_debug_spheres.clear();
}

void Graphics::bloom_pass()
{
    glDisable(GL_DEPTH_TEST);
    const Framebuffer& bright = m_framebuffers[framebuffer_bright];
    const Framebuffer& ping = m_framebuffers[framebuffer_ping];
    const Framebuffer& pong = m_framebuffers[framebuffer_pong];
    const GLuint scene_color = color_of(m_framebuffers[framebuffer_scene]);
    const glm::ivec2 size = bright.color_texture().m_size;
    const uint32_t passes = m_blur_passes;

    if (passes > 0)
    {
        bind_framebuffer(bright);
        GLuint program = m_shaders[static_cast<int>(ShaderId::bloom)];
        glUseProgram(program);
        set_image(0, scene_color, GL_RGBA8);
        set_float(program, "brightness_threshold", m_brightness_threshold);
        draw_quad();
    }

    // The blur passes, each horizontal then vertical. Blurs of one direction commute with those
    // of the other (each treats what lies outside the image as black), so all the horizontal
    // blurs are made first, then all the vertical ones, up to max_combined_blurs of them in one
    // draw with their combined kernel, each draw into the blur target the last one did not
    // write. The last vertical draw is made by the composite. The compute blurs make them where
    // they built, else the fragment programs.
    const int horizontal_draws =
        static_cast<int>((static_cast<uint64_t>(passes) + max_combined_blurs - 1) / max_combined_blurs);
    const int draws = 2 * horizontal_draws - 1;
    const GLuint blur = m_shaders[static_cast<int>(ShaderId::blur)];
    const Framebuffer* source = &bright;
    for (int draw = 0; draw < draws; ++draw)
    {
        const bool vertical = draw >= horizontal_draws;
        const Framebuffer& target = source == &ping ? pong : ping;
        const int blurs = blurs_of_draw(passes, draw % horizontal_draws);
        const ComputeBlur& compute = vertical ? m_blur_compute_vertical : m_blur_compute_horizontal;
        if (compute.built())
        {
            set_image(1, color_of(*source), GL_RGBA8);
            set_target_image(2, color_of(target));
            dispatch_blur(compute, blurs, size, vertical);
        }
        else
        {
            bind_framebuffer(target);
            glUseProgram(blur);
            select_subroutines(blur, GL_FRAGMENT_SHADER, {vertical ? "blur_vertical" : "blur_horizontal"});
            set_image(0, color_of(*source), GL_RGBA8);
            draw_blur_lines(m_quad_vao, blur, blurs, size, vertical);
        }
        source = &target;
    }

    // The composite, into the bright target (what the window shows); with no blur pass it adds
    // what the pong target holds, unblurred (by the fragment program).
    const int last_blurs = passes > 0 ? blurs_of_draw(passes, horizontal_draws - 1) : 0;
    set_image(0, scene_color, GL_RGBA8);
    set_image(1, color_of(passes > 0 ? *source : pong), GL_RGBA8);
    const auto use_composite = [&](GLuint program)
    {
        glUseProgram(program);
        set_int(program, "bloom", m_bloom ? 1 : 0);
        set_float(program, "exposure", m_exposure);
        set_float(program, "gamma", m_gamma);
    };
    if (passes > 0 && m_blur_compute_composite.built())
    {
        use_composite(m_blur_compute_composite.m_whole);
        use_composite(m_blur_compute_composite.m_edge_lines);
        set_target_image(2, color_of(bright));
        dispatch_blur(m_blur_compute_composite, last_blurs, size, true);
    }
    else
    {
        bind_framebuffer(bright);
        const GLuint program = m_shaders[static_cast<int>(ShaderId::bloom_final)];
        use_composite(program);
        draw_blur_lines(m_quad_vao, program, last_blurs, size, true);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::present()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int width = 0;
    int height = 0;
    if (GLFWwindow* window = window_state().m_window)
        glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    // The program writes alpha 1, which blending with the source alpha would leave as it is: no
    // blending, so the window's pixels are not read.
    glDisable(GL_BLEND);
    // A window of the image's size has a program of its own, which reads the image unfiltered.
    const RenderTexture& image = m_targets[target_bright];
    const bool image_sized = image.m_size == glm::ivec2(width, height) && m_present_image_sized != 0;
    const GLuint program =
        image_sized ? m_present_image_sized : m_shaders[static_cast<int>(ShaderId::blend_color)];
    glUseProgram(program);
    if (image_sized)
        set_image(0, image.m_texture_id, GL_RGBA8);
    else
        set_sampler(program, "screen_tex", 0, image.m_texture_id);
    set_vec3(program, "color", glm::vec3(m_fade_color));
    set_float(program, "intensity", m_fade_intensity);
    draw_quad();
    glEnable(GL_DEPTH_TEST);
}

glm::vec3 screen_to_world(const glm::vec2& ndc)
{
    const Scene* scene = engine_state().m_current_scene;
    const Camera* camera = scene ? scene->m_object_manager->m_camera_play : nullptr;
    if (camera == nullptr)
        return glm::vec3(0.0f);
    Object& owner = *camera->m_owner;
    const float n = camera->m_near;
    const float h = std::tan(camera->m_fov * 0.5f * 0.017453292f) * n;
    const float aspect = get_window_aspect_ratio();
    return owner.get_world_position() - owner.get_world_z_axis() * n * 100.0f +
           owner.get_world_y_axis() * h * ndc.y + owner.get_world_x_axis() * (aspect * h) * ndc.x;
}
