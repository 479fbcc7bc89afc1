// The renderer in a real window with the repository's shaders: start-up, render targets, the
// frame's passes read back as pixels, the light buffer, the missing-camera paths, the vine, the
// debug queues and the sky box.
#include "renderer_fixture.h"

#include "engine/components/sky_box_comp.h"
#include "engine/core/engine.h"
#include "engine/editor/editor.h"
#include "engine/graphics/graphics_settings.h"
#include "engine/graphics/shader.h"
#include "engine/physics/debug_shapes.h"
#include "engine/platform/window.h"
#include "engine/resources/json_resources.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <json/value.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The tests read 16 x 16 targets by default, so pixel (8, 8) is just past the middle, and (0, 0)
// and (15, 15) are opposite corners.
constexpr int centre = 8;

// Counts as background when all three channels are below 8 of 255, which leaves room for rounding:
// (7, 7, 7) is background, (8, 0, 0) is not. A model meant to be seen therefore needs at least one
// bright channel.
bool is_background(const std::array<int, 3>& pixel)
{
    return pixel[0] < 8 && pixel[1] < 8 && pixel[2] < 8;
}

// Restores the editor mode a test changes.
struct EditorModeGuard
{
    // Read when the guard is constructed, so the guard has to be declared before the test sets the
    // mode. The destructor also runs when a failed ASSERT returns from the test early.
    int previous = editor().m_mode;
    ~EditorModeGuard() { editor().m_mode = previous; }
};
} // namespace

