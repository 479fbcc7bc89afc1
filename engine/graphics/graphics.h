// Graphics: the renderer. One object, held by the engine record, that owns every OpenGL object
// of the deferred pipeline (the 21 shader programs, 13 render textures, 8 framebuffers, the light
// and bone buffers, the full-screen quad, the SSAO kernel and noise), the renderer's settings
// and the debug queues, and draws one frame of a scene through its passes.
//
// Frame, in order: camera, light matrix, particle simulation, geometry buffer (selection outline, liquid
// plane, models, vine), SSAO, light upload, shadow map, deferred lighting with the sky, depth copy, forward
// layer (particles, sky box, debug shapes), bloom, final composite with the screen fade, the editor's windows
// (engine/graphics/gui_render.h), then the swap.
//
// Everything runs on the main thread with the window's OpenGL context current; nothing here
// includes OpenGL headers, object names are plain 32-bit numbers.
#pragma once

#include "engine/base/flags.h"
#include "engine/graphics/debug_draw.h"
#include "engine/graphics/framebuffer.h"
#include "engine/graphics/gpu_light.h"
#include "engine/graphics/gpu_particles.h"
#include "engine/graphics/sky_box.h"
#include "engine/graphics/ssao_depth.h"
#include "engine/reflection/serializable.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"
#include "engine/utils/types.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Camera;
class Object;
class Scene;

// Bit 0 is set once Graphics::init has run.
enum GraphicsFlags : int
{
    graphics_initialised = 1
};

inline constexpr int shader_count = 21;
// The most lights of a scene the lighting has programs of flat light records for.
inline constexpr int flat_light_programs = 4;
inline constexpr int render_target_count = 13;
inline constexpr int framebuffer_count = 8;
// The SSAO shader reads this many samples.
inline constexpr int ssao_sample_count = 64;

// The render targets by role (indices into m_targets).
enum RenderTargetId : int
{
    target_position = 0,  // position and intensity
    target_normal = 1,    // normal and shininess
    target_color = 2,     // colour and shader
    target_depth = 3,     // G-buffer depth
    target_shadow = 4,    // shadow map
    target_noise = 5,     // SSAO noise, 4 x 4
    target_ssao = 6,      // SSAO
    target_ssao_blur = 7, // SSAO blurred
    target_bright = 8,    // bright pass, then the bloom composite
    target_ping = 9,      // blur ping
    target_pong = 10,     // blur pong
    target_scene = 11,    // lit scene colour
    target_scene_depth = 12
};

// The framebuffers by role (indices into m_framebuffers).
enum FramebufferId : int
{
    framebuffer_shadow = 0,
    framebuffer_gbuffer = 1,
    framebuffer_scene = 2,
    framebuffer_ssao = 3,
    framebuffer_ssao_blur = 4,
    framebuffer_bright = 5,
    framebuffer_ping = 6,
    framebuffer_pong = 7
};

// One of the bloom's compute blurs (blur.cps): the program that makes the whole target with the
// kernel of the lines away from the edges, and the one that makes the edge lines over it with
// their own kernels. Either is 0 when it did not build, and the fragment programs make the blur.
struct ComputeBlur
{
    std::uint32_t m_whole = 0;
    std::uint32_t m_edge_lines = 0;
    bool built() const { return m_whole != 0 && m_edge_lines != 0; }
};

class Graphics : public Flags<GraphicsFlags, int>, public Serializable
{
public:
    Graphics() = default;
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // ---- Life -----------------------------------------------------------------------------

