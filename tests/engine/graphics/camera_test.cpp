// Cameras in a real 16 x 16 window: defaults and projections, the view matrix, the mouse ray's
// far point, the manager's camera references, and the two camera movers driven through ImGui's
// input record.
#include "engine/components/camera.h"
#include "engine/components/camera_movement_free.h"
#include "engine/components/camera_movement_isometric.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"
#include "engine/platform/window.h"
#include "engine/resources/gl_window.h"

#include <GLFW/glfw3.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include <memory>

namespace
{
class CameraTest : public GlResourceTest
{
protected:
    void SetUp() override
    {
        GlResourceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_scene.reset(new Scene);
        editor().m_mode = editor_mode_editing;
        time_and_input().m_io = &ImGui::GetIO();
        glfwGetFramebufferSize(window_state().m_window, &m_width, &m_height);
    }
    void TearDown() override
    {
        m_scene.reset();
        time_and_input().m_io = nullptr;
        GlResourceTest::TearDown();
    }
    Object* add_object(const glm::vec3& position)
    {
        Object* object = m_scene->m_object_manager->create_object();
        object->m_position = position;
        object->invalidate_transform();
        return object;
    }
    // One ImGui frame of the window with the right mouse button and the keys as given, then the
    // mover's update.
    template <class Mover>
    void drag_frame(Mover& mover, glm::vec2 mouse, std::initializer_list<int> keys = {})
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDown[1] = true;
        io.MousePos = ImVec2(mouse.x, mouse.y);
        for (bool& down : io.KeysDown)
            down = false;
        for (const int key : keys)
            io.KeysDown[key] = true;
        io.DisplaySize = ImVec2(16.0f, 16.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        mover.update();
        ImGui::EndFrame();
    }

    // The window's framebuffer (the window opens full screen when the display allows it).
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Scene, ZelkDeleter> m_scene;
};

bool near(const glm::mat4& a, const glm::mat4& b)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f)
                return false;
    return true;
}
} // namespace

TEST_F(CameraTest, ANewCameraTakesThePerspectiveOfTheWindow)
{
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    const glm::mat4 perspective = glm::perspective(60.0f * 0.017453292f, w / h, 0.01f, 1000.0f);
    Camera* camera = add_object(glm::vec3(0.0f))->add_component<Camera>();
    EXPECT_EQ(camera->m_fov, 60.0f);
    EXPECT_FALSE(camera->m_perspective);
    EXPECT_EQ(camera->m_near, 0.01f);
    EXPECT_EQ(camera->m_far, 1000.0f);
    EXPECT_EQ(camera->m_view, glm::mat4(1.0f));
    // Entering the scene always builds the perspective, whatever m_perspective says.
    EXPECT_TRUE(near(camera->m_projection, perspective));
    // 100 pixels per world unit.
    camera->set_orthographic();
    EXPECT_TRUE(near(camera->m_projection,
                     glm::ortho(-0.005f * w, 0.005f * w, -0.005f * h, 0.005f * h, 0.01f, 1000.0f)));
    camera->m_perspective = true;
    camera->on_window_resized(WindowResized{});
    EXPECT_TRUE(near(camera->m_projection, perspective));
}

TEST_F(CameraTest, TheViewFollowsTheOwnerAndTheMouseRayEndsOnTheFarPlane)
{
    Object* pole = add_object(glm::vec3(0.0f, 2.0f, 0.0f));
    Object* holder = add_object(glm::vec3(1.0f, 0.0f, 5.0f));
    pole->attach_child(holder);
    Camera* camera = holder->add_component<Camera>();
    camera->update_view();
    // The child keeps its world position (1, 0, 5) when attached; moving the parent moves it.
    pole->m_position = glm::vec3(0.0f, 3.0f, 0.0f);
    pole->invalidate_transform();
    camera->update_view();
    const glm::vec4 eye = camera->m_view * glm::vec4(1.0f, 1.0f, 5.0f, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-4f);
    // The mouse in the window's centre: the far point straight ahead down -Z (the far plane's
    // depth is only known to a few units in single precision with a near plane of 0.01).
    time_and_input().m_mouse_position = glm::vec2(m_width / 2.0f, m_height / 2.0f);
    const glm::vec3 ray = camera->mouse_to_world() - glm::vec3(1.0f, 1.0f, 5.0f);
    EXPECT_GT(glm::length(ray), 990.0f);
    EXPECT_GT(glm::dot(glm::normalize(ray), glm::vec3(0.0f, 0.0f, -1.0f)), 0.9999f);
}