TEST_F(RendererTest, InitBuildsEveryProgramAndReportsNothing)
{
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(m_reports->texts().empty()) << m_reports->texts().front();
    for (int id = 0; id < shader_count; ++id)
    {
        EXPECT_NE(m_graphics.m_shaders[id], 0u) << id;
        // Starts as GL_FALSE so that a query that writes nothing fails the check below.
        GLint linked = GL_FALSE;
        glGetProgramiv(m_graphics.m_shaders[id], GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << id;
    }
    EXPECT_EQ(current_graphics(), &m_graphics);
    EXPECT_TRUE(m_graphics.has_flags(graphics_initialised));
    EXPECT_EQ(m_graphics.m_ambient_intensity, 0.8f);
    EXPECT_EQ(m_graphics.m_fade_color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // 64 samples in the upper hemisphere, none longer than 1.
    ASSERT_EQ(m_graphics.m_ssao_kernel.size(), 64u);
    // The tolerance on the length allows for float rounding of a sample that lies on the unit
    // sphere.
    for (const glm::vec3& sample : m_graphics.m_ssao_kernel)
    {
        EXPECT_GE(sample.z, 0.0f);
        EXPECT_LE(glm::length(sample), 1.0f + 1e-5f);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Changes both size settings, rebuilds, and checks three things in turn: the size of every target,
// the attachments of every framebuffer, and which of the two random SSAO inputs is made anew.
TEST_F(RendererTest, RecreatedTargetsTakeTheNewSizesAndTheKernelStays)
{
    // A copy, not a reference, because it is compared with the member after the rebuild.
    const std::vector<glm::vec3> kernel = m_graphics.m_ssao_kernel;
    // 48 floats are the 4 x 4 noise texels with three channels each.
    std::vector<float> noise_before(48);
    glBindTexture(GL_TEXTURE_2D, m_graphics.m_targets[target_noise].m_texture_id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, noise_before.data());

    // The two sizes differ from each other and from the 16 x 16 start, and 20 x 12 is not square,
    // so swapped sides or a size taken from the wrong setting would show.
    m_graphics.m_render_size = glm::vec2(20.0f, 12.0f);
    m_graphics.m_shadow_size = glm::vec2(32.0f, 32.0f);
    m_graphics.recreate_render_targets();

    for (int index = 0; index < render_target_count; ++index)
    {
        const RenderTexture& target = m_graphics.m_targets[index];
        ASSERT_TRUE(target.m_created) << index;
        // The noise keeps its 4 x 4 texels whatever the settings say, the shadow map follows
        // m_shadow_size, and the other targets follow m_render_size.
        const glm::ivec2 expected = index == target_noise    ? glm::ivec2(4, 4)
                                    : index == target_shadow ? glm::ivec2(32, 32)
                                                             : glm::ivec2(20, 12);
        EXPECT_EQ(level_parameter(target.m_texture_id, GL_TEXTURE_WIDTH), expected.x) << index;
        EXPECT_EQ(level_parameter(target.m_texture_id, GL_TEXTURE_HEIGHT), expected.y) << index;
    }
    // Each framebuffer holds its own targets again, complete.
    const std::vector<std::vector<int>> colors = {{}, {2, 0, 1}, {11}, {6}, {7}, {8}, {9}, {10}};
    // Row i of the table lists the targets of framebuffer i in attachment order. The first
    // framebuffer has no colour texture, and the second holds targets 2, 0 and 1 in that order, so
    // reordering attachments or target indices means changing this table too.
    for (int index = 0; index < framebuffer_count; ++index)
    {
        const Framebuffer& framebuffer = m_graphics.m_framebuffers[index];
        // An ASSERT, because the loop below indexes both lists up to the expected length.
        ASSERT_EQ(framebuffer.m_color_textures.size(), colors[index].size()) << index;
        for (size_t n = 0; n < colors[index].size(); ++n)
            EXPECT_EQ(framebuffer.m_color_textures[n].m_texture_id,
                      m_graphics.m_targets[colors[index][n]].m_texture_id);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.m_fbo);
        // The status is that of the framebuffer bound just above; a texture deleted by the rebuild
        // but still attached, or attachments that do not fit together, would make it incomplete.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
            << index;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(m_graphics.m_ssao_kernel, kernel);
    std::vector<float> noise_after(48);
    glBindTexture(GL_TEXTURE_2D, m_graphics.m_targets[target_noise].m_texture_id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, noise_after.data());
    // The rebuild fills the noise with new values while the kernel above is kept. A rebuild that
    // left the old noise in place would fail here.
    EXPECT_NE(noise_after, noise_before);
}

// Renders the same scene twice, without and with its light, so that the light's share can be told
// from the ambient term.
TEST_F(RendererTest, ALitModelShowsItsColourWhereTheCameraLooks)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    add_cube(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // A point light just in front of the face the camera sees.
    Light* light = add_light(glm::vec3(0.0f, 0.0f, -1.0f));
    // add_light makes a light from a direction; the type and the position are changed afterwards,
    // which turns it into a point light at z = 1.5, between the cube at the origin and the camera
    // at z = 3.
    light->m_type = LightType::point;
    light->m_owner->m_position = glm::vec3(0.0f, 0.0f, 1.5f);
    // The position was written straight to the field, so the transform derived from it has to be
    // marked stale. The other tests that move, turn or scale an object after creating it do the
    // same.
    light->m_owner->invalidate_transform();

    // upload_lights skips a light whose light_sent flag is clear, so this first frame shows the
    // cube under ambient light alone. The qualified call names which of the light's flag words is
    // meant, as Component has a set_flags of its own.
    light->LightFlagWord::clear_flags(light_sent);
    render_frame();
    const std::array<int, 3> unlit = composite_pixel(centre, centre);
    light->LightFlagWord::set_flags(light_sent);
    render_frame();
    const std::array<int, 3> lit = composite_pixel(centre, centre);

    EXPECT_GT(lit[0], 60);
    // Relative limits keep the check independent of the exact brightness: with a red of 90, green
    // and blue must each stay below 30.
    EXPECT_LT(lit[1], lit[0] / 3);
    EXPECT_LT(lit[2], lit[0] / 3);
    EXPECT_GT(lit[0], unlit[0] + 10) << "the light adds to the ambient term";
    // Where the camera sees no model, the background (no sky image in this tree: black).
    EXPECT_TRUE(is_background(composite_pixel(0, 0)));
    EXPECT_TRUE(is_background(composite_pixel(15, 15)));
    // The count is that of the second frame, for which the flag was set again.
    EXPECT_EQ(m_graphics.m_light_count, 1u);
    EXPECT_TRUE(reports_besides_missing().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "every pass's calls are valid";
}

// Draws one cube per case and looks at the centre pixel. Being hidden and being inactive are
// separate states, and either one alone must keep the model out of the frame.
TEST_F(RendererTest, HiddenAndInactiveModelsAreNotDrawn)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    add_light(glm::vec3(0.0f, 0.0f, -1.0f));
    struct Case
    {
        const char* name;
        bool visible;
        bool active;
        bool drawn;
    };
    const Case cases[] = {
        {"shown", true, true, true},
        {"hidden", false, true, false},
        {"inactive", true, false, false},
    };
    for (const Case& c : cases)
    {
        // A new green cube for each case; the model is removed at the end of the turn, so a cube
        // from an earlier case cannot cover the centre pixel.
        Model* model = add_cube(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        model->m_visible = c.visible;
        if (!c.active)
            model->Component::set_flags(state_inactive);
        render_frame();
        EXPECT_EQ(!is_background(composite_pixel(centre, centre)), c.drawn) << c.name;
        // Only the component goes. The owner stays in the scene, where it has no model left to
        // draw.
        model->m_owner->remove_component<Model>();
    }
}

// Follows the storage buffer through three uploads: five lights of which two are not sent, then
// eight lights, then three. The count tracks the lights sent, while the buffer's size tracks the
// largest number of lights seen so far.
TEST_F(RendererTest, LightsArePackedAndTheBufferOnlyGrows)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    // Asks the driver for the size rather than trusting a field of the renderer, and unbinds the
    // buffer again so that the query leaves no binding behind.
    const auto buffer_size = [&]
    {
        GLint64 size = 0;
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_graphics.m_light_buffer.m_name);
        glGetBufferParameteri64v(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_SIZE, &size);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return size;
    };
    // The red channel serves as a label: light i has red 0.1 * i, so the records read back tell
    // which lights were sent and in which order.
    std::vector<Light*> lights;
    for (int i = 0; i < 5; ++i)
        lights.push_back(add_light(glm::vec3(0.0f, -1.0f, 0.0f),
                                   glm::vec4(0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f)));
    // Lights 1 and 3 are dropped from the middle of the list, so a packing that left gaps would
    // show in the records.
    lights[1]->LightFlagWord::clear_flags(light_sent);
    lights[3]->LightFlagWord::clear_flags(light_sent);
    m_graphics.upload_lights(*m_scene);
    EXPECT_EQ(m_graphics.m_light_count, 3u);
    // Room is made for all five lights at 64 bytes each, 320 bytes in total, although only three
    // records are in use.
    EXPECT_EQ(buffer_size(), 5 * 64);
    std::vector<GpuLight> sent(3);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_graphics.m_light_buffer.m_name);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 3 * sizeof(GpuLight), sent.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    // With lights 1 and 3 left out, records 0, 1 and 2 hold lights 0, 2 and 4, hence red 0, 0.2
    // and 0.4 without a gap.
    EXPECT_FLOAT_EQ(sent[0].m_color[0], 0.0f);
    EXPECT_FLOAT_EQ(sent[1].m_color[0], 0.2f);
    EXPECT_FLOAT_EQ(sent[2].m_color[0], 0.4f);

    // These three are sent as well, which makes eight lights in the scene and a buffer of 512
    // bytes.
    for (int i = 0; i < 3; ++i)
        add_light(glm::vec3(0.0f, -1.0f, 0.0f));
    m_graphics.upload_lights(*m_scene);
    EXPECT_EQ(buffer_size(), 8 * 64);
    // The records already sent survive the growth.
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, m_graphics.m_light_buffer.m_name);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 3 * sizeof(GpuLight), sent.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    // Light 4 is still the third record: the new lights come after the earlier ones, and the
    // larger buffer holds the old records too.
    EXPECT_FLOAT_EQ(sent[2].m_color[0], 0.4f);

    // Removing the first five leaves the three added last. The buffer and the CPU-side array both
    // keep their eight places, so the number of valid records has to be taken from m_light_count
    // and not from either size.
    for (Light* light : lights)
        light->m_owner->remove_component<Light>();
    m_graphics.upload_lights(*m_scene);
    EXPECT_EQ(m_graphics.m_light_count, 3u);
    EXPECT_EQ(buffer_size(), 8 * 64);
    EXPECT_EQ(m_graphics.m_gpu_lights.size(), 8u);
}

// The scene has no camera at all when the first frame is drawn in editing mode. The frame must
// report that, make a camera, register it with the object manager and still draw with it.
TEST_F(RendererTest, AMissingEditorCameraIsMadeAndTheFrameDrawn)
{
    const EditorModeGuard guard;
    editor().m_mode = editor_mode_editing;
    // Placed at z = -3 so that it lies ahead of a camera created at the origin without any
    // rotation.
    add_cube(glm::vec3(0.0f, 0.0f, -3.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    render_frame();
    ASSERT_EQ(reports_besides_missing(),
              std::vector<std::string>{"warning: No camera in the editor scene, should always "
                                       "be one \nA default one will be added"});
    const ObjectManager& manager = *m_scene->m_object_manager;
    // An ASSERT, since the lines below go through the pointer.
    ASSERT_NE(manager.m_camera_editor, nullptr);
    EXPECT_EQ(manager.m_camera_editor->m_owner->m_name, "camera editor");
    EXPECT_NE(manager.m_camera_editor->m_owner->get_component<CameraMovementFree>(), nullptr);
    EXPECT_EQ(m_graphics.m_camera, manager.m_camera_editor);
    // The new camera at the origin looks down -Z at the cube.
    EXPECT_FALSE(is_background(composite_pixel(centre, centre)));
    // The second frame finds the camera made by the first. The full list is checked here, so the
    // missing-resource warnings must not come back either.
    m_reports->clear();
    render_frame();
    EXPECT_TRUE(m_reports->texts().empty());
}

// The scene is complete except for two image files that the test's resource tree lacks. The exact
// list also fixes the order of the two warnings.
TEST_F(RendererTest, MissingFrameResourcesAreReportedOnce)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    render_frame();
    EXPECT_EQ(m_reports->texts(), (std::vector<std::string>{
                                      "warning: Missing resource water.png: the liquid plane is not drawn",
                                      "warning: Missing resource sky.jpg: the lighting pass draws no sky"}));
    m_reports->clear();
    // The same renderer draws again with the files still missing; repeating the warnings would add
    // two of them to every frame.
    render_frame();
    EXPECT_TRUE(m_reports->texts().empty());
}

// Unlike the editor camera, a play camera is not made on demand: the frame warns, switches the
// editor back to editing and skips the drawing.
TEST_F(RendererTest, AMissingPlayCameraLeavesPlayWithoutDrawing)
{
    const EditorModeGuard guard;
    editor().m_mode = editor_mode_play;
    // Queued to show that the debug queue is emptied even by a frame that draws nothing; otherwise
    // the boxes would pile up and appear in a later frame.
    m_graphics.add_debug_box(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f), glm::vec4(1.0f));
    render_frame();
    EXPECT_EQ(m_reports->texts(),
              std::vector<std::string>{"warning: No camera in the play scene, should always be one"});
    EXPECT_EQ(editor().m_mode, editor_mode_editing);
    EXPECT_EQ(m_graphics.m_camera, nullptr);
    EXPECT_TRUE(m_graphics.m_debug_boxes.empty());
}

// Leaving play loads the session again; a scene that still has no play camera (its level cannot
// be read) is then drawn without its passes, with no new report and without leaving play again,
// which would load the session again without end. A frame with a camera ends that; losing the
// camera later is a new loss.
TEST_F(RendererTest, APlayCameraStillMissingAfterLeavingPlayIsNotReportedOrLeftAgain)
{
    const EditorModeGuard guard;
    // The frames run in order and depend on each other: the first loss is reported, the second and
    // third frame stay silent, the fourth has a camera and resets the state, and the fifth counts
    // as a new loss and is reported again.
    const struct
    {
        bool camera;
        bool reported;
    } frames[] = {{false, true}, {false, false}, {false, false}, {true, false}, {false, true}};
    for (const auto& f : frames)
    {
        // The pointer difference is the index of the frame in the table, 0 to 4, which names the
        // failing frame.
        SCOPED_TRACE(&f - frames);
        // The pointers are nulled below without destroying the camera objects; the renderer goes
        // by the manager's pointers, so that is enough to lose the camera.
        ObjectManager& manager = *m_scene->m_object_manager;
        if (f.camera)
            add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
        else
            manager.m_camera_play = manager.m_camera_editor = nullptr;
        // Cleared before each frame so that the checks below see the reports of that frame alone.
        m_reports->clear();
        editor().m_mode = editor_mode_play; // as every frame of the loop sets it
        render_frame();
        if (f.reported)
            EXPECT_EQ(reports_besides_missing(),
                      std::vector<std::string>{"warning: No camera in the play scene, should always be one"});
        else
            EXPECT_EQ(reports_besides_missing(), std::vector<std::string>{});
        // Only a reported loss switches to editing. In the silent frames the mode stays at play,
        // which shows that play was not left a second time.
        EXPECT_EQ(editor().m_mode, f.reported ? editor_mode_editing : editor_mode_play);
        EXPECT_EQ(m_graphics.m_camera, f.camera ? manager.m_camera_play : nullptr);
    }
}

// Fills the three debug queues with one shape each and draws a frame, once with the colliders
// shown and once without. Both turns must leave the queues empty and free the line's GL objects.
TEST_F(RendererTest, DebugShapesAreDrawnOnlyWhileTheCollidersAreShownAndDroppedEitherWay)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    // A reference into the engine's physics state, which outlives this test; the old value is put
    // back at the end.
    bool& shown = engine_state().m_physics.m_show_colliders;
    const bool was_shown = shown;
    for (const bool show : {true, false})
    {
        SCOPED_TRACE(show ? "colliders shown" : "colliders not shown");
        shown = show;
        // make_debug_lines fills this mesh with GL objects, and the entry it returns is queued
        // with the renderer. Keeping the mesh here lets the test check the vertex array's name
        // after the frame.
        DebugLineMesh lines;
        m_graphics.m_debug_lines.push_back(make_debug_lines(
            lines, {glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)}, glm::vec4(1.0f), 1));
        EXPECT_EQ(lines.m_vertex_count, 2u);
        // Must hold before the frame, or the check after it would pass for an array that never
        // existed.
        ASSERT_TRUE(glIsVertexArray(lines.m_vertex_array));
        m_graphics.add_debug_box(glm::vec3(0.0f), glm::vec3(1.0f), glm::vec3(0.0f, 90.0f, 0.0f),
                                 glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        // The rotation is queued just as it was given, without conversion.
        EXPECT_EQ(m_graphics.m_debug_boxes.at(0).m_rotation, glm::vec3(0.0f, 90.0f, 0.0f));
        m_graphics.m_debug_spheres.push_back({glm::vec3(0.0f), 0.5f, glm::vec4(1.0f)});
        render_frame();
        EXPECT_TRUE(m_graphics.m_debug_lines.empty());
        EXPECT_TRUE(m_graphics.m_debug_boxes.empty());
        EXPECT_TRUE(m_graphics.m_debug_spheres.empty());
        // The frame deletes the vertex array along with the queue entry, so the name in this local
        // mesh is stale from here on.
        EXPECT_FALSE(glIsVertexArray(lines.m_vertex_array));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Drawn, the outlines went into the lit scene before they were dropped.
        EXPECT_EQ(m_graphics.m_debug_shapes_drawn, show ? 3u : 0u);
        // The scene has no model, so a centre pixel that is not background can only come from the
        // debug shapes.
        EXPECT_EQ(is_background(composite_pixel(centre, centre)), !show);
    }
    shown = was_shown;
}