    // Once, with the window's context current and the resources scanned: the init defaults, the
    // render size from the primary monitor, the quad, the programs (each one that does not
    // validate reports "Shader <name> was not valid see log on console for more info."), the
    // render targets and framebuffers, the light buffer, the SSAO kernel, the bone buffer, the
    // debug shapes and the OpenGL state. Makes this the renderer that models draw with.
    void init();
    // One frame of the scene, presented on the window.
    void render(Scene& scene);
    // Deletes the bone buffer, the light buffer and the debug objects; the renderer is no longer
    // the one models draw with.
    void shutdown();
    // Rebuilds every render target and framebuffer at the current m_render_size and
    // m_shadow_size (the SSAO noise is drawn anew; kernel, programs and buffers stay).
    void recreate_render_targets();
    // Builds, once for each kernel size, the SSAO program of the current kernel size (init does
    // for the size then in force, a session load for the session's): ssao.fs with m_ssao_kernel's
    // samples as constants of its code and only the size's samples in it, kept in
    // m_ssao_kernel_programs. A software renderer reads the kernel of the general program's loop
    // lane by lane for every pixel, which makes each sample cost about half as much again. Nothing
    // without an initialised renderer and a current context; where the build fails, or for a size
    // it was not made for, the general program draws.
    void build_ssao_kernel_program();
    // The samples the SSAO pass counts: m_ssao_kernel_size, within 0 and the stored samples (at
    // most ssao_sample_count).
    int ssao_samples() const;
    // Builds the programs made of a general program's files for its usual case alone (init does):
    // m_lighting_default_filter, the lighting of the default shadow filter (3 taps);
    // m_lighting_flat_lights, the same for a scene of 1 to 4 lights, whose records come as flat
    // inputs; and m_present_image_sized, the present to a window of the image's size. A software
    // renderer runs the code of the cases not taken as well and reads a storage buffer lane by
    // lane for every pixel: leaving the other filters out cuts the lighting pass by about a
    // seventh, the flat records by about a third more, the present's variant it by a third.
    // Without a variant, the general program draws.
    void build_program_variants();
    // Builds the bloom's compute blurs of blur.cps (init does): m_blur_compute_horizontal,
    // m_blur_compute_vertical and m_blur_compute_composite. Each makes 16 texels of a line per
    // invocation from the taps they share, where the fragment programs load every tap for every
    // pixel, and all the edge lines in one dispatch, where the fragment programs draw them one by
    // one: on a software renderer the bloom pass costs half as much on one thread, and about a
    // fifth less on 8 (where the dispatches' fixed costs weigh more). Where one does not build,
    // the fragment programs make that blur.
    void build_blur_programs();
    // Builds the SSAO's compute blur of ssao_blur.cps (init does) into m_ssao_blur_compute; where
    // it does not build, ssao_blur.fs makes the blur.
    void build_ssao_blur_program();

    // Queues a box for this frame's debug shapes; rotation in degrees.
    void add_debug_box(const glm::vec3& position, const glm::vec3& scale, const glm::vec3& rotation,
                       const glm::vec4& color);

    // "m_percentage_close_filtering", "m_ssao_kernel_size", "m_ssao_radius", "m_ssao_bias", in
    // this order. Reading keeps a field whose key is absent or not a scalar.
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Graphics"; }

    // ---- The frame's passes, in their order (render runs them all) ------------------------

    // m_camera = the scene's play camera in play mode, else its editor camera; a missing play
    // camera warns and leaves play (stop_play, which loads the session again); a missing editor
    // camera warns and makes a "camera editor". Play is left once: while no play frame has had a
    // camera since, a play scene without one (the session loaded again, its level still
    // unreadable) is drawn without its passes, silently, and nothing more is loaded. Returns false
    // when no camera exists for this frame.
    bool select_camera(Scene& scene);
    void update_light_matrix();
    void geometry_pass(Scene& scene);
    // The editor's selected object: a yellow outline around it and, when active, its fill.
    void draw_selection(Object* selected);
    void draw_liquid();
    void draw_renderables(Scene& scene, const Object* selected);
    void build_vine(Scene& scene);
    // The SSAO: the packed view depths, the occlusion and its blur.
    void ssao_pass();
    // The occlusion of the G-buffer into the SSAO target, from the packed depths (made before).
    void ssao_occlusion();
    // The 4 x 4 box blur of the SSAO target into the blurred one: by the compute blur where it
    // built (16 texels of a row per invocation), else by the fragment program.
    void ssao_blur();
    void upload_lights(Scene& scene);
    void shadow_pass(Scene& scene);
    void lighting_pass();
    void blit_scene_depth();
    // Particles (the scene's emitters), the sky box and the debug shapes over the lit scene.
    void forward_pass(Scene& scene);
    void draw_debug_shapes();
    // Moves the shapes the physics recorded since the last frame into the queues.
    void take_physics_debug_shapes();
    void bloom_pass();
    void present();

    // ---- Data -------------------------------------------------------------------------------

