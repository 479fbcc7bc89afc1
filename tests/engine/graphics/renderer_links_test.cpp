// What other subsystems reach of the renderer and its cameras: the graphics settings panel's view
// of the renderer's fields, and the physics ray cast through the mouse cursor.
#include "renderer_fixture.h"

#include "engine/components/collider.h"
#include "engine/components/graphics_settings.h"
#include "engine/components/rigidbody.h"
#include "engine/core/engine.h"
#include "engine/editor/editor.h"
#include "engine/editor/graphics_panel.h"
#include "engine/physics/collider_mesh.h"
#include "engine/physics/physics_settings.h"
#include "engine/platform/window.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <string>

namespace
{
class RendererLinksTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_mode = editor().m_mode;
        m_scene_before = engine_state().m_current_scene;
        engine_state().m_current_scene = m_scene.get();
    }
    void TearDown() override
    {
        editor().m_mode = m_mode;
        engine_state().m_current_scene = m_scene_before;
        RendererTest::TearDown();
    }

    // A static body with one shape of that type and full size, at position.
    Object* add_shape(const std::string& name, int type, const glm::vec3& position, float size,
                      bool ghost = false)
    {
        Object* object = add_object(position);
        object->m_name = name;
        object->add_component<Rigidbody>()->set_dynamic(false);
        Collider* collider = object->add_component<Collider>();
        Collider_Mesh& shape = collider->m_colliders.front();
        shape.m_type = type;
        shape.m_scale = glm::vec3(size);
        shape.m_ghost = ghost;
        collider->m_bounds_state = Collider::bounds_reshaped;
        return object;
    }

    int m_mode = 0;
    Scene* m_scene_before = nullptr;
};
} // namespace

// The panel edits the renderer's own settings: each control's field is the renderer's field of
// that role, and its resolution buttons rebuild the targets at the sizes they set.
TEST_F(RendererLinksTest, TheGraphicsPanelEditsTheRenderersOwnFields)
{
    const GraphicsPanelFields fields = graphics_settings_fields(m_graphics);
    const struct
    {
        const char* role;
        const void* panel;
        const void* renderer;
    } bindings[] = {
        {"ambient", fields.m_ambient_intensity, &m_graphics.m_ambient_intensity},
        {"pcf", fields.m_percentage_close_filtering, &m_graphics.m_percentage_close_filtering},
        {"area size", fields.m_shadow_area_size, &m_graphics.m_area_size},
        {"depth size", fields.m_shadow_depth_size, &m_graphics.m_depth_size},
        {"depth position", fields.m_shadow_depth_position, &m_graphics.m_depth_position},
        {"radius", fields.m_ssao_radius, &m_graphics.m_ssao_radius},
        {"bias", fields.m_ssao_bias, &m_graphics.m_ssao_bias},
        {"bloom", fields.m_bloom, &m_graphics.m_bloom},
        {"blur passes", fields.m_blur_passes, &m_graphics.m_blur_passes},
        {"exposure", fields.m_exposure, &m_graphics.m_exposure},
        {"gamma", fields.m_gamma, &m_graphics.m_gamma},
        {"brightness threshold", fields.m_brightness_threshold, &m_graphics.m_brightness_threshold},
        {"sky scale", fields.m_sky_scale, &m_graphics.m_sky_scale},
        {"sky blend", fields.m_sky_blend, &m_graphics.m_sky_blend},
        {"sky", fields.m_sky_texture, &m_graphics.m_sky_texture},
        {"resolution", fields.m_resolution, &m_graphics.m_render_size},
        {"shadow resolution", fields.m_shadow_resolution, &m_graphics.m_shadow_size},
    };
    for (const auto& binding : bindings)
        EXPECT_EQ(binding.panel, binding.renderer) << binding.role;
    // The blur passes go through the panel's signed view unchanged.
    EXPECT_EQ(*fields.m_blur_passes, 3);
    // The image the Shadows tab shows is the map the lighting pass samples.
    EXPECT_NE(fields.m_shadow_map, 0u);
    EXPECT_EQ(fields.m_shadow_map,
              m_graphics.m_framebuffers[framebuffer_shadow].m_depth_texture.m_texture_id);

    *fields.m_resolution = glm::vec2(20.0f, 12.0f);
    *fields.m_shadow_resolution = glm::vec2(32.0f, 32.0f);
    ASSERT_TRUE(fields.m_rebuild_targets);
    fields.m_rebuild_targets();
    const GLuint color = m_graphics.m_targets[target_color].m_texture_id;
    EXPECT_EQ(level_parameter(color, GL_TEXTURE_WIDTH), 20);
    EXPECT_EQ(level_parameter(color, GL_TEXTURE_HEIGHT), 12);
    EXPECT_EQ(level_parameter(m_graphics.m_framebuffers[framebuffer_shadow].m_depth_texture.m_texture_id,
                              GL_TEXTURE_WIDTH),
              32);
}

// The ray from the active camera through the cursor: the editor camera while editing, the play
// camera in play; ghosts count; a cursor beside everything misses, and so does a cast without a
// current scene.
TEST_F(RendererLinksTest, TheMouseRayHitsWhatIsUnderTheCursorFromTheActiveCamera)
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_state().m_window, &width, &height);
    ObjectManager& manager = *m_scene->m_object_manager;
    Camera* editor_camera = add_object(glm::vec3(0.0f, 0.0f, 5.0f))->add_component<Camera>();
    Camera* play_camera = add_object(glm::vec3(10.0f, 0.0f, 5.0f))->add_component<Camera>();
    manager.m_camera_editor = editor_camera;
    manager.m_camera_play = play_camera;
    editor_camera->update_view();
    play_camera->update_view();
    add_shape("ball", Collider_Mesh::sphere, glm::vec3(0.0f), 2.0f);
    add_shape("ghost", Collider_Mesh::sphere, glm::vec3(0.0f, 0.0f, 3.0f), 1.0f, true);
    add_shape("box", Collider_Mesh::aabb, glm::vec3(10.0f, 0.0f, 0.0f), 2.0f);
    const glm::vec2 centre(width / 2.0f, height / 2.0f);

    const struct
    {
        const char* name;
        int mode;
        glm::vec2 mouse;
        bool scene;
        const char* hit; // nullptr: a miss
        glm::vec3 point;
    } cases[] = {
        {"editing, centre", editor_mode_editing, centre, true, "ghost", glm::vec3(0.0f, 0.0f, 3.5f)},
        {"play, centre", editor_mode_play, centre, true, "box", glm::vec3(10.0f, 0.0f, 1.0f)},
        {"editing, corner", editor_mode_editing, glm::vec2(0.0f), true, nullptr, glm::vec3(0.0f)},
        {"no scene", editor_mode_editing, centre, false, nullptr, glm::vec3(0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor().m_mode = c.mode;
        time_and_input().m_mouse_position = c.mouse;
        engine_state().m_current_scene = c.scene ? m_scene.get() : nullptr;
        const RayHit hit = engine_state().m_physics.raycast_from_mouse();
        if (c.hit == nullptr)
        {
            EXPECT_FALSE(hit.m_hit);
            EXPECT_EQ(hit.m_object, nullptr);
            continue;
        }
        ASSERT_TRUE(hit.m_hit);
        ASSERT_NE(hit.m_object, nullptr);
        EXPECT_EQ(hit.m_object->m_name, c.hit);
        EXPECT_LT(glm::length(hit.m_point - c.point), 1e-3f);
        EXPECT_NEAR(hit.m_distance, 5.0f - c.point.z, 1e-3f);
    }
}