// Physics code queues its shapes in a shared DebugShapes object rather than in the renderer. The
// frame must empty that queue, draw its contents, and leave nothing in its own line queue.
TEST_F(RendererTest, ThePhysicsShapesOfTheFrameAreTakenAndDrawn)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    DebugShapes& physics = physics_debug_shapes();
    // A horizontal and a vertical line cross at the origin, and a small sphere sits on the
    // crossing, so the pixels in the middle of the view are covered.
    physics.m_lines.push_back({glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), debug_green});
    physics.m_lines.push_back({glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), debug_green});
    physics.m_spheres.push_back({glm::vec3(0.0f), 0.05f, debug_yellow});
    render_frame();
    EXPECT_TRUE(physics.m_lines.empty());
    EXPECT_TRUE(physics.m_spheres.empty());
    EXPECT_TRUE(m_graphics.m_debug_lines.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(is_background(composite_pixel(centre, centre)));
}

// Each case makes a vine along +X, checks its segments, then turns the vine off and checks that
// they are gone. A vine of length 0.8 gets no segments, one of length 2 gets three.
TEST_F(RendererTest, TheVineIsBuiltFromSegmentsAndRemovedNextFrame)
{
    struct Case
    {
        float length;
        size_t segments;
    };
    for (const Case c : {Case{0.8f, 0}, Case{2.0f, 3}})
    {
        m_graphics.m_vine_active = true;
        m_graphics.m_vine_start = glm::vec3(0.0f);
        m_graphics.m_vine_end = glm::vec3(c.length, 0.0f, 0.0f);
        // Counted before building, so that the same number can be used to check both the addition
        // and the clean-up.
        const size_t before = m_scene->m_object_manager->objects().size();
        m_graphics.build_vine(*m_scene);
        ASSERT_EQ(m_scene->m_object_manager->objects().size(), before + c.segments) << c.length;
        if (c.segments == 3)
        {
            // Indexing the result relies on the scene holding nothing but the segments, and on the
            // manager listing objects in the order in which they were created.
            std::vector<Object*> made;
            for (const auto& [id, object] : m_scene->m_object_manager->objects())
                made.push_back(object.get());
            // Segments 0 and 1 both lie 0.9 from the end, segment 2 at 1.35.
            EXPECT_NEAR(made[0]->m_position.x, c.length - 0.9f, 1e-5f);
            // With length 2, segments 0 and 1 both sit at x = 2 - 0.9 = 1.1 and segment 2 at x = 2
            // - 1.35 = 0.65, so the positions run from the end back towards the start.
            EXPECT_NEAR(made[1]->m_position.x, c.length - 0.9f, 1e-5f);
            EXPECT_NEAR(made[2]->m_position.x, c.length - 1.35f, 1e-5f);
            EXPECT_EQ(made[0]->m_scale, glm::vec3(0.15f));
            EXPECT_NE(made[2]->get_component<Model>(), nullptr);
        }
        // The next frame's vine step destroys them (at the end of that frame).
        m_graphics.m_vine_active = false;
        // With the vine off, this call only marks the earlier segments for destruction. They leave
        // the scene in destroy_pending, so both calls are needed before counting.
        m_graphics.build_vine(*m_scene);
        m_scene->m_object_manager->destroy_pending();
        EXPECT_EQ(m_scene->m_object_manager->objects().size(), before);
    }
}