TEST_F(CameraTest, LeavingTheSceneClearsTheManagersReferences)
{
    ObjectManager& manager = *m_scene->m_object_manager;
    Camera* camera = add_object(glm::vec3(0.0f))->add_component<Camera>();
    manager.m_camera_play = camera;
    manager.m_camera_editor = camera;
    Camera* other = add_object(glm::vec3(0.0f))->add_component<Camera>();
    other->m_owner->remove_component<Camera>();
    EXPECT_EQ(manager.m_camera_play, camera);
    camera->m_owner->remove_component<Camera>();
    EXPECT_EQ(manager.m_camera_play, nullptr);
    EXPECT_EQ(manager.m_camera_editor, nullptr);
}

TEST_F(CameraTest, TheFreeCameraTurnsOnlyAfterTheFirstDragFrameAndMovesAFrameLater)
{
    Object* object = add_object(glm::vec3(0.0f));
    CameraMovementFree* mover = object->add_component<CameraMovementFree>();
    m_scene->m_object_manager->m_camera_editor = object->get_component<Camera>();
    EXPECT_TRUE(object->get_component<Camera>()->m_perspective);
    EXPECT_EQ(mover->m_speed, 8.0f);
    EXPECT_EQ(mover->m_fast_speed, 30.0f);
    delta_time = 1.0f / 60.0f;

    drag_frame(*mover, glm::vec2(100.0f, 50.0f));
    EXPECT_EQ(object->m_rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        << "the first frame only records the mouse";
    drag_frame(*mover, glm::vec2(110.0f, 50.0f), {GLFW_KEY_W});
    // 10 pixels right: -1 degree about world Y; W is gathered for the next frame.
    const glm::quat expected(glm::vec3(0.0f, -0.017453292f, 0.0f));
    EXPECT_NEAR(glm::dot(object->m_rotation, expected), 1.0f, 1e-6f);
    EXPECT_EQ(object->m_position, glm::vec3(0.0f));
    const glm::vec3 forward = -object->get_world_z_axis();
    drag_frame(*mover, glm::vec2(110.0f, 50.0f));
    EXPECT_NEAR(glm::length(object->m_position - forward * (8.0f / 60.0f)), 0.0f, 1e-5f);
}

TEST_F(CameraTest, MoversDoNothingUnlessTheirCameraIsActive)
{
    Object* object = add_object(glm::vec3(0.0f));
    CameraMovementIsometric* mover = object->add_component<CameraMovementIsometric>();
    EXPECT_EQ(object->m_position, glm::vec3(0.0f, 10.0f, 0.0f));
    EXPECT_FALSE(object->get_component<Camera>()->m_perspective);
    delta_time = 1.0f;
    drag_frame(*mover, glm::vec2(5.0f, 5.0f), {GLFW_KEY_D});
    EXPECT_EQ(object->m_position, glm::vec3(0.0f, 10.0f, 0.0f));
    m_scene->m_object_manager->m_camera_editor = object->get_component<Camera>();
    drag_frame(*mover, glm::vec2(5.0f, 5.0f), {GLFW_KEY_D});
    EXPECT_EQ(object->m_position, glm::vec3(3.0f, 10.0f, -3.0f));
    delta_time = 1.0f / 60.0f;
}

TEST(CameraWithoutWindowTest, ANoAreaWindowKeepsTheProjectionFinite)
{
    // No window: the aspect is 0 and the framebuffer has no area, as in a minimised window.
    ASSERT_FALSE(window_open());
    std::unique_ptr<Scene, ZelkDeleter> scene(new Scene);
    Camera* camera = scene->m_object_manager->create_object()->add_component<Camera>();
    EXPECT_EQ(camera->m_projection, glm::mat4(1.0f));
    camera->set_orthographic();
    EXPECT_EQ(camera->m_projection, glm::mat4(1.0f));
    camera->m_projection = glm::perspective(1.0f, 2.0f, 0.1f, 10.0f);
    const glm::mat4 kept = camera->m_projection;
    camera->set_perspective();
    EXPECT_EQ(camera->m_projection, kept);
    EXPECT_EQ(camera->mouse_to_world(), camera->m_owner->get_world_position());
}