    std::uint32_t m_bone_buffer = 0; // skinning matrices, filled by the model draws
    GpuParticles m_particles;        // the particle stage: its compute passes and its draw
    SsaoDepth m_ssao_depth;          // the view-space depth the SSAO pass reads, made with the targets
    SkyBox m_sky_box;
    std::vector<GpuLight> m_gpu_lights; // CPU copy of the light buffer; never shrinks
    std::vector<DebugLineMesh> m_debug_lines;
    std::vector<DebugBox> m_debug_boxes;
    std::vector<DebugSphere> m_debug_spheres;
    std::size_t m_debug_shapes_drawn = 0;        // the queued shapes the last rendered frame drew
    std::uint32_t m_shaders[shader_count] = {};  // program names by ShaderId
    std::uint32_t m_lighting_default_filter = 0; // the lighting program of the default shadow filter
    // The lighting programs of the default shadow filter for 1 .. flat_light_programs lights
    // (element n - 1 for n lights), which take the lights' records as flat inputs.
    std::array<std::uint32_t, flat_light_programs> m_lighting_flat_lights = {};
    std::uint32_t m_present_image_sized = 0; // the present program of a window of the image's size
    // The SSAO programs of the kernel sizes 1 .. ssao_sample_count (element n - 1 for n samples);
    // 0 where none was built.
    std::array<std::uint32_t, ssao_sample_count> m_ssao_kernel_programs = {};
    ComputeBlur m_blur_compute_horizontal; // the bloom's blur of the rows
    ComputeBlur m_blur_compute_vertical;   // the bloom's blur of the columns
    ComputeBlur m_blur_compute_composite;  // the last blur of the columns and the composite
    std::uint32_t m_ssao_blur_compute = 0; // the SSAO's compute blur; 0 where it did not build
    Framebuffer m_framebuffers[framebuffer_count];
    GLBuffer m_light_buffer; // shader storage of the lights, binding 0 of the lighting pass
    RenderTexture m_targets[render_target_count];
    std::uint32_t m_quad_vao = 0;
    glm::vec2 m_shadow_size{2048.0f, 2048.0f};
    glm::vec2 m_render_size{1920.0f, 1080.0f};
    float m_ambient_intensity = 0.0f;
    std::uint32_t m_percentage_close_filtering = 3; // shadow filter taps per side; saved
    float m_area_size = 25.0f;                      // half extent of the shadow projection
    float m_depth_size = 40.0f;                     // depth range of the shadow projection
    float m_depth_position = -10.0f;                // centre of the shadow depth range
    std::vector<glm::vec3> m_ssao_kernel;           // made once, at init
    std::int32_t m_ssao_kernel_size = 64;           // samples made at init; the "kernel_size" uniform; saved
    float m_ssao_radius = 0.5f;                     // world units; saved
    float m_ssao_bias = 0.025f;                     // world units; saved
    std::uint32_t m_blur_passes = 3;
    bool m_bloom = true;
    float m_exposure = 1.9f;
    float m_gamma = 0.6f;
    float m_brightness_threshold = 0.9f;
    ResourceHandler<Texture> m_sky_texture; // the lighting pass's sky image; "sky.jpg" on first use
    float m_sky_scale = 100.0f;
    float m_sky_blend = 1.0f;
    glm::vec3 m_vine_start{0.0f}; // written by gameplay
    glm::vec3 m_vine_end{0.0f};
    bool m_vine_active = false;
    Camera* m_camera = nullptr; // the camera of the frame being drawn
    // Set when a play frame found no camera and left play; cleared by a play frame with one.
    bool m_left_play_without_camera = false;
    glm::mat4 m_light_matrix{1.0f};
    std::uint32_t m_light_count = 0; // light records sent this frame
    glm::vec4 m_fade_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fade_intensity = 0.0f; // 0 to 1, written by level and session transitions

    // The frame's resources whose load failed are read again from now on (a session load).
    void retry_failed_loads() { m_failed_loads.clear(); }

private:
    void build_quad();
    void load_shaders();
    void create_render_textures();
    void attach_framebuffers();
    void create_light_buffer();
    void generate_ssao_kernel();
    void create_debug_shapes();
    // Draws the quad into framebuffer's first colour texture with the program in use.
    void draw_quad() const;

    std::uint32_t m_quad_buffers[2] = {};
    // The outlines the debug boxes and spheres are drawn from: a unit wire cube (24 line
    // vertices) and three unit circles (line strips of debug_circle_points each, about Z, Y and X).
    static constexpr int debug_circle_points = 48;
    std::uint32_t m_debug_cube_vao = 0;
    std::uint32_t m_debug_circle_vao = 0;
    std::uint32_t m_debug_buffers[2] = {};
    // Kept across frames: the liquid plane's time, the sky's angle, and the vine objects of
    // the previous frame with the scene they were made in (a scene change forgets them).
    float m_liquid_time = 0.0f;
    float m_sky_angle = 0.0f;
    std::vector<std::uint64_t> m_vine_ids;
    const Scene* m_vine_scene = nullptr;
    // The resources the frame needs that were found missing, each reported once.
    std::set<std::string> m_reported_missing;
    // The resources the frame needs whose load failed since the last session load: they are not
    // read again every frame, only after the next session load (read_session_graphics).
    std::set<std::string> m_failed_loads;
};

// The renderer that init made current (models take their programs and bone buffer from it), or
// null before init and after shutdown.
Graphics* current_graphics();

// A world point in front of the current scene's play camera for a screen position in normalised
// device coordinates (-1..1): P - Z n 100 + Y h ndc.y + X aspect h ndc.x, with P and X, Y, Z the
// camera owner's world position and axes, n the near distance and h = tan(fov / 2) n. The origin
// when there is no play camera.
glm::vec3 screen_to_world(const glm::vec2& ndc);