// The renderer remembers its segments by id between frames, and ids are unique only within one
// scene. After a scene change the remembered ids must be dropped, or the next vine step would
// destroy unrelated objects of the new scene.
TEST_F(RendererTest, TheVineForgetsItsSegmentsWhenTheSceneChanges)
{
    m_graphics.m_vine_active = true;
    m_graphics.m_vine_start = glm::vec3(0.0f);
    m_graphics.m_vine_end = glm::vec3(2.0f, 0.0f, 0.0f);
    m_graphics.build_vine(*m_scene);
    // Another scene whose objects carry the same ids as the segments.
    std::unique_ptr<Scene, ZelkDeleter> other(new Scene);
    // Three objects, as many as the segments of a vine of length 2, so that each remembered id has
    // a counterpart here.
    for (int i = 0; i < 3; ++i)
        other->m_object_manager->create_object();
    m_graphics.m_vine_active = false;
    m_graphics.build_vine(*other);
    // Carries out any destruction the vine step might have asked for; without it the count below
    // would be 3 even if the objects had been marked.
    other->m_object_manager->destroy_pending();
    EXPECT_EQ(other->m_object_manager->objects().size(), 3u);
}

namespace
{
// Six 2 x 2 faces of distinct colours: +X red, -X green, +Y blue, -Y yellow, +Z magenta,
// -Z (the one a camera looking down -Z sees) cyan.
class SkyBoxTest : public RendererTest
{
protected:
    // Adds the sky images to the test's resource tree, named face0.png to face5.png in the order
    // of the colours listed.
    void extra_resources(const std::filesystem::path& resources) override
    {
        const unsigned char colors[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                            {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
        for (int face = 0; face < 6; ++face)
        {
            unsigned char pixels[2 * 2 * 3];
            // Repeats the face's three bytes for its four pixels. A face of a single colour makes
            // the result independent of where on the face the camera looks.
            for (int p = 0; p < 4; ++p)
                std::memcpy(pixels + p * 3, colors[face], 3);
            const std::string path =
                (resources / "textures" / ("face" + std::to_string(face) + ".png")).string();
            // The last argument is the length of a row in bytes: 2 pixels of 3 channels make 6.
            stbi_write_png(path.c_str(), 2, 2, 3, pixels, 6);
        }
        // A one-channel grey face of another size.
        const unsigned char grey[16] = {128, 128, 128, 128, 128, 128, 128, 128,
                                        128, 128, 128, 128, 128, 128, 128, 128};
        stbi_write_png((resources / "textures" / "grey.png").string().c_str(), 4, 4, 1, grey, 4);
    }
    // Builds a sky from the six images and returns the component, so that a test can exchange a
    // face and reload. Without the front face, the sky is loaded with that handle empty.
    SkyBoxComp* add_sky(bool with_front)
    {
        Object* object = m_scene->m_object_manager->create_object();
        SkyBoxComp* sky = object->add_component<SkyBoxComp>();
        // The order ties the file numbers to the directions: face0 (red) is the right side, face4
        // (magenta) the back at +Z and face5 (cyan) the front at -Z. Changing it would give the
        // faces the wrong colours.
        ResourceHandler<TextureDummy>* faces[6] = {&sky->m_right,  &sky->m_left, &sky->m_top,
                                                   &sky->m_bottom, &sky->m_back, &sky->m_front};
        for (int face = 0; face < 6; ++face)
            *faces[face] = m_manager.get<TextureDummy>("face" + std::to_string(face) + ".png");
        if (!with_front)
            sky->m_front.clear();
        // The handles were assigned straight to the fields, so the sky has to be loaded again to
        // take them in.
        sky->reload();
        return sky;
    }
};
} // namespace

TEST_F(SkyBoxTest, TheSkyShowsTheFaceTheCameraLooksAt)
{
    // The camera stands 50 units from the origin, so a sky drawn as a box fixed in the scene would
    // look different from here.
    Camera* camera = add_camera(glm::vec3(0.0f, 0.0f, 50.0f));
    add_sky(true);
    ASSERT_TRUE(m_graphics.m_sky_box.m_loaded);
    EXPECT_TRUE(m_reports->texts().empty());
    render_frame();
    const std::array<int, 3> ahead = composite_pixel(centre, centre);
    // Cyan means little red with much green and blue. The limits are loose because the colour
    // passes through the lighting and composite passes before it is read.
    EXPECT_LT(ahead[0], 30);
    EXPECT_GT(ahead[1], 100);
    EXPECT_GT(ahead[2], 100);
    // Turned to look down +X (yaw -90 degrees), the camera sees the red face; its position never
    // matters.
    camera->m_owner->m_rotation = glm::quat(glm::vec3(0.0f, -1.5707964f, 0.0f));
    camera->m_owner->m_transform_changed = true;
    camera->m_owner->invalidate_transform();
    render_frame();
    const std::array<int, 3> right = composite_pixel(centre, centre);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(right[0], 100);
    EXPECT_LT(right[1], 30);
    EXPECT_LT(right[2], 30);
}

// One empty face gives one error but does not prevent the load: the sky counts as loaded, the
// missing face is black and the others keep their images.
TEST_F(SkyBoxTest, AMissingFaceIsReportedBlackAndTheRestShow)
{
    Camera* camera = add_camera(glm::vec3(0.0f));
    add_sky(false);
    EXPECT_EQ(m_reports->texts(), std::vector<std::string>{"error: Error loading skybox"});
    EXPECT_TRUE(m_graphics.m_sky_box.m_loaded);
    render_frame();
    // The unturned camera looks down -Z, at the face that was left empty.
    EXPECT_TRUE(is_background(composite_pixel(centre, centre)));
    camera->m_owner->m_rotation = glm::quat(glm::vec3(0.0f, -1.5707964f, 0.0f));
    camera->m_owner->m_transform_changed = true;
    camera->m_owner->invalidate_transform();
    render_frame();
    EXPECT_GT(composite_pixel(centre, centre)[0], 100) << "the red +X face";
    // Entering a scene fills the empty face with "default.png" first.
    m_reports->clear();
    Object* object = m_scene->m_object_manager->create_object();
    // No face is assigned and reload is not called here: adding the component is enough to give
    // the empty front face its default image.
    SkyBoxComp* sky = object->add_component<SkyBoxComp>();
    EXPECT_TRUE(reports_besides_missing().empty());
    // Goes by the name of the resource, so it holds whether or not the image itself exists in the
    // test's tree.
    EXPECT_EQ(sky->m_front->m_name, "default.png");
}

TEST_F(SkyBoxTest, AOneChannelFaceOfAnotherSizeShowsItsGrey)
{
    add_camera(glm::vec3(0.0f));
    SkyBoxComp* sky = add_sky(true);
    // A 4 x 4 image with one channel replaces the 2 x 2 front face with three, and the reload then
    // has to build one sky from images that differ in both size and format.
    sky->m_front = m_manager.get<TextureDummy>("grey.png");
    sky->reload();
    EXPECT_TRUE(m_reports->texts().empty());
    render_frame();
    // Mixed with the other faces (three channels, 2 x 2) it still samples.
    const std::array<int, 3> ahead = composite_pixel(centre, centre);
    EXPECT_GT(ahead[0], 40);
    // Grey means equal channels. A single channel uploaded as red alone would leave green and blue
    // at zero and fail here.
    EXPECT_NEAR(ahead[1], ahead[0], 2);
    EXPECT_NEAR(ahead[2], ahead[0], 2);
}

// The general SSAO program (drawing where no program of the kernel size was built) gets the
// setting as its "kernel_size", up to the stored samples.
TEST_F(RendererTest, TheKernelSizeSettingChangesOnlyTheUniformUpToTheStoredSamples)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    // ssao_pass is called on its own below, without the frame that would normally choose the
    // camera first.
    m_graphics.select_camera(*m_scene);
    const GLuint program = m_graphics.m_shaders[static_cast<int>(ShaderId::ssao)];
    // Takes the per-size programs out so that the pass falls back to the general one, and keeps
    // them in sized to put them back at the end.
    const auto sized = std::exchange(m_graphics.m_ssao_kernel_programs, {});
    struct Case
    {
        std::int32_t setting;
        GLint uniform;
    };
    // The setting is clamped to the range from 0 to the number of stored samples: 100 becomes 64
    // and -3 becomes 0, while 16 and 64 pass unchanged.
    for (const Case c : {Case{16, 16}, Case{100, 64}, Case{64, 64}, Case{-3, 0}})
    {
        m_graphics.m_ssao_kernel_size = c.setting;
        m_graphics.ssao_pass();
        // No case expects -1, so a query that writes nothing cannot pass for a correct value.
        GLint value = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "kernel_size"), &value);
        EXPECT_EQ(value, c.uniform) << c.setting;
        // The setting changes how many samples are used and never shortens the stored kernel; a
        // later, larger setting can use all 64 again.
        EXPECT_EQ(m_graphics.m_ssao_kernel.size(), 64u);
    }
    m_graphics.m_ssao_kernel_programs = sized;
}

// The SSAO program of one kernel size holds that many samples of the kernel as constants of its
// code; the general program reads the kernel from its uniforms and counts "kernel_size" of them.
// Both give the same occlusion, for the whole kernel and for shorter ones. Init builds the
// program of the size then in force, a session's settings that of the session's size.
TEST_F(RendererTest, TheSsaoProgramOfAKernelSizeOccludesAsTheGeneralProgram)
{
    // An oblique view of two overlapping cubes gives edges and a corner between them, where
    // occlusion shows.
    add_camera(glm::vec3(0.3f, 0.4f, 2.5f));
    add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    add_cube(glm::vec3(0.8f, -0.6f, -0.7f), glm::vec3(1.0f));
    add_light(glm::vec3(0.0f, -1.0f, -1.0f));
    // Programs are stored by kernel size minus one, so index 63 belongs to size 64.
    EXPECT_NE(m_graphics.m_ssao_kernel_programs[63], 0u) << "the default size's program, from init";

    const auto occlusion = [&](bool general)
    {
        // The general path draws one frame with the table of sized programs replaced by an empty
        // one; the other path leaves the table as it is.
        if (general)
            render_frame_with(m_graphics.m_ssao_kernel_programs, {});
        else
            render_frame();
        std::vector<unsigned char> texels(16 * 16);
        // Rows are read without padding, one byte for each texel.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, m_graphics.m_targets[target_ssao].m_texture_id);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    };
    std::vector<unsigned char> previous;
    for (const std::int32_t kernel : {64, 10})
    {
        SCOPED_TRACE(kernel);
        // The size travels the way a saved session's does: settings to JSON, the one value
        // changed, into a second Graphics, written as session data and read back into the
        // renderer. That reading must also build the program for the new size.
        Json::Value settings;
        m_graphics.to_json(settings);
        settings["m_ssao_kernel_size"] = kernel;
        Graphics saved;
        saved.from_json(settings);
        read_session_graphics(m_graphics, write_session_graphics(saved));
        ASSERT_EQ(m_graphics.m_ssao_kernel_size, kernel);
        const GLuint sized = m_graphics.m_ssao_kernel_programs[static_cast<size_t>(kernel - 1)];
        ASSERT_NE(sized, 0u);
        // A uniform that the linked program does not have gives location -1.
        EXPECT_EQ(glGetUniformLocation(sized, "samples[0]"), -1) << "the kernel is in the program's code";
        const std::vector<unsigned char> from_uniforms = occlusion(true);
        const std::vector<unsigned char> from_code = occlusion(false);
        // Without some darkened texels, the comparison below would also pass for two blank images.
        EXPECT_LT(*std::min_element(from_code.begin(), from_code.end()), 230) << "some pixels are occluded";
        // One level of difference is allowed for rounding, since the two programs may order their
        // arithmetic differently.
        for (size_t i = 0; i < from_code.size(); ++i)
            EXPECT_NEAR(from_code[i], from_uniforms[i], 1) << "texel " << i;
        // In the first turn previous is still empty and this holds trivially; in the second it
        // compares 10 samples with 64.
        EXPECT_NE(from_code, previous) << "the kernel size shows in the occlusion";
        previous = from_code;
    }
    EXPECT_TRUE(reports_besides_missing().empty());
}

// The SSAO's compute blur stands in for the fragment program's: the blurred target holds the
// same bytes either way, from any occlusion bytes. The rows are shorter than one group's run and
// longer than several with a part left over, so that the loads and texels past the image show.
TEST_F(RendererTest, TheSsaoComputeBlurGivesTheFragmentProgramsBlur)
{
    // If the compute program were missing, both turns below would take the fragment path and agree
    // without testing anything.
    ASSERT_NE(m_graphics.m_ssao_blur_compute, 0u);
    for (const glm::ivec2 size : {glm::ivec2(300, 29), glm::ivec2(13, 70)})
    {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        m_graphics.m_render_size = glm::vec2(size);
        m_graphics.recreate_render_targets();
        // Writes repeatable pseudo-random bytes to a target. The sequence wraps around in 32-bit
        // unsigned arithmetic, and the same seed gives the same image.
        const auto fill = [&](int target, uint32_t seed)
        {
            std::vector<unsigned char> texels(static_cast<size_t>(size.x * size.y));
            for (unsigned char& texel : texels)
            {
                seed = seed * 1103515245u + 12345u;
                // Takes the top byte, because the low bits of such a generator repeat after very
                // few steps.
                texel = static_cast<unsigned char>(seed >> 24);
            }
            glBindTexture(GL_TEXTURE_2D, m_graphics.m_targets[target].m_texture_id);
            // By default GL expects rows padded to 4 bytes. A row of 13 one-byte texels would then
            // be read as 16 and the image would be skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        };
        // Filled once for both turns, so the two blurs start from the same occlusion.
        fill(target_ssao, 11);
        std::vector<unsigned char> blurred[2];
        const GLuint compute = m_graphics.m_ssao_blur_compute;
        for (const bool by_compute : {true, false})
        {
            // Bytes the blur must overwrite everywhere.
            fill(target_ssao_blur, by_compute ? 5 : 6);
            // A zero program name makes ssao_blur take the fragment path. The real name is put
            // back right after the call, so the next size starts with the compute program again.
            m_graphics.m_ssao_blur_compute = by_compute ? compute : 0;
            m_graphics.ssao_blur();
            m_graphics.m_ssao_blur_compute = compute;
            std::vector<unsigned char>& texels = blurred[by_compute ? 0 : 1];
            texels.resize(static_cast<size_t>(size.x * size.y));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glBindTexture(GL_TEXTURE_2D, m_graphics.m_targets[target_ssao_blur].m_texture_id);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // Compared byte for byte with no tolerance, unlike the other program comparisons in these
        // tests.
        EXPECT_EQ(blurred[0], blurred[1]);
    }
    EXPECT_TRUE(reports_besides_missing().empty());
}

// The SSAO pass does the work of its kernel size: at 16 samples it takes well under the time it
// takes at 64 (this thread's processor time, which is the pass's whole work while llvmpipe draws
// on the calling thread, as in the tests; the median of five turns of each).
TEST_F(RendererTest, TheSsaoPassAtASmallerKernelTakesLessTime)
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr || std::strstr(renderer, "llvmpipe") == nullptr)
        GTEST_SKIP() << "the processor time is the pass's work only on llvmpipe";
    // 192 x 192 is 144 times the pixels of the usual 16 x 16 target, so the work per pixel
    // outweighs the fixed cost of the pass.
    m_graphics.m_render_size = glm::vec2(192.0f, 192.0f);
    m_graphics.recreate_render_targets();
    add_camera(glm::vec3(0.3f, 0.4f, 2.5f));
    add_cube(glm::vec3(0.0f), glm::vec3(1.0f));
    add_light(glm::vec3(0.0f, -1.0f, -1.0f));
    // A full frame fills the G-buffer that the timed SSAO passes read from.
    render_frame();
    m_graphics.select_camera(*m_scene);
    for (const std::int32_t kernel : {16, 64})
    {
        // Both programs are built before any timing, so that compiling does not count towards the
        // first turn.
        m_graphics.m_ssao_kernel_size = kernel;
        m_graphics.build_ssao_kernel_program();
    }
    const auto pass_ms = [&](std::int32_t kernel)
    {
        m_graphics.m_ssao_kernel_size = kernel;
        // Finishes earlier work before the clock starts; the second glFinish makes the pass itself
        // complete before the clock is read.
        glFinish();
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        m_graphics.ssao_pass();
        glFinish();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // The nanosecond difference may be negative and still gives the right sum: from 1.9 s to
        // 2.1 s it is 1000 ms - 800 ms = 200 ms.
        return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
               static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
    };
    std::vector<double> small;
    std::vector<double> whole;
    // The two sizes take turns, so a slow phase of the machine affects both and not just one of
    // them.
    for (int turn = 0; turn < 5; ++turn)
    {
        small.push_back(pass_ms(16));
        whole.push_back(pass_ms(64));
    }
    std::sort(small.begin(), small.end());
    std::sort(whole.begin(), whole.end());
    // Index 2 of five sorted times is the median. The factor 0.7 leaves a wide margin above the
    // quarter of the samples that the small kernel takes.
    EXPECT_LT(small[2], 0.7 * whole[2]) << "16 samples: " << small[2] << " ms, 64: " << whole[2] << " ms";
}

// The default shadow filter (3 taps) is drawn by lighting programs of their own, which leave the
// other filters out of their code: the one reading the lights from the storage buffer, and for a
// scene of one light the one taking its record as flat inputs. Each lights the frame as the
// general program does with 3 taps.
TEST_F(RendererTest, TheDefaultShadowFiltersOwnProgramLightsAsTheGeneralOne)
{
    add_camera(glm::vec3(0.0f, 0.2f, 2.5f));
    // Flattened into a wide floor under the second cube, so that the cube's shadow falls on a
    // surface the camera sees.
    Model* floor = add_cube(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(1.0f));
    floor->m_owner->m_scale = glm::vec3(6.0f, 0.2f, 6.0f);
    floor->m_owner->invalidate_transform();
    add_cube(glm::vec3(0.3f, 0.0f, 0.0f), glm::vec3(1.0f));
    add_light(glm::vec3(0.0f, -1.0f, 0.3f));
    // If either program were missing, its turn would silently be drawn by another program and the
    // comparison would prove nothing.
    ASSERT_NE(m_graphics.m_lighting_default_filter, 0u);
    ASSERT_NE(m_graphics.m_lighting_flat_lights[0], 0u);
    enum class Programs
    {
        flat_lights,    // every variant in place: the one-light program draws
        storage_buffer, // no flat-light program: the default filter's buffer program draws
        general,        // no variant
    };
    // Draws one frame with the variants that the case rules out set to zero, then restores them.
    // The flat-light program is preferred to the default-filter one, and that one to the general
    // program, so each case has to remove everything preferred to the program it wants.
    const auto frame = [&](std::uint32_t filter, Programs programs)
    {
        m_graphics.m_percentage_close_filtering = filter;
        const decltype(m_graphics.m_lighting_flat_lights) none = {};
        const std::uint32_t default_filter = m_graphics.m_lighting_default_filter;
        const auto flat_lights = m_graphics.m_lighting_flat_lights;
        if (programs != Programs::flat_lights)
            m_graphics.m_lighting_flat_lights = none;
        if (programs == Programs::general)
            m_graphics.m_lighting_default_filter = 0;
        render_frame();
        // Restored before returning, since the next call saves whatever it finds in the fields.
        m_graphics.m_lighting_default_filter = default_filter;
        m_graphics.m_lighting_flat_lights = flat_lights;
        return composite_channels();
    };
    const std::vector<int> general = frame(3, Programs::general);
    for (const Programs own : {Programs::flat_lights, Programs::storage_buffer})
    {
        const std::vector<int> lit = frame(3, own);
        // An ASSERT, so that a wrong program reports its first differing channel instead of every
        // one.
        for (size_t i = 0; i < lit.size(); ++i)
            ASSERT_NEAR(lit[i], general[i], 1)
                << (own == Programs::flat_lights ? "flat-light" : "storage-buffer") << " program, channel "
                << i;
    }
    // With one tap the frame must change. Otherwise a program that applied the wrong filter could
    // match the reference unnoticed.
    EXPECT_NE(frame(1, Programs::general), general) << "the filter shows in the frame";
    EXPECT_TRUE(reports_besides_missing().empty());
}

// A scene of 1 to 4 lights is lit by a program of its own for that count, which takes the
// lights' records as flat inputs; it lights the frame as the program reading the storage buffer
// does, for every light type, and every light shows.
TEST_F(RendererTest, TheFlatLightProgramsLightAsTheStorageBufferOne)
{
    add_camera(glm::vec3(0.0f, 0.2f, 2.5f));
    Model* floor = add_cube(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.8f, 0.7f, 0.6f));
    floor->m_owner->m_scale = glm::vec3(6.0f, 0.2f, 6.0f);
    floor->m_owner->invalidate_transform();
    add_cube(glm::vec3(0.3f, 0.0f, 0.0f), glm::vec3(1.0f));
    struct LightCase
    {
        LightType type;
        glm::vec3 position;
        glm::vec3 direction;
        glm::vec4 color;
    };
    // Each light of its own colour, attenuation and cone, so that a record read in the wrong
    // place shows.
    const LightCase cases[] = {
        {LightType::directional, glm::vec3(0.0f), glm::vec3(0.2f, -1.0f, 0.3f),
         glm::vec4(0.5f, 0.4f, 0.3f, 1.0f)},
        {LightType::point, glm::vec3(-0.8f, -0.4f, 1.0f), glm::vec3(0.0f), glm::vec4(0.1f, 0.6f, 0.2f, 1.0f)},
        {LightType::spot, glm::vec3(0.6f, 0.8f, 1.2f), glm::vec3(-0.3f, -1.0f, -0.4f),
         glm::vec4(0.2f, 0.1f, 0.7f, 1.0f)},
        {LightType::point, glm::vec3(0.9f, -0.5f, 0.4f), glm::vec3(0.0f), glm::vec4(0.6f, 0.1f, 0.1f, 1.0f)},
        {LightType::spot, glm::vec3(-0.5f, 1.0f, 0.8f), glm::vec3(0.2f, -1.0f, -0.5f),
         glm::vec4(0.3f, 0.3f, 0.1f, 1.0f)},
    };
    // The records are in the storage buffer or in flat inputs depending on whether the programs
    // for small light counts are available; an empty table forces the buffer.
    const auto frame = [&](bool flat_programs)
    {
        render_frame_with(m_graphics.m_lighting_flat_lights,
                          flat_programs ? m_graphics.m_lighting_flat_lights
                                        : decltype(m_graphics.m_lighting_flat_lights){});
        return composite_channels();
    };
    // The frame without any light, against which the first light is compared.
    std::vector<int> fewer = frame(true);
    // Adds one light per turn to those already there. The last turn goes one beyond the largest
    // count with a program of its own, where both frames must agree as well. The table above needs
    // an entry for every turn.
    for (int count = 1; count <= flat_light_programs + 1; ++count)
    {
        const LightCase& c = cases[count - 1];
        Light* light = add_light(c.direction, c.color);
        light->m_type = c.type;
        // The values grow with the count, so no two lights share them: light 1 gets linear 0.3,
        // quadratic 0.05 and cone angles 13 and 30, light 5 gets 0.7, 0.25, 25 and 50. The inner
        // angle stays below the outer one throughout.
        light->m_linear = 0.2f + 0.1f * static_cast<float>(count);
        light->m_quadratic = 0.05f * static_cast<float>(count);
        light->m_cut_off = 10.0f + 3.0f * static_cast<float>(count);
        light->m_outer_cut_off = 25.0f + 5.0f * static_cast<float>(count);
        light->m_owner->m_position = c.position;
        light->m_owner->invalidate_transform();
        if (count <= flat_light_programs)
        {
            // The program for n lights is stored at index n - 1.
            ASSERT_NE(m_graphics.m_lighting_flat_lights[static_cast<size_t>(count - 1)], 0u)
                << count << " lights";
        }
        const std::vector<int> flat = frame(true);
        const std::vector<int> buffer = frame(false);
        for (size_t i = 0; i < flat.size(); ++i)
            ASSERT_NEAR(flat[i], buffer[i], 1) << count << " lights, channel " << i;
        // A light that added nothing would make the comparison of the two programs pass without
        // having tested its record.
        EXPECT_NE(flat, fewer) << "light " << count << " shows in the frame";
        fewer = flat;
    }
    EXPECT_TRUE(reports_besides_missing().empty());
}

// A window of the image's size is presented by a program of its own, which reads the composite
// unfiltered; it shows what the general program shows: the composite as it is, or faded towards
// the fade colour.
TEST_F(RendererTest, TheImageSizedWindowsPresentShowsTheCompositeAsTheGeneralOne)
{
    // The render targets take the window's size (the window system may give more than 16 x 16).
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_state().m_window, &width, &height);
    // The program under test applies when the image and the window have the same size, so the
    // targets are rebuilt to the size the window really has.
    m_graphics.m_render_size = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    m_graphics.recreate_render_targets();
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    add_cube(glm::vec3(0.2f, 0.1f, 0.0f), glm::vec3(0.9f, 0.3f, 0.1f));
    add_light(glm::vec3(0.0f, -0.5f, -1.0f));
    ASSERT_NE(m_graphics.m_present_image_sized, 0u);
    // Pure green, so a fade raises green while it lowers red and blue, and swapped channels would
    // show.
    m_graphics.m_fade_color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    // Reads a framebuffer's colour as RGBA bytes. Name 0 is the window, whose freshly drawn image
    // is in the back buffer.
    const auto read = [&](GLuint framebuffer)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        if (framebuffer == 0)
            glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    };
    for (const float fade : {0.0f, 0.5f})
    {
        m_graphics.m_fade_intensity = fade;
        for (const bool own_program : {true, false})
        {
            render_frame_with(m_graphics.m_present_image_sized,
                              own_program ? m_graphics.m_present_image_sized : 0u);
            const std::vector<unsigned char> shown = read(0);
            // The composite is taken from the framebuffer after the same frame, so it is the very
            // image that was presented.
            const std::vector<unsigned char> composite =
                read(m_graphics.m_framebuffers[framebuffer_bright].m_fbo);
            int differing = 0;
            for (size_t i = 0; i < shown.size(); ++i)
            {
                // Every fourth byte is alpha, which the comparison leaves out.
                if (i % 4 == 3)
                    continue;
                // A linear mix: at fade 0.5 a composite value of 200 becomes 100 in red and 100 +
                // 127.5 = 227.5 in green. At fade 0 the composite itself is expected.
                const float expected =
                    composite[i] * (1.0f - fade) + 255.0f * m_graphics.m_fade_color[i % 4] * fade;
                // Differences are counted rather than checked one by one, so a failure gives a
                // single number. The limit allows one level of rounding.
                differing += std::abs(shown[i] - expected) > 1.01f ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << (own_program ? "own" : "general") << " program, fade " << fade;
        }
    }
}

// screen_to_world takes its camera from the engine's current scene, so the test scene is made
// current for the duration of the test.
TEST_F(RendererTest, ScreenToWorldPlacesPointsInFrontOfThePlayCamera)
{
    Scene* previous = engine_state().m_current_scene;
    engine_state().m_current_scene = m_scene.get();
    // Without a play camera the function returns the origin rather than failing.
    EXPECT_EQ(screen_to_world(glm::vec2(0.0f)), glm::vec3(0.0f)) << "no play camera";
    add_camera(glm::vec3(1.0f, 2.0f, 3.0f));
    // Near 0.01: the point lies 1 unit ahead; h = tan(30 degrees) * 0.01 per unit of ndc.
    const glm::vec3 ahead = screen_to_world(glm::vec2(0.0f));
    EXPECT_NEAR(glm::length(ahead - glm::vec3(1.0f, 2.0f, 2.0f)), 0.0f, 1e-5f);
    // 0.017453292 converts degrees to radians, which gives h of about 0.00577. The second point is
    // therefore expected at y = 2 - 0.00577 = 1.99423, and its x offset is h times the window's
    // aspect ratio.
    const float h = std::tan(30.0f * 0.017453292f) * 0.01f;
    const glm::vec3 corner = screen_to_world(glm::vec2(1.0f, -1.0f));
    EXPECT_NEAR(corner.x, 1.0f + get_window_aspect_ratio() * h, 1e-5f);
    EXPECT_NEAR(corner.y, 2.0f - h, 1e-5f);
    engine_state().m_current_scene = previous;
}

// Two editor pointers decide what is drawn. A chosen archetype hides the scene's models, but a
// selected object is drawn in any case, which the last case shows with both set.
TEST_F(RendererTest, TheEditorsSelectionIsDrawnAndAChosenArchetypeHidesTheSceneModels)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    add_light(glm::vec3(0.0f, 0.0f, -1.0f));
    Model* model = add_cube(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Archetype chosen("chosen.arch", "resources/archetypes/", FileType::arch, false);
    struct Case
    {
        const char* name;
        bool selected;
        bool archetype;
        bool drawn;
    };
    const Case cases[] = {
        {"plain", false, false, true},
        {"selected", true, false, true},
        {"archetype chosen", false, true, false},
        {"selected while an archetype is chosen", true, true, true},
    };
    for (const Case& c : cases)
    {
        // Both pointers are set in every case, so nothing carries over from the one before.
        editor().m_selected = c.selected ? model->m_owner : nullptr;
        editor().m_selected_archetype = c.archetype ? &chosen : nullptr;
        render_frame();
        EXPECT_EQ(!is_background(composite_pixel(centre, centre)), c.drawn) << c.name;
    }
    // The editor outlives this test while the archetype is a local object, so the pointers to it
    // and to the scene's object must not remain.
    editor().m_selected = nullptr;
    editor().m_selected_archetype = nullptr;
}

// Calls the selection step alone and looks at the G-buffer. An active model gives the yellow
// outline and its own red fill; an inactive one gives the outline without the fill.
TEST_F(RendererTest, TheSelectionIsOutlinedAndFilledOnlyWhenActive)
{
    add_camera(glm::vec3(0.0f, 0.0f, 3.0f));
    Model* model = add_cube(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    // draw_selection is called outside a frame, so the camera has to be chosen here first.
    ASSERT_TRUE(m_graphics.select_camera(*m_scene));
    // The G-buffer's colour attachment after the selection step alone.
    const auto draw_selected = [&]
    {
        const Framebuffer& gbuffer = m_graphics.m_framebuffers[framebuffer_gbuffer];
        glBindFramebuffer(GL_FRAMEBUFFER, gbuffer.m_fbo);
        glViewport(0, 0, 16, 16);
        // Cleared to black before each call, so any red or yellow pixel comes from that call.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_graphics.draw_selection(model->m_owner);
        std::vector<unsigned char> pixels(16 * 16 * 4);
        // The G-buffer has several colour attachments; the model's colour is read from the first.
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    };
    const auto is_yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] < 50; };
    const auto is_red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 50 && p[2] < 50; };
    const auto has_yellow = [&](const std::vector<unsigned char>& pixels)
    {
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (is_yellow(&pixels[i]))
                return true;
        return false;
    };
    // Byte offset of the centre pixel in tightly packed RGBA rows: (8 * 16 + 8) * 4 = 544.
    const size_t middle = (centre * 16 + centre) * 4;

    const std::vector<unsigned char> active = draw_selected();
    EXPECT_TRUE(is_red(&active[middle]));
    EXPECT_TRUE(has_yellow(active));
    model->Component::set_flags(state_inactive);
    const std::vector<unsigned char> inactive = draw_selected();
    EXPECT_FALSE(is_red(&inactive[middle]));
    EXPECT_TRUE(has_yellow(inactive));
    // The state the step found is back: filled faces, colour writes, line width 2.
    GLint polygon_mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygon_mode);
    EXPECT_EQ(polygon_mode[0], GL_FILL);
    GLfloat line_width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &line_width);
    EXPECT_EQ(line_width, 2.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
